/*
 * Lays out Milan stock exchange data as Italian teletext pages. Each page builder takes a page
 * header and a list of quotes whose values are already text, and returns the finished subpages. It
 * works out how many subpages the list needs, has putFrame() draw the parts common to the pages,
 * and then writes headings and entries at the rows and columns set in PageGeometry.h. Entries take
 * two rows each, except on the foreign page, where they take one. The row and entry-count
 * functions are kept apart from the drawing, so the same figures can tell where a page's entries
 * lie.
 */
#include "ExchangePages.h"

#include "PageGeometry.h"

namespace teletext {

namespace g = geometry;

namespace {

// Indexed by QDate's dayOfWeek() - 1, where Monday is 1, so the order must start with Monday.
// Fixed texts keep the page Italian whatever the system locale.
const char* const weekdays[] = {"Lun", "Mar", "Mer", "Gio", "Ven", "Sab", "Dom"};
const char* const months[] = {"Gen", "Feb", "Mar", "Apr", "Mag", "Giu",
                              "Lug", "Ago", "Set", "Ott", "Nov", "Dic"};

// Shows a missing value as "-", so its place in the row is not left blank.
QString dash(const QString& v)
{
    return v.isEmpty() ? QStringLiteral("-") : v;
}

// Fills `row` and `row + 1`, matching the two rows of an entry. The caller passes the first entry
// row minus 2, which puts the headings directly above the entries.
void putDayHeadings(Subpage& s, int row)
{
    namespace h = g::dayHeading;
    s.put(row, h::nameColumn, QStringLiteral("Titolo"));
    s.putRight(row, h::changeLast, 4, QStringLiteral("Var%"));
    s.putRight(row, h::lastLast, 6, QStringLiteral("Ultimo"));
    s.put(row, h::timeColumn, QStringLiteral("Ora"));
    s.putRight(row, h::openLast, 6, QStringLiteral("Apert."));
    s.putRight(row + 1, h::lowLast, 3, QStringLiteral("Min"));
    s.putRight(row + 1, h::highLast, 3, QStringLiteral("Max"));
    s.putRight(row + 1, h::officialLast, 4, QStringLiteral("Uff."));
    s.putRight(row + 1, h::referenceLast, 6, QStringLiteral("Rifer."));
}

// Also fills two rows, but the name column carries dates: the day itself above, the previous
// trading day below. A date that is not valid shows as "--.--".
void putClosingHeadings(Subpage& s, int row, const PageHeader& h)
{
    namespace c = g::closingHeading;
    s.put(row, c::dateColumn, ExchangePages::dateText(h.date));
    s.putRight(row, c::changeLast, 4, QStringLiteral("Var%"));
    s.putRight(row, c::openLast, 6, QStringLiteral("Apert."));
    s.putRight(row, c::highLast, 3, QStringLiteral("Max"));
    s.put(row + 1, c::dateColumn, ExchangePages::dateText(h.previousDay));
    s.putRight(row + 1, c::volumeLast, 6, QStringLiteral("C.Val."));
    s.putRight(row + 1, c::officialLast, 4, QStringLiteral("Uff."));
    s.putRight(row + 1, c::lowLast, 3, QStringLiteral("Min"));
}

// Rounds up, with at least one subpage even for an empty list: 15 entries at 7 each give (15 + 6)
// / 7 = 3, and 0 entries give 1. `perSubpage` must be above 0.
int subpagesFor(qsizetype entries, int perSubpage)
{
    return std::max(1, static_cast<int>((entries + perSubpage - 1) / perSubpage));
}

} // namespace

// The order matters: securityPages() takes the first 14 numbers, so the security pages must stay
// ahead of 314, 315 and 316.
const QList<int>& ExchangePages::servedPages()
{
    static const QList<int> pages = {334, 335, 336, 337, 338, 339, 303, 304, 305,
                                     306, 307, 308, 309, 310, 314, 315, 316};
    return pages;
}

const QList<int>& ExchangePages::securityPages()
{
    // The 14 covers 334 to 339 and 303 to 310. It must change together with the list above when a
    // security page is added or removed.
    static const QList<int> pages = servedPages().mid(0, 14);
    return pages;
}

// Counts entries, not rows. The closing layout makes a difference only on multi pages, and a page
// of no known kind gives 0.
int ExchangePages::entriesPerSubpage(int page, bool closing)
{
    if (isSinglePage(page)) return g::singleEntries;
    if (isMultiPage(page)) return closing ? g::multiClosingEntries : g::multiDayEntries;
    if (page == g::indexPage) return g::index::entries;
    if (page == g::foreignPage) return g::foreign::lastRow - g::foreign::firstRow + 1;
    if (page == g::futuresPage) return g::futures::entries;
    return 0;
}

// Unlike entriesPerSubpage(), this has no value for an unknown page: whatever is not matched gets
// the row of the futures page.
int ExchangePages::firstEntryRow(int page, bool closing)
{
    if (isSinglePage(page)) return g::singleFirstRow;
    if (isMultiPage(page)) return closing ? g::multiClosingFirstRow : g::multiDayFirstRow;
    if (page == g::indexPage) return g::index::firstRow;
    if (page == g::foreignPage) return g::foreign::firstRow;
    return g::futures::firstRow;
}

// Gives the rows, both ends included, that entries may take in either the day or the closing
// layout, so a caller need not know which one is shown.
void ExchangePages::entryRowSpan(int page, int& first, int& last)
{
    if (page == g::foreignPage) {
        first = g::foreign::firstRow;
        last = g::foreign::lastRow;
        return;
    }
    // Takes the union of the two layouts. If the day layout had 7 entries from row 6 and the
    // closing one 6 from row 7, the span would be 6 to max(6 + 14, 7 + 12) - 1 = 19.
    first = std::min(firstEntryRow(page, false), firstEntryRow(page, true));
    const int rowsDay = 2 * entriesPerSubpage(page, false);
    const int rowsClosing = 2 * entriesPerSubpage(page, true);
    last =
        std::max(firstEntryRow(page, false) + rowsDay, firstEntryRow(page, true) + rowsClosing) - 1;
}

// 5 March gives "05-03". The placeholder has the same five characters, so the column keeps its
// width.
QString ExchangePages::dateText(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd-MM")) : QStringLiteral("--.--");
}

QString ExchangePages::markerText(int subpage, int count)
{
    return QStringLiteral(" %1/%2").arg(subpage).arg(count);
}

// Draws what does not depend on the quotes. `subpage` counts from 1, and `count` decides whether a
// marker such as " 2/3" appears.
void ExchangePages::putFrame(Subpage& s, const PageHeader& h, int subpage, int count)
{
    s.put(g::headerRow, g::headerPageColumn, QStringLiteral("P%1").arg(h.page));
    s.put(g::headerRow, g::headerSourceColumn, QStringLiteral("RAI"));
    QString title = QStringLiteral("TELEVIDEO");
    // The check also protects the lookups below: QDate gives 0 for the weekday and month of an
    // invalid date, which would index the arrays at -1.
    if (h.date.isValid()) {
        title += QStringLiteral(" %1 %2 %3")
                     .arg(QLatin1String(weekdays[h.date.dayOfWeek() - 1]))
                     .arg(h.date.day(), 2, 10, QLatin1Char('0'))
                     .arg(QLatin1String(months[h.date.month() - 1]));
    }
    s.put(g::headerRow, g::headerTitleColumn, title);
    s.put(g::headerRow, g::headerClockColumn, h.versionTime.toString(QStringLiteral("hh:mm:ss")));
    // A single page shows no marker, so its reader keeps asking for one subpage.
    if (count > 1)
        s.putRight(g::markerRow, g::markerLastColumn, g::markerWidth, markerText(subpage, count));
    // Only the first security page carries the line with the date and time of the data.
    if (h.page == g::firstSecurityPage) {
        s.put(g::dateRow, 2, QStringLiteral("Dati del"));
        s.put(g::dateRow, g::dateColumn, dateText(h.date));
        s.put(g::dateRow, g::clockColumn,
              QStringLiteral(" ") + h.versionTime.toString(QStringLiteral("hh:mm")));
    }
    // Page 315 uses its last rows for markets.
    if (h.page != g::foreignPage)
        s.put(g::footerRow, 2, QStringLiteral("314 Indici  315 Estero  316 Futures"));
}

QList<Subpage> ExchangePages::securityPage(const PageHeader& h, const QList<SecurityQuote>& entries)
{
    const int per = entriesPerSubpage(h.page, h.closing);
    const int first = firstEntryRow(h.page, h.closing);
    // A single page stays at one subpage however long the list is; entries beyond `per` are not
    // shown.
    const int count = isSinglePage(h.page) ? 1 : subpagesFor(entries.size(), per);
    QList<Subpage> out(count);
    for (int k = 1; k <= count; ++k) {
        Subpage& s = out[k - 1];
        putFrame(s, h, k, count);
        s.put(g::titleRow, 2,
              h.closing ? QStringLiteral("BORSA DI MILANO - CHIUSURA")
                        : QStringLiteral("BORSA DI MILANO - AZIONI"));
        // The closing headings of a multi page start three rows above the entries, which leaves a
        // blank row between them. In the other cases the two heading rows touch the first entry.
        if (h.closing)
            putClosingHeadings(s, first - (isMultiPage(h.page) ? 3 : 2), h);
        else
            putDayHeadings(s, first - 2);
        for (int e = 0; e < per; ++e) {
            // Position in the whole list: with 7 per subpage, the fourth entry (e = 3) of subpage
            // 2 is 1 * 7 + 3 = 10, drawn six rows below the first.
            const qsizetype i = static_cast<qsizetype>(k - 1) * per + e;
            if (i >= entries.size()) break;
            const SecurityQuote& q = entries.at(i);
            const int row = first + 2 * e;
            // A blank entry still uses up its slot, so the entries after it keep their places.
            if (q.namePart1.isEmpty()) continue; // a blank entry: both rows stay empty
            if (h.closing)
                putClosingEntry(s, row, q);
            else
                putDayEntry(s, row, q);
        }
    }
    return out;
}

// Always a single subpage, hence no marker. Entries beyond x::entries are left out.
QList<Subpage> ExchangePages::indexPage(const PageHeader& h, const QList<IndexQuote>& entries)
{
    namespace x = g::index;
    QList<Subpage> out(1);
    Subpage& s = out[0];
    putFrame(s, h, 1, 1);
    s.put(g::titleRow, 2, QStringLiteral("INDICI DELLA BORSA DI MILANO"));
    s.put(x::headingRow, x::nameColumn, QStringLiteral("Indice"));
    s.putRight(x::headingRow, x::changeLast, 4, QStringLiteral("Var%"));
    s.putRight(x::headingRow, x::lastLast, 6, QStringLiteral("Valore"));
    s.putRight(x::headingRow, x::lowLast, 3, QStringLiteral("Min"));
    s.putRight(x::headingRow, x::highLast, 3, QStringLiteral("Max"));
    for (int e = 0; e < x::entries && e < entries.size(); ++e) {
        const IndexQuote& q = entries.at(e);
        const int row = x::firstRow + 2 * e;
        s.put(row, x::nameColumn, q.name.left(8));
        s.putRight(row, x::changeLast, x::changeWidth, dash(q.change));
        s.putRight(row, x::lastLast, x::lastWidth, dash(q.last));
        s.putRight(row, x::lowLast, x::lowWidth, dash(q.low));
        s.putRight(row, x::highLast, x::highWidth, dash(q.high));
        s.put(row + 1, x::noteColumn,
              QStringLiteral("Apertura %1   Rif. %2").arg(dash(q.open), dash(q.reference)));
    }
    return out;
}

QList<Subpage> ExchangePages::foreignPage(const PageHeader& h, const QList<IndexQuote>& rows)
{
    namespace f = g::foreign;
    const int per = f::lastRow - f::firstRow + 1;
    // At least two subpages, even for an empty list, so this page always shows a marker.
    const int count = std::max(2, subpagesFor(rows.size(), per));
    QList<Subpage> out(count);
    for (int k = 1; k <= count; ++k) {
        Subpage& s = out[k - 1];
        putFrame(s, h, k, count);
        s.put(g::titleRow, 2, QStringLiteral("BORSE ESTERE"));
        s.put(f::headingRow, f::nameColumn, QStringLiteral("Mercato"));
        s.putRight(f::headingRow, f::priceLast, 6, QStringLiteral("Valore"));
        s.putRight(f::headingRow, f::changeLast, 4, QStringLiteral("Var%"));
        s.put(f::headingRow, f::timeColumn + 1, QStringLiteral("Ora"));
        for (int e = 0; e < per; ++e) {
            const qsizetype i = static_cast<qsizetype>(k - 1) * per + e;
            if (i >= rows.size()) break;
            const IndexQuote& q = rows.at(i);
            const int row = f::firstRow + e;
            s.put(row, f::nameColumn, q.name.left(f::nameWidth));
            if (q.heading) continue; // no time, so the reader skips the row
            s.putRight(row, f::priceLast, f::priceWidth, dash(q.last));
            s.putRight(row, f::changeLast, f::changeWidth, dash(q.change));
            // The placeholder keeps a quote without a time from looking like a heading row, which
            // is recognised by having none.
            s.put(row, f::timeColumn, q.time.isEmpty() ? QStringLiteral("--.--") : q.time);
        }
    }
    return out;
}

// Always two subpages: the first holds only an introduction, the second the quotes. Entries beyond
// u::entries are left out.
QList<Subpage> ExchangePages::futuresPage(const PageHeader& h, const QList<IndexQuote>& entries)
{
    namespace u = g::futures;
    QList<Subpage> out(2);
    for (int k = 1; k <= 2; ++k) {
        Subpage& s = out[k - 1];
        putFrame(s, h, k, 2);
        s.put(g::titleRow, 2, QStringLiteral("FUTURES SULL'INDICE"));
    }
    Subpage& intro = out[0];
    intro.put(6, 2, QStringLiteral("Contratti futures e mini futures"));
    intro.put(8, 2, QStringLiteral("Quotazioni alla pagina successiva"));
    Subpage& s = out[1];
    s.put(u::headingRow, u::nameColumn, QStringLiteral("Contratto"));
    s.putRight(u::headingRow, u::lastLast, 6, QStringLiteral("Ultimo"));
    s.putRight(u::headingRow, u::changeLast, 4, QStringLiteral("Var%"));
    s.putRight(u::headingRow, u::referenceLast, 5, QStringLiteral("Rif. "));
    s.putRight(u::headingRow, u::lowLast, 3, QStringLiteral("Min"));
    for (int e = 0; e < u::entries && e < entries.size(); ++e) {
        const IndexQuote& q = entries.at(e);
        const int row = u::firstRow + 2 * e;
        s.put(row, u::nameColumn, q.name.left(9));
        s.putRight(row, u::lastLast, u::lastWidth, dash(q.last));
        s.putRight(row, u::changeLast, u::changeWidth, dash(q.change));
        s.putRight(row, u::referenceLast, u::referenceWidth, dash(q.reference));
        s.putRight(row, u::lowLast, u::lowWidth, dash(q.low));
        // Without a time the cell stays empty, with no placeholder. A longer time is cut to five
        // characters: "17:35:10" becomes "17:35".
        if (!q.time.isEmpty()) s.put(row + 1, u::timeColumn, q.time.left(5));
        s.putRight(row + 1, u::openLast, u::openWidth, dash(q.open));
        s.putRight(row + 1, u::highLast, u::highWidth, dash(q.high));
    }
    return out;
}

} // namespace teletext
