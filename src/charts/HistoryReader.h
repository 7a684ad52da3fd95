#pragma once

#include "HistorySeries.h"

#include <platform/LineSource.h>

#include <QStringMatcher>

namespace charts {

// Reads the date lines and the records of one security from the history file, one line after
// the other; what it made of them can be kept and taken up again when more lines arrive.
class HistoryReader {
public:
    HistoryReader(QString key = QString(), QString startDate = QString());

    void read(const platform::LineRef& place, const QString& line);
    HistorySeries finish() const;

private:
    bool holdsKey(const QString& line) const;

    QString key;
    QString startDate;
    QStringMatcher keyMatcher;
    HistorySeries s;
    QString dateLine; // the last date line read
    QString fileFirstDate;
    bool started;
};

} // namespace charts
