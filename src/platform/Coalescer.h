#pragma once

#include "Clock.h"

#include <QObject>

#include <functional>
#include <memory>

namespace platform {

// Runs an action at most once every `gapMs` however often it is asked for: the first request
// after a quiet time runs it at once, requests within the gap run it once when the gap is
// over. For screen updates that a stream of small changes would otherwise repeat.
class Coalescer : public QObject {
    Q_OBJECT
public:
    Coalescer(Clock& clock, int gapMs, std::function<void()> action, QObject* parent = nullptr);
    // On the computer's clock.
    Coalescer(int gapMs, std::function<void()> action, QObject* parent = nullptr);

    void request();

private:
    void run();

    std::unique_ptr<RealClock> ownClock;
    Clock& clock;
    ClockTimer* timer;
    int gapMs;
    std::function<void()> action;
    double lastRun;
};

} // namespace platform
