#include "HistoryReader.h"

#include "ShortText.h"

#include <quotes/CaptureState.h>
#include <quotes/QuoteLine.h>
#include <quotes/QuoteText.h>

namespace charts {

HistoryReader::HistoryReader(QString k, QString start)
    : key(std::move(k)), startDate(std::move(start)), started(startDate.isEmpty())
{
    s.scaleLow = 999999;
    s.scaleHigh = 0;
}

void HistoryReader::read(const platform::LineRef&, const QString& line)
{
    using namespace quotes::historyRecord;
    if (line.startsWith(dateMark)) {
        s.lastDate = line.mid(1);
        if (fileFirstDate.isEmpty()) fileFirstDate = s.lastDate;
    }
    if (!started && (startDate == fileFirstDate || startDate == s.lastDate)) started = true;
    if (!started || !line.contains(key, Qt::CaseInsensitive)) return;
    if (s.dates.empty() || s.dates.back() != s.lastDate) s.dates.push_back(s.lastDate);
    s.listed.push_back(HistorySeries::Listed{static_cast<int>(s.dates.size()) - 1,
                                             PackShortText(quotes::cut(line, listedPrice))});
    if (s.recordsTaken == 0) s.firstDate = s.lastDate;
    ++s.recordsTaken;
    QString pointLine = line;
    pointLine.replace(u',', u'.');
    const double price = quotes::NumericValue(quotes::trimBlanks(pointLine.mid(priceFirst - 1)));
    if (!(price > 0)) return;
    s.prices.push_back(price);
    if (price < s.scaleLow) s.scaleLow = price;
    if (price > s.scaleHigh) s.scaleHigh = price;
}

HistorySeries HistoryReader::finish() const
{
    HistorySeries out = s;
    if (!startDate.isEmpty()) out.firstDate = startDate;
    if (out.recordsTaken > 0) out.heading = historyListingHeading(key);
    return out;
}

} // namespace charts
