#pragma once

#include <quotes/CaptureTargets.h>

#include <QString>
#include <QStringList>

#include <vector>

namespace charts {

// The samples of the chart being drawn, read from the day's tick records of its security.
struct SampleSeries {
    std::vector<double> samplePrices;
    std::vector<double> sampleLows;  // normal mode only
    std::vector<double> sampleHighs; // normal mode only
    int sampleCount = 0;
    QString firstSampleTime; // "hh:mm"
    QString lastSampleTime;
    QString sampleText; // the records as read, each followed by CR LF, up to the cap

    bool operator==(const SampleSeries&) const = default;
};

// sampleText stops growing once it holds this many characters.
constexpr int sampleTextCap = 29500;

// Fills the series from the records of one security, in file order, and refreshes the slot's
// scale and title. `dataMode` 1 reads pre-opening records, which carry no minimum and maximum.
// `onRecord` gets every record of the security as it is read, priced or not, after the series
// took it in: `onRecord(record)`, with the series' lastSampleTime as it then stands.
template <typename OnSample>
void ReadChartSamples(const QStringList& records, int dataMode, quotes::ChartSlot& slot,
                      SampleSeries& series, OnSample&& onRecord);
void ReadChartSamples(const QStringList& records, int dataMode, quotes::ChartSlot& slot,
                      SampleSeries& series);

// What one record gives, the record's commas already turned into points.
struct ChartRecord {
    double price;
    double low;
    double high;
    QString time;
    QString title;
};
ChartRecord ReadChartRecord(const QString& pointRecord);

template <typename OnSample>
void ReadChartSamples(const QStringList& records, int dataMode, quotes::ChartSlot& slot,
                      SampleSeries& series, OnSample&& onRecord)
{
    series = SampleSeries();
    slot.scaleLow = 0;
    slot.scaleHigh = 0;
    double runningMax = 0;
    double runningMin = 999999;
    static const QString recordEnd = QStringLiteral("\r\n");
    for (const QString& record : records) {
        if (series.sampleText.size() < sampleTextCap) {
            series.sampleText += record;
            series.sampleText += recordEnd;
        }
        QString pointRecord = record;
        pointRecord.replace(u',', u'.');
        const ChartRecord r = ReadChartRecord(pointRecord);
        if (!(r.price > 0)) {
            onRecord(record);
            continue;
        }
        series.samplePrices.push_back(r.price);
        if (r.price > runningMax) runningMax = r.price;
        if (r.price < runningMin) runningMin = r.price;
        if (dataMode == 0) {
            series.sampleLows.push_back(r.low);
            series.sampleHighs.push_back(r.high);
            slot.scaleLow = r.low;
            slot.scaleHigh = r.high;
        }
        slot.titleText = r.title;
        series.lastSampleTime = r.time;
        if (series.firstSampleTime.isEmpty()) series.firstSampleTime = r.time;
        onRecord(record);
    }
    series.sampleCount = static_cast<int>(series.samplePrices.size());
    if (slot.scaleLow == 0) {
        slot.scaleLow = runningMin;
        slot.scaleHigh = runningMax;
    }
}

} // namespace charts
