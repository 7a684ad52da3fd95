#pragma once

#include "FormActions.h"
#include "StartOptions.h"

#include <QObject>

#include <functional>

namespace platform {
class ClockTimer;
}

namespace app {

class Kevro;

// A run without a window: Start at once (--start), the timed clicks (--click) through the
// handlers a mouse click reaches, then Stop and close at the --until time. Clicks wait, as a
// user's would, until no capture cycle runs, no message is on show and the control is enabled;
// a click on a control that is hidden at its time (as "kill" is while the link runs) is not
// made, and the output says so.
class HeadlessRun : public QObject {
    Q_OBJECT
public:
    HeadlessRun(Kevro& kevro, FormActions& actions, const StartOptions& options,
                std::function<void()> quit, QObject* parent = nullptr);

    // Clicks not made yet.
    int pendingClicks() const { return static_cast<int>(clicks.size()) - nextClick; }

private:
    void check();
    bool idle() const;
    // What a mouse could do with the control now.
    enum class Reach { Click, Wait, Hidden };
    Reach reach(const QString& control) const;

    Kevro& kevro;
    FormActions& actions;
    QList<TimedClick> clicks;
    int nextClick = 0;
    QTime until;
    std::function<void()> quit;
    platform::ClockTimer* watch = nullptr;
    bool busy = false;
};

} // namespace app
