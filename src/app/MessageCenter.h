#pragma once

#include <platform/Clock.h>
#include <platform/ControlSet.h>
#include <platform/Dialogs.h>
#include <platform/Messenger.h>

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace app {

// The message panel Text5, the help line Text4 and the message boxes. Waits run pending events
// and are measured on the clock's elapsed seconds, so a wait across midnight ends like any other.
//
// With a window (a shortest show set), a message is also there to be read, however fast the
// clock runs: it stays on the panel at least the shortest show in real seconds. While a capture
// cycle holds the window locked, that time is not waited for: the message takes its turn on the
// panel and the cycle goes on, so its end unlocks the toolbar on time; a message shown while
// another one still has its turn waits for the panel, and they follow one another.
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
    // Told by the capture cycle when it locks the window and when it unlocks it.
    void setWindowLocked(bool locked) { windowLocked = locked; }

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

    // Messages waiting for their turn on the panel, oldest first.
    QStringList waitingMessages() const;

private:
    struct Turn {
        QString text;
        double realSeconds;
    };

    void print(const QString& tag, const QString& text) const;
    bool watched() const { return shortestShow > 0.0; }
    // A message shown while the window is locked: on the panel now, or after the one whose
    // turn it is; no wait.
    void takeTurn(const QString& text, double realSeconds);
    void display(const QString& text, double realUntil);
    // The message on show had its time: the next one waiting, or the panel hidden.
    void endTurn();
    void dropTurns();
    void armTurnTimer();
    void turnTimerDue();
    bool ownsPanel() const;
    // A message of this is on the panel and its time is not over.
    bool turnOn() const;

    platform::ControlSet& controls;
    platform::Clock& clock;
    platform::Dialogs& dialogs;
    Printer printer;
    int waitDepth = 0;
    double shortestShow = 0.0;
    double realDeadline = 0.0; // real seconds; shared by nested waits like messageDeadline
    bool windowLocked = false;
    QString onShow;        // the text this put on the panel last
    double turnEnds = 0.0; // real seconds at which the message on show has had its time
    QList<Turn> waiting;
    std::unique_ptr<platform::ClockTimer> turnTimer;
};

} // namespace app
