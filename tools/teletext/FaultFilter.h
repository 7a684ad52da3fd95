#pragma once

#include "PageSource.h"

#include <QSet>
#include <QTime>

namespace platform {
class Clock;
}

namespace teletext {

// The faults a real decoder shows, switched on one by one over any page source.
struct Faults {
    QSet<int> missingPages;    // served empty, as a page the decoder never acquired
    QSet<int> stuckPages;      // only the first subpage, marked " 1/1"
    QSet<int> misalignedPages; // entry rows shifted one column to the right
    QTime stalledClock;        // from this time on page 334 keeps showing it
    bool wrongChannel = false; // another broadcaster's pages: no exchange, no date

    bool any() const
    {
        return !missingPages.isEmpty() || !stuckPages.isEmpty() || !misalignedPages.isEmpty() ||
               stalledClock.isValid() || wrongChannel;
    }
};

class FaultFilter : public PageSource {
    Q_OBJECT
public:
    FaultFilter(PageSource* inner, const Faults& faults, platform::Clock& clock,
                QObject* parent = nullptr);

    QString pageText(int page) const override;
    QDateTime versionTime(int page) const override;
    bool offersPage(int page) const override { return inner->offersPage(page); }

    // What the wrong channel shows on a page.
    static QString foreignChannelPage(int page);

private:
    PageSource* inner;
    Faults faults;
    platform::Clock& clock;
};

} // namespace teletext
