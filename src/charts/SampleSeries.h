#pragma once

#include <platform/LineSource.h>
#include <quotes/CaptureTargets.h>

#include <QString>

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
    // Where the first records lie in the tick file, priced or not, in file order: those whose
    // text, each followed by CR LF, makes the samples table, up to its cap. The table and the
    // readout read their texts from the file.
    std::vector<platform::LineRef> tableRecords;

    bool operator==(const SampleSeries&) const = default;
};

// The samples table stops growing once its text holds this many characters.
constexpr int sampleTextCap = 29500;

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
