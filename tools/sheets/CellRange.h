#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace sheets {

// A rectangle of cells, 1-based and inclusive, in the row-column notation the feeds use:
// "r1:r260c1:c9" (rows 1..260, columns 1..9) or "r5c2:c5" (row 5, columns 2..5).
struct CellRange {
    int firstRow = 1;
    int lastRow = 1;
    int firstColumn = 1;
    int lastColumn = 1;

    int rowCount() const { return lastRow - firstRow + 1; }
    int columnCount() const { return lastColumn - firstColumn + 1; }
    qint64 cellCount() const { return qint64(rowCount()) * columnCount(); }
    bool operator==(const CellRange&) const = default;
};

// The size of a worksheet in the workbook format.
constexpr int maxRow = 1048576;
constexpr int maxColumn = 16384;

// nullopt for anything that is not a range inside the worksheet: a missing half, a number
// out of bounds or with leading "+", a first row or column after the last one, or anything
// left over. Letters are read in either case; blanks are not allowed.
std::optional<CellRange> parseCellRange(QStringView item);

// "r1:r2c3:c4", or "r1c3:c4" for a single row.
QString rangeText(const CellRange& range);

} // namespace sheets
