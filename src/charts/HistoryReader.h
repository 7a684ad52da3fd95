#pragma once

#include "HistorySeries.h"

#include <platform/LineSource.h>

#include <QStringMatcher>

#include <vector>

namespace charts {

// Reads the date lines and the records of one security from the history file, one line after
// the other; what it made of them can be kept and taken up again when more lines arrive.
class HistoryReader {
public:
    HistoryReader(QString key = QString(), QString startDate = QString());

    void read(const platform::LineRef& place, QStringView line);
    HistorySeries finish() const;
    // Tells what was read: no other reader that read other lines has the same, and finish()
    // gives the same for the same state. Never 0.
    quint64 state() const { return readState; }

private:
    bool holdsKey(QStringView line) const;

    QString key;
    QString startDate;
    QStringMatcher keyMatcher;
    bool keyLatin1 = false;
    std::vector<char16_t> foldedKey; // the key as the comparison sees it, when Latin-1
    HistorySeries s;
    QString lastDate; // of the last date line read
    bool haveDate = false;
    QString fileFirstDate;
    bool started;
    quint64 readState;
};

} // namespace charts
