#include "SpecialPages.h"

#include <platform/TextForms.h>

#include <cmath>

namespace quotes {

namespace {

// The index page's rows carry the change, the last value and the day's range; the foreign
// page's rows a price, a change and a time; the futures page's entries two full rows. Each
// map below lists, in line order, where every piece of the 77-character line comes from.

// Columns a..b of row `row` (1 or 2) of an entry, blank-padded to their full width so a
// truncated entry still gives a line of full length.
QString rowPart(QStringView entry, int row, int a, int b)
{
    const int base = (row - 1) * entry::secondRow;
    return printable(padRight(cut(entry, base + a, base + b), b - a + 1));
}

QString blanks(int n)
{
    return QString(n, u' ');
}

QString linePart(const QString& line, int a, int b)
{
    return padRight(cut(line, a, b), b - a + 1);
}

// A line written piece by piece into one buffer: the same pieces as rowPart, linePart and
// blanks give, without a text of its own for each.
class LineWriter {
public:
    explicit LineWriter(QStringView entry) : e(entry) { out.reserve(line::length + 8); }
    // rowPart(entry, row, a, b)
    LineWriter& row(int row, int a, int b)
    {
        const int base = (row - 1) * entry::secondRow;
        const QStringView part = cutView(e, base + a, base + b);
        for (QChar c : part)
            out.append(isControl(c) ? QChar(u' ') : c);
        return blanks(b - a + 1 - static_cast<int>(part.size()));
    }
    // linePart(line, a, b)
    LineWriter& of(QStringView line, int a, int b)
    {
        const QStringView part = cutView(line, a, b);
        out.append(part);
        return blanks(b - a + 1 - static_cast<int>(part.size()));
    }
    LineWriter& blanks(int n)
    {
        if (n > 0) out.resize(out.size() + n, u' ');
        return *this;
    }
    LineWriter& text(QStringView t)
    {
        out.append(t);
        return *this;
    }
    QString take() { return std::move(out); }

private:
    QStringView e;
    QString out;
};

constexpr int foreignTimeColon = 38; // a foreign-page row with a time has ":" here
constexpr int priceWidth = 6;        // the foreign price as the line carries it

QString indexDayLine(QStringView e, const QString& clock)
{
    const QString r = ComputedReference(rowPart(e, 1, 19, 25), rowPart(e, 1, 10, 15));
    return LineWriter(e)
        .row(1, 1, 9)
        .blanks(12)
        .row(1, 10, 15)
        .row(1, 19, 19)
        .row(1, 20, 25)
        .blanks(1)
        .text(clock)
        .text(missingValue)
        .blanks(1)
        .row(1, 26, 32)
        .row(1, 33, 39)
        .text(r)
        .text(r)
        .take();
}

QString indexClosingLine(QStringView e, const QString& d)
{
    const QString r = ComputedReference(rowPart(e, 1, 19, 25), rowPart(e, 1, 10, 15));
    return LineWriter(e)
        .of(d, 1, 18)
        .row(1, 18, 25)
        .blanks(1)
        .row(1, 10, 15)
        .text(u"      -  ")
        .row(1, 34, 39)
        .text(r)
        .text(missingValue)
        .text(r)
        .blanks(1)
        .row(1, 26, 32)
        .take();
}

// The foreign price: trimmed, at most six characters, a trailing point dropped.
QString foreignPrice(QStringView e)
{
    QString t = trimBlanks(rowPart(e, 1, 18, 26));
    if (t.size() > priceWidth) t = t.left(priceWidth);
    if (t.endsWith(u'.')) t = t.left(priceWidth - 1);
    return rightAligned(t, priceWidth);
}

QString foreignDayLine(QStringView e)
{
    const QString r = ComputedReference(rowPart(e, 1, 18, 26), rowPart(e, 1, 27, 33));
    return LineWriter(e)
        .row(1, 1, 9)
        .row(1, 10, 17)
        .blanks(3)
        .row(1, 27, 27)
        .row(1, 28, 33)
        .blanks(1)
        .text(foreignPrice(e))
        .blanks(2)
        .row(1, 36, 40)
        .text(missingValue)
        .blanks(1)
        .text(missingValue)
        .text(missingValue)
        .text(r)
        .text(r)
        .take();
}

QString foreignClosingLine(const QString& d)
{
    const QString r = linePart(d, line::referencePrice.first, line::referencePrice.last);
    return LineWriter(d)
        .of(d, 1, 18)
        .blanks(1)
        .of(d, 28, 34)
        .of(d, 21, 27)
        .text(u"      -       -")
        .text(r)
        .text(missingValue)
        .text(r)
        .blanks(1)
        .text(missingValue)
        .take();
}

QString futuresDayLine(QStringView e)
{
    return LineWriter(e)
        .row(1, 1, 9)
        .row(1, 10, 11)
        .blanks(9)
        .row(1, 20, 20)
        .row(1, 21, 26)
        .row(1, 27, 27)
        .row(1, 12, 17)
        .row(2, 20, 20)
        .row(2, 21, 26)
        .blanks(1)
        .row(2, 27, 32)
        .row(2, 33, 33)
        .row(1, 34, 40)
        .row(2, 34, 40)
        .row(1, 27, 33)
        .row(1, 27, 33)
        .take();
}

QString futuresClosingLine(QStringView e)
{
    return LineWriter(e)
        .row(1, 1, 11)
        .blanks(9)
        .row(1, 12, 17)
        .row(1, 20, 26)
        .row(2, 27, 33)
        .blanks(1)
        .row(1, 34, 40)
        .row(1, 11, 17)
        .row(1, 27, 33)
        .text(missingValue)
        .blanks(1)
        .row(1, 34, 40)
        .take();
}

} // namespace

bool IsSpecialSlot(int slot)
{
    return slot == slots::index || slot == slots::foreign || slot == slots::futures;
}

KeptRows KeptRowsFor(int slot, bool closingLayout)
{
    if (slot >= slots::firstSingle && slot <= slots::lastSingle)
        return {block::singleStart, block::singleLength, page::entryLength, false, false};
    if (slot >= slots::firstMulti && slot <= slots::lastMulti) {
        if (closingLayout)
            return {block::multiClosingStart, block::multiClosingLength, page::entryLength, false,
                    false};
        return {block::multiDayStart, block::multiDayLength, page::entryLength, false, false};
    }
    if (slot == slots::index)
        return {block::indexStart, block::indexLength, page::entryLength, true, false};
    if (slot == slots::foreign)
        return {block::foreignStart, block::foreignLength, block::foreignEntryLength, false, false};
    if (slot == slots::futures)
        return {block::futuresStart, block::futuresLength, page::entryLength, true, true};
    return {};
}

int SubpageCount(QStringView slotText)
{
    return static_cast<int>(slotText.size() / page::subpageLength);
}

QString KeptBlock(int slot, bool closingLayout, QStringView slotText, int subpage)
{
    return KeptBlockView(slot, closingLayout, slotText, subpage).toString();
}

QStringView KeptBlockView(int slot, bool closingLayout, QStringView slotText, int subpage)
{
    const KeptRows rows = KeptRowsFor(slot, closingLayout);
    const int whole = SubpageCount(slotText);
    if (rows.length <= 0 || subpage < 1 || subpage > whole) return {};
    if (rows.readOnce && subpage > 1) return {};
    const qsizetype start =
        rows.fromSlotText
            ? rows.start - 1
            : static_cast<qsizetype>(subpage - 1) * page::subpageLength + rows.start - 1;
    // Only what lies inside the whole subpages is cut.
    const qsizetype end = static_cast<qsizetype>(whole) * page::subpageLength;
    if (start >= end) return {};
    return slotText.mid(start, std::min<qsizetype>(rows.length, end - start));
}

AlignColumns AlignColumnsFor(bool closingLayout)
{
    return closingLayout ? closingAlignColumns : dayAlignColumns;
}

bool ShowsClosingLayout(QStringView slot1Text)
{
    return slot1Text.contains(closingMark);
}

QString DayHeading()
{
    return QStringLiteral(
        " Nome                 Var%  Ultimo  Ora   Apert.    Min    Max   Uff.  Rifer.");
}

QString ClosingHeading(const QString& slot7Text)
{
    using namespace closingHeading;
    auto rowColumns = [&](int row, Field f) {
        const int base = page::position(1, row, 0);
        return printable(padRight(cut(slot7Text, base + f.first, base + f.last), f.width()));
    };
    return QStringLiteral(" Nome     ") + rowColumns(firstRow, firstRowColumns) +
           rowColumns(secondRow, secondRowColumns);
}

QString ComputedReference(QStringView v, QStringView p)
{
    constexpr int width = line::referencePrice.width();
    // The widest whole number that fits in the field with its sign or leading blank.
    constexpr double widest = 999999.0;
    const double divisor = 100.0 + NumericValue(p);
    if (divisor == 0.0) return missingValue;
    const double r = std::trunc(100.0 * NumericValue(v) / divisor);
    if (!std::isfinite(r) || std::fabs(r) > widest) return missingValue;
    return rightAligned(platform::numberText(static_cast<qint64>(r)), width);
}

QString BuildSpecialLine(int slot, QStringView entry, bool closingLayout, const QString& pageClock)
{
    const QString clock = printable(rightAligned(pageClock, line::quoteTime.width()));
    if (slot == slots::index) {
        const QString d = indexDayLine(entry, clock);
        return closingLayout ? indexClosingLine(entry, d) : d;
    }
    if (slot == slots::foreign) {
        // A row without a time is a title or an empty row: a blank entry.
        if (charAt(entry, foreignTimeColon) != u':') return blanks(7);
        const QString d = foreignDayLine(entry);
        return replaceFirst(closingLayout ? foreignClosingLine(d) : d, u'+', u' ');
    }
    if (slot == slots::futures)
        return closingLayout ? futuresClosingLine(entry) : futuresDayLine(entry);
    return {};
}

} // namespace quotes
