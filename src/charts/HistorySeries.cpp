#include "HistorySeries.h"

#include "ChartTexts.h"

#include <quotes/CaptureState.h>
#include <quotes/QuoteLine.h>
#include <quotes/QuoteText.h>

namespace charts {

namespace {
// A listing line: a blank, the date, a blank and the listed price, 19 characters.
constexpr int listingLineLength = 19;
} // namespace

QString historyListingHeading(const QString& key)
{
    return texts::listingTitle + key + quotes::lineBreak + texts::listingHeading +
           quotes::lineBreak;
}

HistorySeries ReadHistorySeries(const QStringList& lines, const QString& key,
                                const QString& startDate)
{
    using namespace quotes::historyRecord;
    HistorySeries s;
    s.scaleLow = 999999;
    s.scaleHigh = 0;
    QString fileFirstDate;
    bool started = startDate.isEmpty();
    QString records;
    for (const QString& line : lines) {
        if (line.startsWith(dateMark)) {
            s.lastDate = line.mid(1);
            if (fileFirstDate.isEmpty()) fileFirstDate = s.lastDate;
        }
        if (!started && (startDate == fileFirstDate || startDate == s.lastDate)) started = true;
        if (!started || !line.contains(key, Qt::CaseInsensitive)) continue;
        // Padded so the readout can count on one length per line.
        records += quotes::padRight(QStringLiteral(" ") + s.lastDate + QStringLiteral(" ") +
                                        quotes::cut(line, listedPrice),
                                    listingLineLength) +
                   quotes::lineBreak;
        if (s.recordsTaken == 0) s.firstDate = s.lastDate;
        ++s.recordsTaken;
        QString pointLine = line;
        pointLine.replace(u',', u'.');
        const double price =
            quotes::NumericValue(quotes::trimBlanks(pointLine.mid(priceFirst - 1)));
        if (!(price > 0)) continue;
        s.prices.push_back(price);
        if (price < s.scaleLow) s.scaleLow = price;
        if (price > s.scaleHigh) s.scaleHigh = price;
    }
    if (!startDate.isEmpty()) s.firstDate = startDate;
    if (s.recordsTaken > 0) {
        s.listing = historyListingHeading(key) + records;
        s.readoutText = records;
    }
    return s;
}

} // namespace charts
