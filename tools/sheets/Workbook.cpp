/*
 * Holds a worksheet as a sparse map of cells and turns blocks of text into cells and back. Changes
 * go through set(), which alone raises the dirty flag that the server uses to decide on saving.
 */
#include "Workbook.h"

#include "PokeBlock.h"

namespace sheets {

Cell Workbook::cell(int row, int column) const
{
    const auto it = cellMap.find({row, column});
    return it == cellMap.end() ? Cell() : it->second;
}

// Storing an empty value erases the cell, so the map holds no empty ones. A value equal to the
// present one leaves the workbook clean and causes no save.
void Workbook::set(int row, int column, Cell value)
{
    const auto it = cellMap.find({row, column});
    if (value.isEmpty()) {
        if (it == cellMap.end()) return;
        cellMap.erase(it);
    } else if (it != cellMap.end()) {
        if (it->second == value) return;
        it->second = std::move(value);
    } else {
        cellMap.emplace(Position{row, column}, std::move(value));
    }
    dirty = true;
}

int Workbook::poke(const CellRange& range, QStringView block)
{
    const QList<QStringList> rows = splitBlock(block, range.rowCount(), range.columnCount());
    int written = 0;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QStringList& fields = rows.at(r);
        for (qsizetype c = 0; c < fields.size(); ++c) {
            set(range.firstRow + int(r), range.firstColumn + int(c), cellFromField(fields.at(c)));
            ++written;
        }
    }
    return written;
}

QString Workbook::request(const CellRange& range) const
{
    QString text;
    for (int r = range.firstRow; r <= range.lastRow; ++r) {
        for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
            // The TAB precedes each column but the first: three columns give two TABs.
            if (c > range.firstColumn) text += u'\t';
            text += fieldFromCell(cell(r, c));
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}

} // namespace sheets
