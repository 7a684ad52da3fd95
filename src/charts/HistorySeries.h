#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace charts {

// The daily prices of one security read from the history file.
struct HistorySeries {
    std::vector<double> prices; // prices of 0 or less are left out
    int recordsTaken = 0;       // records listed, priced or not
    QString firstDate;          // "dd/mm/yyyy": of the first record taken, or the chosen start
    QString lastDate;           // the last date line read
    double scaleLow = 0;
    double scaleHigh = 0;
    QString listing;     // " Storico di " + key, the column heading, one line per record
    QString readoutText; // the listing without its two heading lines

    int pointCount() const { return static_cast<int>(prices.size()); }
    bool operator==(const HistorySeries&) const = default;
};

// Scans the lines of the history file that carry a date or the key, in file order. With a
// start date the scan starts at the date line that carries it; without, at once.
HistorySeries ReadHistorySeries(const QStringList& lines, const QString& key,
                                const QString& startDate);

// The listing before any record: title and column heading.
QString historyListingHeading(const QString& key);

} // namespace charts
