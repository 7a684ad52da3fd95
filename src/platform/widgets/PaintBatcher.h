#pragma once

#include <platform/Clock.h>

#include <QObject>

#include <memory>

class QAbstractItemModel;
class QWidget;

namespace platform {

// Lets a view repaint at most once every `gapMs` while its model changes in a stream: a
// cycle writes the grid row by row and lets events run after each row, and a repaint at
// every one of those yields would cost more than the cycle. Changes in between are painted
// together when the gap is over; input still reaches the view at every yield. The view owns
// it: its timer must not outlive the view it repaints.
class PaintBatcher : public QObject {
    Q_OBJECT
public:
    PaintBatcher(QWidget* target, QAbstractItemModel* model, Clock& clock, int gapMs = 50);
    // On the computer's clock.
    PaintBatcher(QWidget* target, QAbstractItemModel* model, int gapMs = 50);

    // While the whole window's repaints are held (see PaintHold) the batcher stands aside, and
    // what it held back is painted with the rest.
    void setSuspended(bool suspended);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QAbstractItemModel* model);
    void changed();
    void release();

    std::unique_ptr<RealClock> ownClock;
    QWidget* target;
    Clock& clock;
    ClockTimer* timer;
    int gapMs;
    double lastPaint;
    bool suspended = false;
};

} // namespace platform
