#pragma once

#include "SampleSeries.h"

#include <optional>

namespace charts {

// Reads the records of one security one after the other. What it made of the records read so
// far can be kept and taken up again when more records arrive: a day's series is then read
// once, not once per redraw. It keeps numbers and the places of the records, not their text.
class SampleReader {
public:
    explicit SampleReader(int dataMode = 0) : mode(dataMode) {}

    void read(const platform::LineRef& place, QStringView record);
    // The series, the slot's scale and its title after the records read so far.
    void finish(quotes::ChartSlot& slot, SampleSeries& series) const;
    // The same with the series handed over instead of copied: a long day's series is read
    // again every cycle. Until it comes back (takeBack) the reader holds no series and must
    // read nothing; a reader that reads no more need not get it back.
    void lend(quotes::ChartSlot& slot, SampleSeries& series);
    // The series lent, back as it was handed over.
    void takeBack(SampleSeries& series);
    // lastSampleTime as it stood once record k (from 0) had been read.
    QString lastSampleTimeAfter(qsizetype k) const;
    // Where every record read lies, in the order read.
    const std::vector<platform::LineRef>& records() const { return places; }

private:
    // The slot's scale and title, and the series' count and times, after the records read.
    void describe(quotes::ChartSlot& slot, SampleSeries& series) const;

    int mode;
    SampleSeries s;
    qint64 tableLength = 0; // characters of the samples table so far
    double runningMax = 0;
    double runningMin = 999999;
    double lastLow = 0;
    double lastHigh = 0;
    bool titled = false; // a priced record was read
    QString title;
    quint64 firstTime = 0;            // packed: the first priced record's "hh:mm" that has one
    quint64 lastTime = 0;             // packed: the last priced record's
    std::vector<quint64> sampleTimes; // packed "hh:mm" of each sample
    std::vector<int> samplesAfter;    // per record read: samples up to it
    std::vector<platform::LineRef> places;
    bool lent = false;
};

} // namespace charts
