/*
 * Supplies the time and the timers a program runs on: the system's, a scaled one, one moved by
 * hand or one moved by the event loop. Dates and clock text derive from epochMs(), while waits go
 * by a separate elapsed count. Real and scaled timers wrap a QTimer; manual ones sit in their
 * clock's list, and moving that clock on posts their ticks. Either way the event loop has to run
 * for ticks to arrive.
 */
#include "Clock.h"

#include "TextForms.h"

#include <QAbstractEventDispatcher>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

qint64 monotonicMs()
{
    // Starts on the first call and is shared from then on, so a reading has meaning only as a
    // difference; each clock that uses it keeps its own startMs.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

// Timer of a real or scaled clock: a QTimer whose real interval is the clock interval / speed.
class QtClockTimer : public ClockTimer {
public:
    QtClockTimer(QObject* parent, double speed) : ClockTimer(parent), factor(speed)
    {
        connect(&timer, &QTimer::timeout, this, &ClockTimer::timeout);
    }

protected:
    void applyInterval() override
    {
        if (intervalMs <= 0) {
            timer.stop();
            return;
        }
        // At factor 10 an interval of 1000 becomes 100 real ms. An interval of 2 would round to 0,
        // which makes a QTimer fire on every pass of the loop, hence the floor of 1.
        timer.start(std::max(1, static_cast<int>(std::lround(intervalMs / factor))));
    }

private:
    QTimer timer;
    double factor;
};

} // namespace

ClockTimer::~ClockTimer() = default;

void ClockTimer::setInterval(int ms)
{
    intervalMs = std::max(0, ms);
    applyInterval();
}

QDateTime Clock::now() const
{
    return QDateTime::fromMSecsSinceEpoch(epochMs(), Qt::LocalTime);
}

QString Clock::clockText() const
{
    // Rules compare the text many times a second: it is made once per clock second.
    const qint64 ms = epochMs();
    // Rounds down below zero too: -1 and -1000 both give second -1, where plain division would put
    // -1 in second 0.
    const qint64 second = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    if (second != textSecond) {
        text = platform::clockText(zone.at(ms).time);
        textSecond = second;
    }
    return text;
}

bool Clock::isWeekday() const
{
    return date().dayOfWeek() <= 5;
}

RealClock::RealClock() : startMs(monotonicMs())
{
}

qint64 RealClock::epochMs() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Monotonic, so setting the computer's clock shifts epochMs() but not this.
double RealClock::elapsed() const
{
    return (monotonicMs() - startMs) / 1000.0;
}

void RealClock::idle()
{
    QThread::msleep(5);
}

ClockTimer* RealClock::createTimer(QObject* parent)
{
    return new QtClockTimer(parent, 1.0);
}

// A speed that is not above zero becomes 1, which also keeps the timers made here from dividing by
// zero.
ScaledClock::ScaledClock(const QDateTime& start, double speed)
    : originMs(start.toMSecsSinceEpoch()), factor(speed > 0 ? speed : 1.0), startMs(monotonicMs())
{
}

qint64 ScaledClock::epochMs() const
{
    return originMs + static_cast<qint64>(std::llround((monotonicMs() - startMs) * factor));
}

double ScaledClock::elapsed() const
{
    return (monotonicMs() - startMs) * factor / 1000.0;
}

double ScaledClock::realElapsed() const
{
    return (monotonicMs() - startMs) / 1000.0;
}

void ScaledClock::idle()
{
    QThread::msleep(2);
}

ClockTimer* ScaledClock::createTimer(QObject* parent)
{
    return new QtClockTimer(parent, factor);
}

class ManualClockTimer : public ClockTimer {
public:
    ManualClockTimer(QObject* parent, ManualClock* owner) : ClockTimer(parent), clock(owner)
    {
        clock->timers.push_back(this);
    }
    ~ManualClockTimer() override
    {
        if (clock) std::erase(clock->timers, this);
    }

    void applyInterval() override
    {
        // Counted from now in elapsed time, so a new interval restarts the wait and a changed date
        // does not move it.
        if (clock) due = clock->elapsedSeconds + intervalMs / 1000.0;
    }

    ManualClock* clock;
    double due = 0.0;
};

ManualClock::ManualClock(const QDateTime& start) : currentMs(start.toMSecsSinceEpoch())
{
}

// Timers can outlive the clock; with the pointer cleared, their destructor and applyInterval()
// leave it alone.
ManualClock::~ManualClock()
{
    for (ManualClockTimer* t : timers)
        t->clock = nullptr;
}

ClockTimer* ManualClock::createTimer(QObject* parent)
{
    return new ManualClockTimer(parent, this);
}

void ManualClock::advance(double seconds)
{
    if (seconds <= 0) return;
    elapsedSeconds += seconds;
    currentMs += static_cast<qint64>(std::llround(seconds * 1000.0));
    dueTimers();
}

void ManualClock::advanceTo(double elapsedTarget)
{
    if (elapsedTarget <= elapsedSeconds) return;
    currentMs += static_cast<qint64>(std::llround((elapsedTarget - elapsedSeconds) * 1000.0));
    // Assigned, not added up: a rounding error could leave the sum just below a timer's due time,
    // and dueTimers() would pass it over.
    elapsedSeconds = elapsedTarget;
    dueTimers();
}

double ManualClock::nextDue() const
{
    double next = std::numeric_limits<double>::infinity();
    for (const ManualClockTimer* t : timers)
        if (t->interval() > 0) next = std::min(next, t->due);
    return next;
}

void ManualClock::setTime(const QTime& t)
{
    const qint64 target = QDateTime(date(), t).toMSecsSinceEpoch();
    const double delta = (target - currentMs) / 1000.0;
    // Forward, time really passes and timers fall due. Backward, only the date and time change;
    // elapsed time and due times stay.
    if (delta > 0) {
        advance(delta);
    } else {
        currentMs = target;
    }
}

void ManualClock::setDateTime(const QDateTime& dt)
{
    currentMs = dt.toMSecsSinceEpoch();
}

void ManualClock::dueTimers()
{
    for (ManualClockTimer* t : timers) {
        if (t->interval() <= 0 || t->due > elapsedSeconds) continue;
        // Like a real timer, a tick missed while time jumped is not repeated.
        t->due = elapsedSeconds + t->interval() / 1000.0;
        // Queued, so no slot runs inside this loop, where creating or deleting a timer would
        // change the list being walked.
        QMetaObject::invokeMethod(t, &ClockTimer::timeout, Qt::QueuedConnection);
    }
}

EventClock::EventClock(const QDateTime& start) : ManualClock(start)
{
    // The dispatcher says when the loop is about to wait: then nothing is left to do.
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
        waiting = QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, [this] { jump(); });
}

EventClock::~EventClock()
{
    // The lambda captures this and has no context object, so Qt would not drop the connection by
    // itself.
    QObject::disconnect(waiting);
}

void EventClock::jump()
{
    const double next = nextDue();
    // The tick posted by the move wakes the loop. With no timer running, next is infinite and the
    // loop simply waits.
    if (std::isfinite(next)) advanceTo(next);
}

} // namespace platform
