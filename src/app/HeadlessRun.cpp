#include "HeadlessRun.h"

#include "Kevro.h"

#include <platform/TextForms.h>

#include <QTimer>

#include <algorithm>

namespace app {

namespace {
// How often, in clock milliseconds, the run looks whether a click or the end is due.
constexpr int watchInterval = 1000;
} // namespace

HeadlessRun::HeadlessRun(Kevro& k, FormActions& a, const StartOptions& options,
                         std::function<void()> quitProgram, QObject* parent)
    : QObject(parent), kevro(k), actions(a), clicks(options.clicks), until(options.until),
      quit(std::move(quitProgram))
{
    // Clicks given for the same time keep the order of the command line.
    std::stable_sort(clicks.begin(), clicks.end(),
                     [](const TimedClick& x, const TimedClick& y) { return x.at < y.at; });
    if (options.start) {
        QTimer::singleShot(0, this, [this] {
            busy = true;
            if (const auto h = actions.click.value(QStringLiteral("Label3"))) h();
            busy = false;
        });
    }
    if (clicks.isEmpty() && !until.isValid()) return;
    watch = kevro.clock.createTimer(this);
    connect(watch, &platform::ClockTimer::timeout, this, [this] { check(); });
    watch->setInterval(watchInterval);
}

bool HeadlessRun::idle() const
{
    // Start/Stop and the locked buttons are disabled during a cycle; a message holds the user.
    return !busy && kevro.state.captureIdle && !kevro.messages.isWaiting();
}

HeadlessRun::Reach HeadlessRun::reach(const QString& name) const
{
    const platform::Control* control = kevro.controls.find(name);
    if (!control) return Reach::Click;
    // The labels of the main chart are seen and reached only with it.
    const bool inChart = kevro.controls.insideMainChart().contains(control);
    const platform::Control& chart = kevro.controls.Picture2;
    if (!control->isVisible() || (inChart && !chart.isVisible())) return Reach::Hidden;
    if (!control->isEnabled() || (inChart && !chart.isEnabled())) return Reach::Wait;
    return Reach::Click;
}

void HeadlessRun::check()
{
    const QString now = kevro.clock.clockText();
    while (nextClick < clicks.size() && idle() &&
           platform::clockText(clicks[nextClick].at) <= now) {
        const TimedClick& c = clicks[nextClick];
        const Reach r = reach(c.control);
        if (r == Reach::Wait) break;
        ++nextClick;
        if (r == Reach::Hidden) {
            kevro.messages.printNote(
                QStringLiteral("click on %1 not made: the control is hidden").arg(c.control));
            continue;
        }
        busy = true;
        if (const auto h = actions.click.value(c.control)) h();
        busy = false;
    }
    if (!until.isValid() || !idle() || now < platform::clockText(until)) return;
    busy = true;
    if (kevro.state.linkActive) kevro.link.StartStopLink();
    const bool keepOpen = kevro.program.CloseProgram();
    busy = false;
    if (!keepOpen) {
        watch->setInterval(0);
        if (quit) quit();
    }
}

} // namespace app
