/*
 * Edits the page text of another source on its way out and passes that source's change notices on.
 * A missing page or the wrong channel settles the result at once; otherwise the text is cut to one
 * subpage, its entry rows are shifted and its clock is frozen, in that order. The edits overwrite
 * characters in place and keep the row length, because later offsets are computed from fixed
 * subpage and row sizes.
 */
#include "FaultFilter.h"

#include "ExchangePages.h"
#include "PageGeometry.h"

#include <platform/Clock.h>

namespace teletext {

namespace g = geometry;

namespace {

constexpr int rowLength = Subpage::columns + 2;

// Subpages, rows and columns count from 1, so offset(1, 1, 1) is 0 and offset(2, 1, 1) is
// Subpage::textLength.
int offset(int subpage, int row, int column)
{
    return (subpage - 1) * Subpage::textLength + (row - 1) * rowLength + (column - 1);
}

} // namespace

FaultFilter::FaultFilter(PageSource* source, const Faults& f, platform::Clock& c, QObject* parent)
    : PageSource(parent), inner(source), faults(f), clock(c)
{
    forward(inner);
}

QDateTime FaultFilter::versionTime(int page) const
{
    // The invalid time goes with the empty text from pageText: both mean not on air.
    if (faults.missingPages.contains(page)) return {};
    return inner->versionTime(page);
}

QString FaultFilter::foreignChannelPage(int page)
{
    Subpage s;
    s.put(g::headerRow, g::headerPageColumn, QStringLiteral("P%1").arg(page));
    s.put(g::headerRow, g::headerSourceColumn, QStringLiteral("TELESOLE  Pagine utili"));
    s.put(g::titleRow, 2, QStringLiteral("PROGRAMMI DI OGGI"));
    s.put(6, 2, QStringLiteral("20.30  Quiz a premi"));
    s.put(8, 2, QStringLiteral("21.15  Film: La casa sul lago"));
    s.put(10, 2, QStringLiteral("23.00  Notiziario della notte"));
    // The row that the exchange's date would use holds a plain word here.
    s.put(g::dateRow, 2, QStringLiteral("Previsioni"));
    s.put(g::dateRow, g::dateColumn, QStringLiteral("Meteo di domani"));
    return s.text();
}

QString FaultFilter::pageText(int page) const
{
    if (faults.missingPages.contains(page)) return {};
    if (faults.wrongChannel) return foreignChannelPage(page);
    QString text = inner->pageText(page);
    if (text.isEmpty()) return text;
    if (faults.stuckPages.contains(page)) {
        text.truncate(Subpage::textLength);
        const qsizetype marker = text.indexOf(QStringLiteral(" 1/"));
        if (marker >= 0 && marker + 3 < text.size()) {
            // " 1/12" must not leave a digit behind.
            qsizetype end = marker + 3;
            while (end < text.size() && text.at(end).isDigit())
                ++end;
            // The padding keeps the length: " 1/12" becomes " 1/1 ", so nothing after the marker
            // moves.
            text.replace(marker, end - marker, QStringLiteral(" 1/1").leftJustified(end - marker));
        }
    }
    if (faults.misalignedPages.contains(page)) {
        int first = 0;
        int last = 0;
        ExchangePages::entryRowSpan(page, first, last);
        const int subpages = static_cast<int>(text.size() / Subpage::textLength);
        for (int k = 1; k <= subpages; ++k) {
            for (int r = first; r <= last; ++r) {
                const qsizetype at = offset(k, r, 1);
                const QString row = text.mid(at, Subpage::columns);
                // The leading blank pushes the row's last character out, so the row keeps its
                // width and the rows below stay in place.
                text.replace(at, Subpage::columns, (u' ' + row).left(Subpage::columns));
            }
        }
    }
    if (page == g::firstSecurityPage && faults.stalledClock.isValid() &&
        clock.time() >= faults.stalledClock && text.size() >= Subpage::textLength) {
        const QString hm = faults.stalledClock.toString(QStringLiteral("hh:mm"));
        text.replace(offset(1, g::dateRow, g::clockColumn), 6, u' ' + hm);
        text.replace(offset(1, g::headerRow, g::headerClockColumn), 8, hm + QStringLiteral(":00"));
    }
    return text;
}

} // namespace teletext
