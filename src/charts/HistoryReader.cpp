#include "HistoryReader.h"

#include "ShortText.h"

#include <quotes/CaptureState.h>
#include <quotes/QuoteLine.h>
#include <quotes/QuoteText.h>

namespace charts {

HistoryReader::HistoryReader(QString k, QString start)
    : key(std::move(k)), startDate(std::move(start)), keyMatcher(key, Qt::CaseInsensitive),
      started(startDate.isEmpty())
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
    if (!started || !holdsKey(line)) return;
    if (s.dates.empty() || s.dates.back() != s.lastDate) s.dates.push_back(s.lastDate);
    s.listed.push_back(HistorySeries::Listed{static_cast<int>(s.dates.size()) - 1,
                                             PackShortText(quotes::cut(line, listedPrice))});
    if (s.recordsTaken == 0) s.firstDate = s.lastDate;
    ++s.recordsTaken;
    // The price field, its decimal comma a point (the reading skips the blanks around it).
    QString price = line.mid(priceFirst - 1);
    price.replace(u',', u'.');
    const double value = quotes::NumericValue(price);
    if (!(value > 0)) return;
    s.prices.push_back(value);
    if (value < s.scaleLow) s.scaleLow = value;
    if (value > s.scaleHigh) s.scaleHigh = value;
}

bool HistoryReader::holdsKey(const QString& line) const
{
    // Every line of a long history is looked at: the key's search is prepared once.
    return key.isEmpty() || keyMatcher.indexIn(line) >= 0;
}

HistorySeries HistoryReader::finish() const
{
    HistorySeries out = s;
    if (!startDate.isEmpty()) out.firstDate = startDate;
    if (out.recordsTaken > 0) out.heading = historyListingHeading(key);
    return out;
}

} // namespace charts
