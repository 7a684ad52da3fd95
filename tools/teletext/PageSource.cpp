/*
 * Turns polling into change notices: a timer tick compares the version stamp of each served page
 * with the one stored in seen, emits pageChanged for the differences and then sets the time to the
 * next look.
 */
#include "PageSource.h"

#include "ExchangePages.h"

#include <platform/Clock.h>

#include <algorithm>
#include <limits>

namespace teletext {

bool PageSource::offersPage(int page) const
{
    return ExchangePages::isServed(page);
}

namespace {
// A source that knows its next version still looks again this often, in case the clock was
// set back or forth.
constexpr qint64 longestWaitMs = 60 * 1000;
} // namespace

qint64 PageSource::versionStamp(int page) const
{
    const QDateTime v = versionTime(page);
    // A page off air still has a stamp, so going on or off air counts as a change.
    return v.isValid() ? v.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

void PageSource::checkForChanges()
{
    for (int page : ExchangePages::servedPages()) {
        const qint64 v = versionStamp(page);
        const auto it = seen.constFind(page);
        if (it != seen.constEnd() && *it == v) continue;
        // The first look just stores the stamp; otherwise every page would be announced when
        // watching starts.
        const bool first = it == seen.constEnd();
        seen.insert(page, v);
        if (!first) Q_EMIT pageChanged(page);
    }
}

void PageSource::watch(platform::Clock& clock, int intervalMs)
{
    if (!timer) {
        timer = clock.createTimer(this);
        connect(timer, &platform::ClockTimer::timeout, this, &PageSource::onTimer);
    }
    pollMs = intervalMs;
    onTimer();
}

void PageSource::onTimer()
{
    checkForChanges();
    const qint64 next = msUntilNextVersion();
    // A source with no forecast (-1) gets pollMs; a wait of 250000 ms is cut to 60000.
    timer->setInterval(next < 0 ? pollMs
                                : static_cast<int>(std::clamp<qint64>(next, 1, longestWaitMs)));
}

void PageSource::forward(PageSource* inner)
{
    connect(inner, &PageSource::pageChanged, this, &PageSource::pageChanged);
}

} // namespace teletext
