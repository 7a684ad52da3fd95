/*
 * Spaces out a view's repaints while its model changes. The event filter notes when the view
 * paints; a model change within the gap after that turns the view's updates off and sets the timer
 * for the rest, and the timeout turns them on again. Updates being off is itself the mark that a
 * release is pending.
 */
#include "PaintBatcher.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QWidget>

#include <cmath>
#include <limits>

namespace platform {

PaintBatcher::PaintBatcher(QWidget* w, QAbstractItemModel* model, Clock& c, int gap)
    : QObject(w), target(w), clock(c), timer(c.createTimer(this)), gapMs(gap),
      lastPaint(-std::numeric_limits<double>::infinity())
{
    watch(model);
}

// ownClock is declared before clock and timer, so it exists when they are initialised from it.
PaintBatcher::PaintBatcher(QWidget* w, QAbstractItemModel* model, int gap)
    : QObject(w), ownClock(std::make_unique<RealClock>()), target(w), clock(*ownClock),
      timer(clock.createTimer(this)), gapMs(gap),
      lastPaint(-std::numeric_limits<double>::infinity())
{
    watch(model);
}

void PaintBatcher::watch(QAbstractItemModel* model)
{
    target->installEventFilter(this);
    connect(timer, &ClockTimer::timeout, this, &PaintBatcher::release);
    connect(model, &QAbstractItemModel::dataChanged, this, &PaintBatcher::changed);
    connect(model, &QAbstractItemModel::rowsInserted, this, &PaintBatcher::changed);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &PaintBatcher::changed);
    connect(model, &QAbstractItemModel::headerDataChanged, this, &PaintBatcher::changed);
}

bool PaintBatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == target && event->type() == QEvent::Paint) lastPaint = clock.elapsed();
    return false;
}

void PaintBatcher::setSuspended(bool on)
{
    suspended = on;
    if (suspended && !target->updatesEnabled()) release();
}

void PaintBatcher::changed()
{
    if (suspended || !target->updatesEnabled()) return;
    const double sinceMs = (clock.elapsed() - lastPaint) * 1000.0;
    // Until the first paint lastPaint is minus infinity, so this returns before the infinite value
    // reaches the cast below.
    if (sinceMs >= gapMs) return;
    target->setUpdatesEnabled(false);
    // Rounded up to keep the gap whole: 12.3 ms after a paint, a gap of 50 waits 38. At least 1,
    // since release sets 0 to end the wait.
    timer->setInterval(std::max(1, static_cast<int>(std::ceil(gapMs - sinceMs))));
}

void PaintBatcher::release()
{
    timer->setInterval(0);
    // Enabling the updates again repaints the whole view once.
    target->setUpdatesEnabled(true);
}

} // namespace platform
