#pragma once

#include <QString>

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
    // The listing: its heading (empty: no listing at all), then one line per record taken,
    // made from the date of its block and its listed price, kept packed.
    QString heading;
    // The dates of the blocks that records were taken from, one after the other in one text.
    QString dateText;
    std::vector<int> dateStarts; // where each begins in it
    struct Listed {
        int date; // in `dateStarts`
        quint64 price;
        bool operator==(const Listed&) const = default;
    };
    std::vector<Listed> listed;

    int pointCount() const { return static_cast<int>(prices.size()); }
    // Date d (from 0) of the blocks records were taken from.
    QStringView date(int d) const
    {
        const auto at = static_cast<size_t>(d);
        const int end = at + 1 < dateStarts.size() ? dateStarts[at + 1]
                                                   : static_cast<int>(dateText.size());
        return QStringView(dateText).sliced(dateStarts[at], end - dateStarts[at]);
    }
    // " Storico di " + key, the column heading, one line per record taken.
    QString listing() const;
    // The listing without its two heading lines: every line 19 characters and CR LF.
    QString readoutText() const;
    // Line k (from 1) of the readout text, without its CR LF; empty beyond the last.
    QString readoutLine(qsizetype k) const;
    bool operator==(const HistorySeries&) const = default;
};

// The listing before any record: title and column heading.
QString historyListingHeading(const QString& key);

} // namespace charts
