#pragma once

#include <platform/Clock.h>
#include <platform/ControlSet.h>
#include <platform/Dialogs.h>
#include <platform/Messenger.h>

#include <QString>

#include <functional>

namespace app {

// The message panel Text5, the help line Text4 and the message boxes. Waits run pending events
// and are measured on the clock's elapsed seconds, so a wait across midnight ends like any other.
class MessageCenter : public platform::Messenger {
public:
    using Printer = std::function<void(const QString&)>;

    MessageCenter(platform::ControlSet& controls, platform::Clock& clock,
                  platform::Dialogs& dialogs);

    // A headless run gets every message, question and status line here, clock time in front.
    void setPrinter(Printer p) { printer = std::move(p); }
    // With a window, the panel stays at least this many real seconds, so that a message can be
    // read on a clock that runs fast.
    void setShortestShow(double realSeconds) { shortestShow = realSeconds; }

    QString messageText;
    // Elapsed seconds at which the panel hides itself; shared by nested waits.
    double messageDeadline = 0.0;
    // Button chosen in the last message box: 6 Yes, 7 No, 1 OK.
    int answer = 0;

    void ShowMessage();
    void ShowMessageUntil();
    void ShowMessageStay();
    void ShowStatus();
    void InformUser();
    int AskYesNo();

    // platform::Messenger
    void showMessage(const QString& text) override;
    void showMessageStay(const QString& text) override;
    void showStatus(const QString& text) override;
    void informUser(const QString& text) override;
    int askYesNo(const QString& text) override;
    void hideMessage() override;

    // A line of the run itself (not a message of the program) for the headless output.
    void printNote(const QString& text) const { print(QStringLiteral("[note] "), text); }

    // True while some caller waits for the panel to hide.
    bool isWaiting() const { return waitDepth > 0; }

private:
    void print(const QString& tag, const QString& text) const;

    platform::ControlSet& controls;
    platform::Clock& clock;
    platform::Dialogs& dialogs;
    Printer printer;
    int waitDepth = 0;
    double shortestShow = 0.0;
    double realDeadline = 0.0; // real seconds; shared by nested waits like messageDeadline
};

} // namespace app
