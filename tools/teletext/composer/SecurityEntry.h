#pragma once

#include "Subpage.h"

#include <QString>

namespace teletext {

// One security as an exchange page shows it, every value as the page prints it
// (decimal comma, "-" for a missing value). Names are split over the two rows.
struct SecurityQuote {
    QString namePart1; // row 1, columns 1..9
    QString namePart2; // row 2, columns 2..9
    // Day layout.
    QString change;    // row 1, columns 12..19
    QString last;      // row 1, columns 20..26
    QString time;      // row 1, columns 29..33: "hh:mm", or empty before the first trade
    QString open;      // row 1, columns 34..40 (the pre-opening price before the first trade)
    QString low;       // row 2, columns 13..19
    QString high;      // row 2, columns 20..26
    QString official;  // row 2, columns 27..33
    QString reference; // row 2, columns 34..40
    // Closing layout.
    QString closingReference;  // today's reference price, "-" until published
    QString volume;            // thousands
    QString previousReference; // the previous market day's reference price
};

// Splits a full name into the two parts a page shows: a first part of at most 7 characters
// (so the reader joins the parts with a blank) or a hyphenated cut, and a second part of at
// most 8 characters.
void splitName(const QString& fullName, QString& part1, QString& part2);

// Writes the two rows of a security, starting at `row`, in the day layout.
void putDayEntry(Subpage& page, int row, const SecurityQuote& q);
// The same in the closing layout.
void putClosingEntry(Subpage& page, int row, const SecurityQuote& q);

} // namespace teletext
