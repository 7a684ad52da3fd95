#pragma once

#include "composer/SecurityEntry.h"
#include "composer/Subpage.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

namespace teletext {

// What every page of one version shows around its entries.
struct PageHeader {
    int page = 0;
    QDate date;        // the market day the page reports
    QDate previousDay; // the market day before it (closing headings)
    QTime versionTime; // when this version came on air: the page clock
    bool closing = false;
};

// An index, a foreign market or a futures contract, values as the page prints them.
struct IndexQuote {
    QString name;
    QString last;
    QString change;
    QString time; // "hh:mm"; empty before the first value of the day
    QString open;
    QString low;
    QString high;
    QString reference;
    bool heading = false; // page 315: a group title row, not a market
};

// Lays out the seventeen exchange pages in the geometry their reader cuts.
class ExchangePages {
public:
    // Served pages in slot order: 334..339, 303..310, 314, 315, 316.
    static const QList<int>& servedPages();
    // Security pages in slot order: 334..339, then 303..310.
    static const QList<int>& securityPages();
    static bool isServed(int page) { return servedPages().contains(page); }
    static bool isSinglePage(int page) { return page >= 334 && page <= 339; }
    static bool isMultiPage(int page) { return page >= 303 && page <= 310; }
    static int entriesPerSubpage(int page, bool closing);
    static int firstEntryRow(int page, bool closing);
    // Rows that hold entries in either layout (what a misaligned page shifts).
    static void entryRowSpan(int page, int& first, int& last);

    // A security page; an entry with an empty first name part is a blank entry. There are as
    // many subpages as the entries need, at least one.
    static QList<Subpage> securityPage(const PageHeader& header,
                                       const QList<SecurityQuote>& entries);
    static QList<Subpage> indexPage(const PageHeader& header, const QList<IndexQuote>& entries);
    // Page 315: rows of markets and group titles; at least two subpages.
    static QList<Subpage> foreignPage(const PageHeader& header, const QList<IndexQuote>& rows);
    // Page 316: the first four contracts on the second subpage.
    static QList<Subpage> futuresPage(const PageHeader& header, const QList<IndexQuote>& entries);

    static QString dateText(const QDate& d);           // "dd-mm"
    static QString markerText(int subpage, int count); // " k/n"
    // Writes the header row, the subpage marker and (on page 334) the date line.
    static void putFrame(Subpage& s, const PageHeader& header, int subpage, int count);
};

} // namespace teletext
