#include "PageSource.h"

#include "ExchangePages.h"

#include <platform/Clock.h>

namespace teletext {

bool PageSource::offersPage(int page) const
{
    return ExchangePages::isServed(page);
}

void PageSource::checkForChanges()
{
    for (int page : ExchangePages::servedPages()) {
        const QDateTime v = versionTime(page);
        const auto it = seen.constFind(page);
        if (it != seen.constEnd() && *it == v) continue;
        const bool first = it == seen.constEnd();
        seen.insert(page, v);
        if (!first) Q_EMIT pageChanged(page);
    }
}

void PageSource::watch(platform::Clock& clock, int intervalMs)
{
    if (!timer) {
        timer = clock.createTimer(this);
        connect(timer, &platform::ClockTimer::timeout, this, &PageSource::checkForChanges);
    }
    checkForChanges();
    timer->setInterval(intervalMs);
}

void PageSource::forward(PageSource* inner)
{
    connect(inner, &PageSource::pageChanged, this, &PageSource::pageChanged);
}

} // namespace teletext
