#include "HistoryReader.h"

#include "ShortText.h"

#include <quotes/CaptureState.h>
#include <quotes/QuoteLine.h>
#include <quotes/QuoteText.h>

#include <QVarLengthArray>

#include <array>
#include <cstring>

namespace charts {

namespace {

// Latin-1 characters as a case-insensitive search compares them.
const std::array<char16_t, 256>& latin1Folds()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[static_cast<size_t>(c)] = QChar(c).toCaseFolded().unicode();
        return t;
    }();
    return table;
}

quint64 nextState()
{
    static quint64 last = 0;
    return ++last;
}

// A text copied into a string that keeps its room from one copy to the next.
void copyInto(QString& to, QStringView from)
{
    to.resize(from.size());
    if (!from.isEmpty()) std::memcpy(to.data(), from.data(), sizeof(QChar) * from.size());
}

} // namespace

HistoryReader::HistoryReader(QString k, QString start)
    : key(std::move(k)), startDate(std::move(start)), keyMatcher(key, Qt::CaseInsensitive),
      started(startDate.isEmpty()), readState(nextState())
{
    s.scaleLow = 999999;
    s.scaleHigh = 0;
    keyLatin1 = !key.isEmpty();
    for (const QChar c : key) {
        if (c.unicode() > 0xff) {
            keyLatin1 = false;
            break;
        }
        foldedKey.push_back(latin1Folds()[c.unicode()]);
    }
}

void HistoryReader::read(const platform::LineRef&, QStringView line)
{
    using namespace quotes::historyRecord;
    readState = nextState();
    if (line.startsWith(dateMark)) {
        copyInto(lastDate, line.sliced(1));
        haveDate = true;
        if (fileFirstDate.isEmpty()) fileFirstDate = lastDate;
    }
    if (!started && (startDate == fileFirstDate || startDate == lastDate)) started = true;
    if (!started || !holdsKey(line)) return;
    if (s.dateStarts.empty() || s.date(static_cast<int>(s.dateStarts.size()) - 1) != lastDate) {
        s.dateStarts.push_back(static_cast<int>(s.dateText.size()));
        s.dateText += lastDate;
    }
    s.listed.push_back(HistorySeries::Listed{static_cast<int>(s.dateStarts.size()) - 1,
                                             PackShortText(quotes::cutView(line, listedPrice))});
    if (s.recordsTaken == 0) s.firstDate = haveDate ? lastDate : QString();
    ++s.recordsTaken;
    // The price field, its decimal comma a point (the reading skips the blanks around it).
    const QStringView field = line.size() >= priceFirst ? line.sliced(priceFirst - 1) : QStringView();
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

bool HistoryReader::holdsKey(QStringView line) const
{
    if (key.isEmpty()) return true;
    // Every line of a long history is looked at: a record mostly begins with the key (its
    // name), compared here through a table; else the key's search, prepared once.
    if (keyLatin1 && line.size() >= key.size()) {
        const auto& folds = latin1Folds();
        qsizetype i = 0;
        for (; i < key.size(); ++i) {
            const char16_t c = line[i].unicode();
            if (c > 0xff || folds[c] != foldedKey[static_cast<size_t>(i)]) break;
        }
        if (i == key.size()) return true;
    }
    return keyMatcher.indexIn(line) >= 0;
}

HistorySeries HistoryReader::finish() const
{
    HistorySeries out = s;
    if (haveDate) out.lastDate = lastDate;
    if (!startDate.isEmpty()) out.firstDate = startDate;
    if (out.recordsTaken > 0) out.heading = historyListingHeading(key);
    return out;
}

} // namespace charts
