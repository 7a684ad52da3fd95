#include "HistoryReader.h"

#include "ShortText.h"

#include <quotes/CaptureState.h>
#include <quotes/QuoteLine.h>
#include <quotes/QuoteText.h>

#include <QVarLengthArray>

namespace charts {

namespace {
// The date a date line carries: what follows its mark.
QStringView dateOf(const QString& dateLine)
{
    return dateLine.isEmpty() ? QStringView() : QStringView(dateLine).sliced(1);
}
} // namespace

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
        // Kept as the line itself: most blocks of a long history give no record of the key.
        dateLine = line;
        if (fileFirstDate.isEmpty()) fileFirstDate = dateOf(line).toString();
    }
    const QStringView lastDate = dateOf(dateLine);
    if (!started && (startDate == fileFirstDate || startDate == lastDate)) started = true;
    if (!started || !holdsKey(line)) return;
    if (s.dateLines.empty() || dateOf(s.dateLines.back()) != lastDate)
        s.dateLines.push_back(dateLine);
    s.listed.push_back(HistorySeries::Listed{static_cast<int>(s.dateLines.size()) - 1,
                                             PackShortText(quotes::cutView(line, listedPrice))});
    if (s.recordsTaken == 0) s.firstDate = lastDate.toString();
    ++s.recordsTaken;
    // The price field, its decimal comma a point (the reading skips the blanks around it).
    const QStringView field =
        line.size() >= priceFirst ? QStringView(line).sliced(priceFirst - 1) : QStringView();
    QVarLengthArray<char16_t, 32> price(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char16_t c = field[i].unicode();
        price[i] = c == u',' ? u'.' : c;
    }
    const double value = quotes::NumericValue(QStringView(price.constData(), price.size()));
    if (!(value > 0)) return;
    s.prices.push_back(value);
    if (value < s.scaleLow) s.scaleLow = value;
    if (value > s.scaleHigh) s.scaleHigh = value;
}

bool HistoryReader::holdsKey(const QString& line) const
{
    // Every line of a long history is looked at: a record mostly begins with the key (its
    // name), else the key's search, prepared once, looks through the line.
    return key.isEmpty() || line.startsWith(key, Qt::CaseInsensitive) ||
           keyMatcher.indexIn(line) >= 0;
}

HistorySeries HistoryReader::finish() const
{
    HistorySeries out = s;
    if (!dateLine.isEmpty()) out.lastDate = dateOf(dateLine).toString();
    if (!startDate.isEmpty()) out.firstDate = startDate;
    if (out.recordsTaken > 0) out.heading = historyListingHeading(key);
    return out;
}

} // namespace charts
