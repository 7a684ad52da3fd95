/*
 * Converts between the text fields of a block and typed cells. A field is first checked against a
 * strict number form and only then converted, because the form decides what counts as a number and
 * the conversion decides whether it fits a double. Whatever fails either step stays a text.
 */
#include "Cell.h"

#include <QLocale>

#include <cmath>

namespace sheets {

namespace {

// Only ASCII digits count; QChar::isDigit would also accept those of other scripts.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The whole of `t` is a number in the form described in the header.
bool isNumberForm(QStringView t)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t.at(i) == u'-' || t.at(i) == u'+')) ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(t.at(i)))
        ++i, ++digits;
    if (i < n && t.at(i) == u'.') {
        ++i;
        while (i < n && isDigit(t.at(i)))
            ++i, ++digits;
    }
    // Digits are counted on both sides of the point together, so "5." and ".5" pass, while "." or
    // a lone sign fails.
    if (digits == 0) return false;
    if (i < n && (t.at(i) == u'e' || t.at(i) == u'E')) {
        ++i;
        if (i < n && (t.at(i) == u'-' || t.at(i) == u'+')) ++i;
        qsizetype expDigits = 0;
        while (i < n && isDigit(t.at(i)))
            ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    // Anything left over refuses the form: "12,5" stops at the comma.
    return i == n;
}

// Strips only the space character; tabs and other white space stay and make the field a text.
QStringView trimmedBlanks(QStringView t)
{
    qsizetype a = 0, b = t.size();
    while (a < b && t.at(a) == u' ')
        ++a;
    while (b > a && t.at(b - 1) == u' ')
        --b;
    return t.mid(a, b - a);
}

} // namespace

Cell cellFromField(QStringView field)
{
    Cell c;
    // Tested before trimming, so a field of blanks alone is a text and not an empty cell.
    if (field.isEmpty()) return c;
    const QStringView t = trimmedBlanks(field);
    if (isNumberForm(t)) {
        bool ok = false;
        const double v = t.toString().toDouble(&ok); // C locale: "." is the decimal point
        // "1E999" has the right form but is too large for a double, so it falls through and is
        // kept as text.
        if (ok && std::isfinite(v)) {
            c.kind = Cell::Kind::Number;
            c.number = v == 0.0 ? 0.0 : v; // no "-0"
            return c;
        }
    }
    c.kind = Cell::Kind::Text;
    // Takes the field as it came, outer blanks included, not the trimmed view.
    c.text = field.left(maxCellText).toString();
    return c;
}

QString fieldFromCell(const Cell& cell)
{
    switch (cell.kind) {
    case Cell::Kind::Empty:
        return {};
    case Cell::Kind::Number:
        return QString::number(cell.number, 'g', QLocale::FloatingPointShortest);
    case Cell::Kind::Text:
        return cell.text;
    }
    return {};
}

} // namespace sheets
