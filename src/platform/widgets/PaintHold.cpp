#include "PaintHold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace platform {

PaintHold::PaintHold(QWidget* w, Clock& c, int gap) : QObject(w), window(w), clock(c), gapMs(gap)
{
    start();
}

PaintHold::PaintHold(QWidget* w, int gap)
    : QObject(w), ownClock(std::make_unique<RealClock>()), window(w), clock(*ownClock),
      gapMs(gap)
{
    start();
}

void PaintHold::start()
{
    timer = clock.createTimer(this);
    connect(timer, &ClockTimer::timeout, this, &PaintHold::gapOver);
    window->installEventFilter(this);
}

void PaintHold::hold()
{
    if (depth++ > 0) return;
    // What the window showed before the step counts as shown now: a short step paints once,
    // at its end.
    shownAt = clock.realElapsed();
    waiting = false;
}

void PaintHold::release()
{
    if (depth == 0 || --depth > 0) return;
    timer->setInterval(0);
    Q_EMIT aboutToShow();
    if (waiting) {
        waiting = false;
        requestPaint();
    }
}

double PaintHold::sinceShownMs() const
{
    return (clock.realElapsed() - shownAt) * 1000.0;
}

bool PaintHold::eventFilter(QObject* watched, QEvent* event)
{
    // The window paints its changed parts when it gets this request, which its widgets post
    // once until it is served: one held back is asked for again when the hold lets it go.
    if (watched != window || event->type() != QEvent::UpdateRequest || depth == 0) return false;
    const double since = sinceShownMs();
    if (since >= gapMs) {
        shownAt = clock.realElapsed();
        waiting = false;
        timer->setInterval(0);
        // Changes made now are painted with the rest of this request.
        Q_EMIT aboutToShow();
        return false;
    }
    if (!waiting) {
        waiting = true;
        waitRestOfGap(since);
    }
    return true;
}

void PaintHold::waitRestOfGap(double sinceMs)
{
    // The timer runs on the clock, which may run faster than the person watching.
    const double clockMs = (gapMs - sinceMs) * clock.speed();
    timer->setInterval(std::max(1, static_cast<int>(std::ceil(clockMs))));
}

void PaintHold::gapOver()
{
    timer->setInterval(0);
    if (!waiting || depth == 0) return;
    const double since = sinceShownMs();
    if (since < gapMs) {
        // Not quite yet on this clock: wait the rest.
        waitRestOfGap(since);
        return;
    }
    waiting = false;
    requestPaint();
}

void PaintHold::requestPaint()
{
    QCoreApplication::postEvent(window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

} // namespace platform
