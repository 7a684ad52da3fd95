#pragma once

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

    // Local date and time of day.
    virtual QDateTime now() const = 0;
    // Monotonic seconds since some start: what waits are measured in.
    virtual double elapsed() const = 0;
    // Wait a little while nothing else is to do: a real clock sleeps a few milliseconds,
    // a manual clock moves its time on by its idle step.
    virtual void idle() = 0;
    virtual ClockTimer* createTimer(QObject* parent) = 0;

    QDate date() const { return now().date(); }
    QTime time() const { return now().time(); }
    double secondsSinceMidnight() const;
    // "hh:mm:ss", the form every time-of-day rule compares against.
    QString clockText() const;
    // Monday to Friday.
    bool isWeekday() const;
};

// The computer's clock.
class RealClock : public Clock {
public:
    RealClock();
    QDateTime now() const override;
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
    QDateTime now() const override;
    double elapsed() const override;
    void idle() override;
    ClockTimer* createTimer(QObject* parent) override;
    double speed() const { return factor; }

private:
    QDateTime origin;
    double factor;
    qint64 startMs;
};

// A clock that moves only when told: for tests, never sleeps.
class ManualClock : public Clock {
public:
    explicit ManualClock(const QDateTime& start);
    ~ManualClock() override;
    QDateTime now() const override;
    double elapsed() const override { return elapsedSeconds; }
    void idle() override { advance(idleStep); }
    ClockTimer* createTimer(QObject* parent) override;

    // Moves the clock on; timers that fall due post their tick to the event loop.
    void advance(double seconds);
    void setTime(const QTime& t);
    void setDateTime(const QDateTime& dt);
    void setIdleStep(double seconds) { idleStep = seconds; }

private:
    friend class ManualClockTimer;
    void dueTimers();
    QDateTime current;
    double elapsedSeconds = 0.0;
    double idleStep = 0.05;
    std::vector<class ManualClockTimer*> timers;
};

} // namespace platform
