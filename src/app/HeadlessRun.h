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
// user's would, until no capture cycle runs and no message is on show.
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
