#include "Clock.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

qint64 monotonicMs()
{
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

double Clock::secondsSinceMidnight() const
{
    const QTime t = time();
    return t.msecsSinceStartOfDay() / 1000.0;
}

QString Clock::clockText() const
{
    return time().toString(QStringLiteral("hh:mm:ss"));
}

bool Clock::isWeekday() const
{
    return date().dayOfWeek() <= 5;
}

RealClock::RealClock() : startMs(monotonicMs())
{
}

QDateTime RealClock::now() const
{
    return QDateTime::currentDateTime();
}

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

ScaledClock::ScaledClock(const QDateTime& start, double speed)
    : origin(start), factor(speed > 0 ? speed : 1.0), startMs(monotonicMs())
{
}

QDateTime ScaledClock::now() const
{
    return origin.addMSecs(static_cast<qint64>(std::llround((monotonicMs() - startMs) * factor)));
}

double ScaledClock::elapsed() const
{
    return (monotonicMs() - startMs) * factor / 1000.0;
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
        if (clock) due = clock->elapsedSeconds + intervalMs / 1000.0;
    }

    ManualClock* clock;
    double due = 0.0;
};

ManualClock::ManualClock(const QDateTime& start) : current(start)
{
}

ManualClock::~ManualClock()
{
    for (ManualClockTimer* t : timers)
        t->clock = nullptr;
}

QDateTime ManualClock::now() const
{
    return current;
}

ClockTimer* ManualClock::createTimer(QObject* parent)
{
    return new ManualClockTimer(parent, this);
}

void ManualClock::advance(double seconds)
{
    if (seconds <= 0) return;
    elapsedSeconds += seconds;
    current = current.addMSecs(static_cast<qint64>(std::llround(seconds * 1000.0)));
    dueTimers();
}

void ManualClock::setTime(const QTime& t)
{
    const QDateTime target(current.date(), t);
    const double delta = current.msecsTo(target) / 1000.0;
    if (delta > 0) {
        advance(delta);
    } else {
        current = target;
    }
}

void ManualClock::setDateTime(const QDateTime& dt)
{
    current = dt;
}

void ManualClock::dueTimers()
{
    for (ManualClockTimer* t : timers) {
        if (t->interval() <= 0 || t->due > elapsedSeconds) continue;
        // Like a real timer, a tick missed while time jumped is not repeated.
        t->due = elapsedSeconds + t->interval() / 1000.0;
        QMetaObject::invokeMethod(t, &ClockTimer::timeout, Qt::QueuedConnection);
    }
}

} // namespace platform
