/*
 * Reads and writes cell ranges in row-column notation. A single position moves through the text
 * from left to right: readSpan reads the rows, then the columns, and calls readIndex once or twice
 * for each. Every step refuses by returning early, and the text must be used up at the end.
 */
#include "CellRange.h"

namespace sheets {

namespace {

// Reads "<letter><digits>" at `pos`; at most 7 digits, so no overflow is possible.
std::optional<int> readIndex(QStringView text, qsizetype& pos, QChar letter, int limit)
{
    if (pos >= text.size() || text.at(pos).toLower() != letter) return std::nullopt;
    ++pos;
    const qsizetype start = pos;
    int value = 0;
    while (pos < text.size() && text.at(pos) >= u'0' && text.at(pos) <= u'9') {
        // An eighth digit refuses the whole index. Leading zeros count as digits too, so "r007" is
        // read as 7.
        if (pos - start >= 7) return std::nullopt;
        value = value * 10 + (text.at(pos).unicode() - u'0');
        ++pos;
    }
    // Refuses a letter without digits, zero, and anything beyond the sheet.
    if (pos == start || value < 1 || value > limit) return std::nullopt;
    return value;
}

// "<letter>a" or "<letter>a:<letter>b".
bool readSpan(QStringView text, qsizetype& pos, QChar letter, int limit, int& first, int& last)
{
    const std::optional<int> a = readIndex(text, pos, letter, limit);
    if (!a) return false;
    // A single index stands for both ends: "r5" gives rows 5 to 5.
    first = last = *a;
    // The colon is taken only when the same letter follows. In "r5:c2" it is left in place, and
    // the column step then fails on it.
    if (pos < text.size() && text.at(pos) == u':' && pos + 1 < text.size() &&
        text.at(pos + 1).toLower() == letter) {
        ++pos;
        const std::optional<int> b = readIndex(text, pos, letter, limit);
        if (!b) return false;
        last = *b;
    }
    return first <= last;
}

} // namespace

std::optional<CellRange> parseCellRange(QStringView item)
{
    CellRange r;
    qsizetype pos = 0;
    // Rows must come first, so "c1r1" is refused.
    if (!readSpan(item, pos, u'r', maxRow, r.firstRow, r.lastRow)) return std::nullopt;
    if (!readSpan(item, pos, u'c', maxColumn, r.firstColumn, r.lastColumn)) return std::nullopt;
    if (pos != item.size()) return std::nullopt;
    return r;
}

// A single row is shortened but columns are always written as a pair: row 1, column 3 gives
// "r1c3:c3", which parseCellRange reads back as the same range.
QString rangeText(const CellRange& r)
{
    QString rows = QStringLiteral("r") + QString::number(r.firstRow);
    if (r.lastRow != r.firstRow) rows += QStringLiteral(":r") + QString::number(r.lastRow);
    return rows + QStringLiteral("c") + QString::number(r.firstColumn) + QStringLiteral(":c") +
           QString::number(r.lastColumn);
}

} // namespace sheets
