#pragma once

#include <platform/Clock.h>

#include <QObject>

#include <memory>

class QWidget;

namespace platform {

// Holds back the repaints of a top-level window while a step that changes it over and over
// runs, and paints what changed once when the step is over. A capture cycle lets events run
// after every quote it reads and after every chart it reloads: a repaint at each of those
// yields would paint the toolbar disabled and enabled again, the panel twice and the charts
// half drawn, and cost more than the cycle. Input still reaches the window at every yield;
// exposed parts are painted as always, and the window's other top-levels (message boxes)
// are not held. A long step still shows how far it got: a repaint goes through once `gapMs`
// real milliseconds have passed since the step began or since the last one went through.
// The window owns it.
class PaintHold : public QObject {
    Q_OBJECT
public:
    PaintHold(QWidget* window, Clock& clock, int gapMs = 50);
    // On the computer's clock.
    explicit PaintHold(QWidget* window, int gapMs = 50);

    // Holds may nest: the outermost release paints.
    void hold();
    void release();
    bool holding() const { return depth > 0; }

    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    // The window is about to paint what a hold kept back (a repaint let through, or the
    // release): what the window has put off until its next paint is due now.
    void aboutToShow();

private:
    void start();
    void gapOver();
    // Asks the window to paint what is waiting.
    void requestPaint();
    double sinceShownMs() const;
    // Sets the timer for what is left of the gap after `sinceMs` of it.
    void waitRestOfGap(double sinceMs);

    std::unique_ptr<RealClock> ownClock;
    QWidget* window;
    Clock& clock;
    ClockTimer* timer = nullptr;
    int gapMs;
    int depth = 0;
    bool waiting = false; // a repaint was held back
    double shownAt = 0.0; // real seconds of the last repaint let through, or of the hold
};

} // namespace platform
