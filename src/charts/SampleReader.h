#pragma once

#include "SampleSeries.h"

#include <optional>

namespace charts {

// Reads the records of one security one after the other. What it made of the records read so
// far can be kept and taken up again when more records arrive: a day's series is then read
// once, not once per redraw.
class SampleReader {
public:
    explicit SampleReader(int dataMode = 0) : mode(dataMode) {}

    void read(const QString& record);
    // The series, the slot's scale and its title after the records read so far.
    void finish(quotes::ChartSlot& slot, SampleSeries& series) const;
    // lastSampleTime as it stood once record k (from 0) had been read.
    QString lastSampleTimeAfter(qsizetype k) const;

private:
    int mode;
    SampleSeries s;
    double runningMax = 0;
    double runningMin = 999999;
    double lastLow = 0;
    double lastHigh = 0;
    std::optional<QString> title;
    std::vector<QString> sampleTimes;
    std::vector<int> samplesAfter; // per record read: samples up to it
};

} // namespace charts
