#pragma once

#include "HistorySeries.h"

#include <platform/LineSource.h>

namespace charts {

// Reads the date lines and the records of one security from the history file, one line after
// the other; what it made of them can be kept and taken up again when more lines arrive.
class HistoryReader {
public:
    HistoryReader(QString key = QString(), QString startDate = QString());

    void read(const platform::LineRef& place, const QString& line);
    HistorySeries finish() const;

private:
    QString key;
    QString startDate;
    HistorySeries s;
    QString fileFirstDate;
    bool started;
};

} // namespace charts
