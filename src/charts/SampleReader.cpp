#include "SampleReader.h"

namespace charts {

void SampleReader::read(const QString& record)
{
    static const QString recordEnd = QStringLiteral("\r\n");
    if (s.sampleText.size() < sampleTextCap) {
        s.sampleText += record;
        s.sampleText += recordEnd;
    }
    QString pointRecord = record;
    pointRecord.replace(u',', u'.');
    const ChartRecord r = ReadChartRecord(pointRecord);
    if (!(r.price > 0)) return;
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
