#include "MessageCenter.h"

#include <platform/Events.h>

#include <algorithm>
#include <cmath>

namespace app {

namespace {
constexpr double messageSeconds = 1.0;
// Messages that can wait for the panel at once; an older one gives way to a newer.
constexpr qsizetype maxWaiting = 2;
} // namespace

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
    if (watched() && windowLocked) {
        const double clockSeconds = std::max(0.0, messageDeadline - clock.elapsed());
        takeTurn(messageText, std::max(shortestShow, clockSeconds / clock.speed()));
        return;
    }
    realDeadline = std::max(realDeadline, clock.realElapsed() + shortestShow);
    if (watched()) {
        dropTurns();
        display(messageText, realDeadline);
    } else {
        controls.Text5.setText(messageText);
        controls.Text5.show();
    }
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
    if (!watched()) {
        controls.Text5.hide();
        return;
    }
    // A cycle that ran inside the wait may have left a message whose turn is not over.
    if (turnOn())
        armTurnTimer();
    else
        endTurn();
}

void MessageCenter::ShowMessageStay()
{
    print(QStringLiteral("[stay] "), messageText);
    if (watched()) {
        // What a locked window's step is doing gives way to a message that has its turn: it
        // would be gone before that turn ended.
        if (windowLocked && turnOn()) {
            platform::yieldEvents();
            return;
        }
        dropTurns();
    }
    controls.Text5.setText(messageText);
    controls.Text5.show();
    // It stays until some other step replaces or hides it; that may come at once.
    onShow = messageText;
    turnEnds = 0.0;
    platform::yieldEvents();
}

void MessageCenter::takeTurn(const QString& text, double realSeconds)
{
    if (turnOn()) {
        // A message already waiting is not queued twice: a burst of cycles on a fast clock
        // would line up the same texts without end.
        const bool known =
            text == onShow || std::any_of(waiting.cbegin(), waiting.cend(),
                                          [&](const Turn& t) { return t.text == text; });
        if (!known) {
            if (waiting.size() >= maxWaiting) waiting.removeFirst();
            waiting.append({text, realSeconds});
        }
    } else {
        display(text, clock.realElapsed() + realSeconds);
    }
    platform::yieldEvents();
}

void MessageCenter::display(const QString& text, double realUntil)
{
    controls.Text5.setText(text);
    controls.Text5.show();
    onShow = text;
    turnEnds = realUntil;
    armTurnTimer();
}

void MessageCenter::endTurn()
{
    if (!waiting.isEmpty()) {
        const Turn next = waiting.takeFirst();
        display(next.text, clock.realElapsed() + next.realSeconds);
        return;
    }
    dropTurns();
    controls.Text5.hide();
}

void MessageCenter::dropTurns()
{
    waiting.clear();
    turnEnds = 0.0;
    if (turnTimer) turnTimer->setInterval(0);
}

bool MessageCenter::ownsPanel() const
{
    return controls.Text5.isVisible() && controls.Text5.text() == onShow;
}

bool MessageCenter::turnOn() const
{
    return ownsPanel() && clock.realElapsed() < turnEnds;
}

void MessageCenter::armTurnTimer()
{
    if (!turnTimer) {
        turnTimer.reset(clock.createTimer(nullptr));
        QObject::connect(turnTimer.get(), &platform::ClockTimer::timeout, turnTimer.get(),
                         [this] { turnTimerDue(); });
    }
    const double clockMs = (turnEnds - clock.realElapsed()) * clock.speed() * 1000.0;
    turnTimer->setInterval(std::max(1, static_cast<int>(std::ceil(clockMs))));
}

void MessageCenter::turnTimerDue()
{
    turnTimer->setInterval(0);
    // A wait that runs ends the turn itself.
    if (waitDepth > 0) return;
    // Another step put its own text on the panel or hid it. In a locked window that is the
    // cycle's own notice, and the waiting messages come when the cycle hides it.
    if (!ownsPanel()) {
        if (!windowLocked) waiting.clear();
        return;
    }
    if (clock.realElapsed() < turnEnds) {
        armTurnTimer();
        return;
    }
    endTurn();
}

QStringList MessageCenter::waitingMessages() const
{
    QStringList texts;
    for (const Turn& t : waiting)
        texts.append(t.text);
    return texts;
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
    if (!watched()) {
        controls.Text5.hide();
        return;
    }
    if (windowLocked) {
        // The hide is for a step's notice. A message keeps its turn, also when the cycle's
        // own notice covered it for a moment; else one waiting takes the panel.
        if (turnOn()) return;
        if (!onShow.isEmpty() && clock.realElapsed() < turnEnds) {
            display(onShow, turnEnds);
            return;
        }
        endTurn();
        return;
    }
    dropTurns();
    controls.Text5.hide();
}

} // namespace app
