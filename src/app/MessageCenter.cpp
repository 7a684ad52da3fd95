#include "MessageCenter.h"

#include <platform/Events.h>

#include <algorithm>

namespace app {

namespace {
constexpr double messageSeconds = 1.0;
}

MessageCenter::MessageCenter(platform::ControlSet& c, platform::Clock& k, platform::Dialogs& d)
    : controls(c), clock(k), dialogs(d)
{
}

void MessageCenter::print(const QString& tag, const QString& text) const
{
    if (printer) printer(clock.clockText() + QStringLiteral(" ") + tag + text);
}

void MessageCenter::ShowMessage()
{
    messageDeadline = clock.elapsed() + messageSeconds;
    ShowMessageUntil();
}

void MessageCenter::ShowMessageUntil()
{
    print(QStringLiteral("[msg] "), messageText);
    controls.Text5.setText(messageText);
    controls.Text5.show();
    realDeadline = std::max(realDeadline, clock.realElapsed() + shortestShow);
    ++waitDepth;
    // A handler run inside the wait may show its own message and move the deadline on; every
    // wait then ends at the later deadline.
    const auto due = [this] {
        return clock.elapsed() >= messageDeadline && clock.realElapsed() >= realDeadline;
    };
    while (!due()) {
        platform::yieldEvents();
        if (due()) break;
        clock.idle();
    }
    --waitDepth;
    controls.Text5.hide();
}

void MessageCenter::ShowMessageStay()
{
    print(QStringLiteral("[stay] "), messageText);
    controls.Text5.setText(messageText);
    controls.Text5.show();
    platform::yieldEvents();
}

void MessageCenter::ShowStatus()
{
    if (controls.Text4.text() != messageText) print(QStringLiteral("[status] "), messageText);
    controls.Text4.setText(messageText);
}

void MessageCenter::InformUser()
{
    print(QStringLiteral("[i] "), messageText);
    answer = dialogs.inform(messageText);
}

int MessageCenter::AskYesNo()
{
    print(QStringLiteral("[?] "), messageText);
    answer = dialogs.askYesNo(messageText);
    print(QStringLiteral("[answer] "),
          answer == platform::Dialogs::Yes ? QStringLiteral("Si") : QStringLiteral("No"));
    return answer;
}

void MessageCenter::showMessage(const QString& text)
{
    messageText = text;
    ShowMessage();
}

void MessageCenter::showMessageStay(const QString& text)
{
    messageText = text;
    ShowMessageStay();
}

void MessageCenter::showStatus(const QString& text)
{
    messageText = text;
    ShowStatus();
}

void MessageCenter::informUser(const QString& text)
{
    messageText = text;
    InformUser();
}

int MessageCenter::askYesNo(const QString& text)
{
    messageText = text;
    return AskYesNo();
}

void MessageCenter::hideMessage()
{
    controls.Text5.hide();
}

} // namespace app
