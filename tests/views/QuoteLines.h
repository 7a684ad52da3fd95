/*
 * Builds a fixed-column quote line from its text fields, so that tests feed the grid and the mover
 * lists lines of one shape.
 */
#pragma once

#include <quotes/QuoteText.h>

#include <QString>

// A priced day-layout line built field by field.
inline QString pricedLine(const QString& name, const QString& change, const QString& last,
                          const QString& time, const QString& low = QStringLiteral("1,100"),
                          const QString& high = QStringLiteral("1,300"),
                          const QString& reference = QStringLiteral("1,190"),
                          const QString& open = QStringLiteral("1,150"))
{
    using quotes::padRight;
    using quotes::rightAligned;
    // With a five-character time, counting from 0, the name starts at 1, the change ends at 26,
    // the last price at 33, and the time fills 36 to 40.
    return QStringLiteral(" ") + padRight(name, 16) + QStringLiteral("  ") +
           rightAligned(change, 8) + rightAligned(last, 7) + QStringLiteral("  ") + time +
           rightAligned(open, 7) + QStringLiteral(" ") + rightAligned(low, 7) +
           rightAligned(high, 7) + rightAligned(QStringLiteral("1,210"), 7) +
           rightAligned(reference, 7);
}
