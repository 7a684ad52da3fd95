/*
 * Lays out one security's quote on two adjacent rows of a subpage, in a day and a closing version.
 * Names go in as two parts, the form splitName() produces, and missing figures become a dash so
 * that their column is not left blank.
 */
#include "SecurityEntry.h"

namespace teletext {

void splitName(const QString& fullName, QString& part1, QString& part2)
{
    const QString name = fullName.simplified();
    if (name.size() <= 7) {
        part1 = name;
        part2.clear();
        return;
    }
    // Prefer a cut at a blank within the first 8 characters.
    const qsizetype blank = name.lastIndexOf(u' ', 7);
    // "ALPHA BETA" has its blank at 5 and gives "ALPHA" and "BETA"; simplified() removed leading
    // blanks, so only "not found" fails the test.
    if (blank > 0) {
        part1 = name.left(blank);
        part2 = name.mid(blank + 1).left(8);
        return;
    }
    // Otherwise hyphenate: the reader joins "ABCDEFG-" and the rest without a blank.
    part1 = name.left(7) + u'-';
    // "NORDWERKE AG" has its blank at 9, too late, and becomes "NORDWER-" and "KE AG".
    part2 = name.mid(7).left(8);
}

namespace {
QString value(const QString& v)
{
    return v.isEmpty() ? QStringLiteral("-") : v;
}
} // namespace

void putDayEntry(Subpage& p, int row, const SecurityQuote& q)
{
    p.clearRow(row);
    p.clearRow(row + 1);
    p.put(row, 1, q.namePart1.left(9));
    p.putRight(row, 19, 8, value(q.change));
    p.putRight(row, 26, 7, value(q.last));
    // A missing time leaves its place blank instead of showing a dash.
    if (!q.time.isEmpty()) p.put(row, 29, q.time.left(5));
    p.putRight(row, 40, 7, value(q.open));
    p.put(row + 1, 2, q.namePart2.left(8));
    p.putRight(row + 1, 19, 7, value(q.low));
    p.putRight(row + 1, 26, 7, value(q.high));
    p.putRight(row + 1, 33, 7, value(q.official));
    p.putRight(row + 1, 40, 7, value(q.reference));
}

// Like the day entry it overwrites `row` and `row + 1`, so entries must start at least two rows
// apart.
void putClosingEntry(Subpage& p, int row, const SecurityQuote& q)
{
    p.clearRow(row);
    p.clearRow(row + 1);
    p.put(row, 1, q.namePart1.left(9));
    p.putRight(row, 18, 7, value(q.closingReference));
    p.putRight(row, 25, 6, value(q.change));
    p.putRight(row, 32, 6, value(q.open));
    p.putRight(row, 40, 7, value(q.high));
    p.put(row + 1, 2, q.namePart2.left(8));
    p.putRight(row + 1, 18, 7, value(q.previousReference));
    p.putRight(row + 1, 25, 6, value(q.volume));
    p.putRight(row + 1, 32, 6, value(q.official));
    p.putRight(row + 1, 40, 7, value(q.low));
}

} // namespace teletext
