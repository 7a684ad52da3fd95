#pragma once

#include "LocalTime.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace platform {

class Clock;

// A timer that runs on a Clock: its interval is in clock milliseconds, so a scaled clock
// ticks faster and a manual clock ticks only when the test moves time on. Ticks are
// delivered through the event loop, so they arrive only during a yield.
class ClockTimer : public QObject {
    Q_OBJECT
public:
    ~ClockTimer() override;
    void setInterval(int ms);
    int interval() const { return intervalMs; }

Q_SIGNALS:
    void timeout();

protected:
    explicit ClockTimer(QObject* parent) : QObject(parent) {}
    virtual void applyInterval() = 0;
    int intervalMs = 0;
};

class Clock {
public:
    virtual ~Clock() = default;

    // The current instant, in milliseconds since the epoch (UTC).
    virtual qint64 epochMs() const = 0;
    // Monotonic seconds since some start: what waits are measured in.
    virtual double elapsed() const = 0;
    // The same in seconds of the person watching: what they need to read a message is
    // measured in these, however fast the clock runs.
    virtual double realElapsed() const { return elapsed(); }
    // Clock seconds that pass in one of those.
    virtual double speed() const { return 1.0; }
    // Wait a little while nothing else is to do: a real clock sleeps a few milliseconds,
    // a manual clock moves its time on by its idle step.
    virtual void idle() = 0;
    virtual ClockTimer* createTimer(QObject* parent) = 0;

    // Local date and time of day. The date, the time and the clock text cost no time-zone
    // lookup; now() builds a QDateTime, which does.
    QDateTime now() const;
    QDate date() const { return local().date; }
    QTime time() const { return local().time; }
    double secondsSinceMidnight() const { return local().msOfDay / 1000.0; }
    // "hh:mm:ss", the form every time-of-day rule compares against.
    QString clockText() const;
    // Monday to Friday.
    bool isWeekday() const;

private:
    LocalTime::Reading local() const { return zone.at(epochMs()); }

    LocalTime zone;
    mutable qint64 textSecond = -1;
    mutable QString text;
};

// The computer's clock.
class RealClock : public Clock {
public:
    RealClock();
    qint64 epochMs() const override;
    double elapsed() const override;
    void idle() override;
    ClockTimer* createTimer(QObject* parent) override;

private:
    qint64 startMs;
};

// A clock that starts at a chosen date and time and runs `speed` times faster than real time.
class ScaledClock : public Clock {
public:
    ScaledClock(const QDateTime& start, double speed);
    qint64 epochMs() const override;
    double elapsed() const override;
    double realElapsed() const override;
    void idle() override;
    ClockTimer* createTimer(QObject* parent) override;
    double speed() const override { return factor; }

private:
    qint64 originMs;
    double factor;
    qint64 startMs;
};

// A clock that moves only when told: for tests, never sleeps.
class ManualClock : public Clock {
public:
    explicit ManualClock(const QDateTime& start);
    ~ManualClock() override;
    qint64 epochMs() const override { return currentMs; }
    double elapsed() const override { return elapsedSeconds; }
    double realElapsed() const override { return elapsedSeconds / speedFactor; }
    double speed() const override { return speedFactor; }
    void idle() override { advance(idleStep); }
    ClockTimer* createTimer(QObject* parent) override;

    // Moves the clock on; timers that fall due post their tick to the event loop.
    void advance(double seconds);
    void setTime(const QTime& t);
    void setDateTime(const QDateTime& dt);
    void setIdleStep(double seconds) { idleStep = seconds; }
    // Stands for a clock that runs this many times faster than the person watching it.
    void setSpeed(double factor) { speedFactor = factor > 0 ? factor : 1.0; }

protected:
    // The elapsed time at which the next timer falls due; infinity when none runs.
    double nextDue() const;
    // Moves the clock on to an elapsed time, exactly.
    void advanceTo(double elapsedTarget);

private:
    friend class ManualClockTimer;
    void dueTimers();
    qint64 currentMs;
    double elapsedSeconds = 0.0;
    double idleStep = 0.05;
    double speedFactor = 1.0;
    std::vector<class ManualClockTimer*> timers;
};

// The clock of `--speed max`: a manual clock that the event loop moves. Time stands still
// while the program works; when the loop has nothing left to do and would wait, the clock
// jumps to the next due timer. A run then costs only its work, and two runs from the same
// start do the same things at the same clock times.
class EventClock : public ManualClock {
public:
    explicit EventClock(const QDateTime& start);
    ~EventClock() override;

private:
    void jump();
    QMetaObject::Connection waiting;
};

} // namespace platform
