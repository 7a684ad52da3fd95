#include "SampleReader.h"

#include "ShortText.h"

namespace charts {

void SampleReader::read(const platform::LineRef& place, const QString& record)
{
    places.push_back(place);
    if (tableLength < sampleTextCap) {
        tableLength += record.size() + 2; // and its CR LF
        s.tableRecords.push_back(place);
    }
    QString pointRecord = record;
    pointRecord.replace(u',', u'.');
    const ChartRecord r = ReadChartRecord(pointRecord);
    if (!(r.price > 0)) {
        samplesAfter.push_back(static_cast<int>(sampleTimes.size()));
        return;
    }
    sampleTimes.push_back(PackShortText(r.time));
    samplesAfter.push_back(static_cast<int>(sampleTimes.size()));
    s.samplePrices.push_back(r.price);
    if (r.price > runningMax) runningMax = r.price;
    if (r.price < runningMin) runningMin = r.price;
    if (mode == 0) {
        s.sampleLows.push_back(r.low);
        s.sampleHighs.push_back(r.high);
        lastLow = r.low;
        lastHigh = r.high;
    }
    title = r.title;
    s.lastSampleTime = r.time;
    if (s.firstSampleTime.isEmpty()) s.firstSampleTime = r.time;
}

QString SampleReader::lastSampleTimeAfter(qsizetype k) const
{
    if (k < 0 || k >= static_cast<qsizetype>(samplesAfter.size())) return s.lastSampleTime;
    const int n = samplesAfter[static_cast<size_t>(k)];
    return n > 0 ? UnpackShortText(sampleTimes[static_cast<size_t>(n - 1)]) : QString();
}

void SampleReader::finish(quotes::ChartSlot& slot, SampleSeries& series) const
{
    series = s;
    series.sampleCount = static_cast<int>(s.samplePrices.size());
    if (title) slot.titleText = *title;
    slot.scaleLow = lastLow;
    slot.scaleHigh = lastHigh;
    // Pre-opening records, or none: the scale spans the prices seen.
    if (slot.scaleLow == 0) {
        slot.scaleLow = runningMin;
        slot.scaleHigh = runningMax;
    }
}

} // namespace charts
