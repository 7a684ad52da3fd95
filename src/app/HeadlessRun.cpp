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

void HeadlessRun::check()
{
    const QString now = kevro.clock.clockText();
    while (nextClick < clicks.size() && idle() &&
           platform::clockText(clicks[nextClick].at) <= now) {
        const TimedClick& c = clicks[nextClick++];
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
