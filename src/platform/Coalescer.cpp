/*
 * Limits how often an action runs by comparing the clock's elapsed time with the last run. A
 * running timer marks a run already planned, so further requests merge into it.
 */
#include "Coalescer.h"

#include <cmath>
#include <limits>

namespace platform {

Coalescer::Coalescer(Clock& c, int gap, std::function<void()> a, QObject* parent)
    : QObject(parent), clock(c), timer(c.createTimer(this)), gapMs(gap), action(std::move(a)),
      lastRun(-std::numeric_limits<double>::infinity())
{
    connect(timer, &ClockTimer::timeout, this, &Coalescer::run);
}

Coalescer::Coalescer(int gap, std::function<void()> a, QObject* parent)
    : QObject(parent), ownClock(std::make_unique<RealClock>()), clock(*ownClock),
      timer(clock.createTimer(this)), gapMs(gap), action(std::move(a)),
      lastRun(-std::numeric_limits<double>::infinity())
{
    connect(timer, &ClockTimer::timeout, this, &Coalescer::run);
}

void Coalescer::request()
{
    if (timer->interval() > 0) return;
    const double sinceMs = (clock.elapsed() - lastRun) * 1000.0;
    if (sinceMs >= gapMs)
        run();
    else
        timer->setInterval(std::max(1, static_cast<int>(std::ceil(gapMs - sinceMs))));
}

void Coalescer::run()
{
    // The timer repeats until stopped. Stopping it and noting the time before the action lets a
    // request made inside the action plan the next run.
    timer->setInterval(0);
    lastRun = clock.elapsed();
    action();
}

} // namespace platform
