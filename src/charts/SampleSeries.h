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

} // namespace charts
