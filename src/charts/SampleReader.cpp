#include "SampleReader.h"

#include "ShortText.h"

#include <quotes/QuoteLine.h>
#include <quotes/QuoteText.h>

#include <QVarLengthArray>

#include <algorithm>

namespace charts {

namespace {

// A record's characters with its decimal commas turned into points, kept on the stack: a
// long day reads every record of a security, and a copy on the heap for each would cost more
// than the reading.
class PointRecord {
public:
    explicit PointRecord(QStringView record) : chars(record.size())
    {
        for (qsizetype i = 0; i < record.size(); ++i) {
            const char16_t c = record[i].unicode();
            chars[i] = c == u',' ? u'.' : c;
        }
    }
    QStringView view() const { return {chars.constData(), chars.size()}; }

private:
    QVarLengthArray<char16_t, 96> chars;
};

// The number of a field, its blanks around it trimmed, as ReadChartRecord reads it.
double fieldNumber(QStringView record, quotes::Field f)
{
    QStringView v = quotes::cutView(record, f);
    while (!v.isEmpty() && v.front() == u' ')
        v = v.sliced(1);
    while (!v.isEmpty() && v.back() == u' ')
        v.chop(1);
    return quotes::NumericValue(v);
}

QString unpackedTime(quint64 packed)
{
    return packed >> 56 ? UnpackShortText(packed) : QString();
}

} // namespace

void SampleReader::read(const platform::LineRef& place, QStringView record)
{
    namespace field = quotes::chartRecord;
    Q_ASSERT(!lent);
    places.push_back(place);
    if (tableLength < sampleTextCap) {
        tableLength += record.size() + 2; // and its CR LF
        s.tableRecords.push_back(place);
    }
    const PointRecord pointRecord(record);
    const QStringView r = pointRecord.view();
    const double price = fieldNumber(r, field::price);
    if (!(price > 0)) {
        samplesAfter.push_back(static_cast<int>(sampleTimes.size()));
        return;
    }
    const quint64 time = PackShortText(quotes::cutView(r, field::time));
    sampleTimes.push_back(time);
    samplesAfter.push_back(static_cast<int>(sampleTimes.size()));
    s.samplePrices.push_back(price);
    if (price > runningMax) runningMax = price;
    if (price < runningMin) runningMin = price;
    if (mode == 0) {
        lastLow = fieldNumber(r, field::low);
        lastHigh = fieldNumber(r, field::high);
        s.sampleLows.push_back(lastLow);
        s.sampleHighs.push_back(lastHigh);
    }
    // The title of the last priced record, copied into the room of the one before.
    const QStringView t = quotes::cutView(r, field::title);
    title.resize(t.size() + 2);
    QChar* into = title.data();
    into[0] = into[1] = u' ';
    std::copy(t.begin(), t.end(), into + 2);
    titled = true;
    lastTime = time;
    if (!(firstTime >> 56)) firstTime = time;
}

QString SampleReader::lastSampleTimeAfter(qsizetype k) const
{
    if (k < 0 || k >= static_cast<qsizetype>(samplesAfter.size())) return unpackedTime(lastTime);
    const int n = samplesAfter[static_cast<size_t>(k)];
    return n > 0 ? UnpackShortText(sampleTimes[static_cast<size_t>(n - 1)]) : QString();
}

void SampleReader::finish(quotes::ChartSlot& slot, SampleSeries& series) const
{
    Q_ASSERT(!lent);
    series = s;
    describe(slot, series);
}

void SampleReader::lend(quotes::ChartSlot& slot, SampleSeries& series)
{
    Q_ASSERT(!lent);
    series = std::move(s);
    lent = true;
    describe(slot, series);
}

void SampleReader::takeBack(SampleSeries& series)
{
    Q_ASSERT(lent);
    s = std::move(series);
    // What describe added is not the reader's.
    s.sampleCount = 0;
    s.firstSampleTime = QString();
    s.lastSampleTime = QString();
    series = SampleSeries();
    lent = false;
}

void SampleReader::describe(quotes::ChartSlot& slot, SampleSeries& series) const
{
    series.sampleCount = static_cast<int>(series.samplePrices.size());
    series.firstSampleTime = unpackedTime(firstTime);
    series.lastSampleTime = unpackedTime(lastTime);
    if (titled) slot.titleText = title;
    slot.scaleLow = lastLow;
    slot.scaleHigh = lastHigh;
    // Pre-opening records, or none: the scale spans the prices seen.
    if (slot.scaleLow == 0) {
        slot.scaleLow = runningMin;
        slot.scaleHigh = runningMax;
    }
}

} // namespace charts
