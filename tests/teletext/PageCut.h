/*
 * Slices page text at fixed character positions and lays each entry out again as one flat line.
 * securityLines and specialLines choose the block of rows, walk it entry by entry and pass the
 * rows to candidate, line314, line315 or line316. Those join padded columns, so a field's place in
 * the line carries its meaning. The alignment checks and isBlank are not applied on the way, so
 * the returned lists can hold shifted or blank lines for the caller to sort out.
 */
#pragma once

// The reader's side of the exchange pages, written out rule by rule, so the tests check the
// served pages against what the program will cut from them rather than against the layout
// code that wrote them.

#include <QString>
#include <QStringList>

#include <cmath>

namespace pagecut {

// 24 rows of 42 characters: 40 columns, then CR LF.
constexpr int subpageLength = 1008;
constexpr int rowLength = 42;
constexpr int entryLength = 84;
// Searched as a substring with two characters at a time: "7 " is found, "75" is not.
inline const QString validPairs = QStringLiteral("1 2 3 4 5 6 7 8 9 0 - ");

// Characters first..last (1-based) of a text.
inline QString chars(const QString& t, int first, int last)
{
    // A start past the end gives an empty string, which ends the cutting loops; an end past the
    // text is simply clipped by mid.
    if (first > t.size() || last < first) return {};
    return t.mid(first - 1, last - first + 1);
}
// Columns a..b of a 40-character row.
inline QString cols(const QString& row, int a, int b)
{
    // The padding keeps the full width even for a short or empty row, so later columns do not
    // slide left.
    return chars(row, a, b).leftJustified(b - a + 1);
}
inline QString blanks(int n)
{
    return QString(n, u' ');
}

// Blanks are dropped first, so "- 1.5" reads as -1.5. Reading stops at the first character that
// does not fit, and text without a number gives 0.
inline double numericValue(const QString& text)
{
    QString t = text;
    t.remove(u' ');
    qsizetype i = 0;
    QString num;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) num += t[i++];
    while (i < t.size() && t[i].isDigit())
        num += t[i++];
    if (i < t.size() && t[i] == u'.') {
        num += t[i++];
        while (i < t.size() && t[i].isDigit())
            num += t[i++];
    }
    bool ok = false;
    const double v = num.toDouble(&ok);
    return ok ? v : 0.0;
}

// Undoes a percentage change p on v and drops the decimals: 2.50 at -3.00 gives 250 / 97 = 2.57,
// shown as 2 in seven characters. A change of -100 would divide by zero, so it yields a dash.
inline QString computedReference(const QString& v, const QString& p)
{
    const double d = 100.0 + numericValue(p);
    if (d == 0) return blanks(6) + u'-';
    const auto r = static_cast<long long>(std::trunc(100.0 * numericValue(v) / d));
    const QString s = r < 0 ? QString::number(r) : u' ' + QString::number(r);
    return s.rightJustified(7);
}

inline bool isAligned(const QString& line, int a, int b, int c)
{
    for (int pos : {a, b, c}) {
        // Past the end of the line the probe is empty and counts as aligned.
        const QString probe = chars(line, pos, pos + 1);
        if (!probe.isEmpty() && !validPairs.contains(probe)) return false;
    }
    return true;
}
inline bool isAlignedDay(const QString& l)
{
    return isAligned(l, 27, 27, 56);
}
inline bool isAlignedClosing(const QString& l)
{
    return isAligned(l, 26, 33, 55);
}

// The candidate line of an ordinary two-row entry.
inline QString candidate(const QString& r1, const QString& r2)
{
    QString t = u' ' + cols(r1, 1, 9).trimmed();
    // A trailing hyphen marks a word carried on in the second row: the text is cut at its first
    // hyphen and joined without a blank.
    if (t.endsWith(u'-'))
        t = t.left(t.indexOf(u'-'));
    else if (t.size() < 9)
        t += u' ';
    t += cols(r2, 2, 9);
    // Pads but never cuts: a nine-character name gives 18 characters here and moves all later
    // columns one to the right.
    t = t.leftJustified(17);
    return t + cols(r1, 10, 40) + cols(r2, 12, 40);
}

inline QString replaceFirstPlus(QString l)
{
    const qsizetype i = l.indexOf(u'+');
    if (i >= 0) l[i] = u' ';
    return l;
}

// In the day form pageClock starts at column 36 unpadded, so its width decides where everything
// after it lands.
inline QString line314(const QString& r1, const QString& pageClock, bool closing)
{
    const QString r = computedReference(cols(r1, 19, 25), cols(r1, 10, 15));
    const QString d = cols(r1, 1, 9) + blanks(11) + u' ' + cols(r1, 10, 15) + cols(r1, 19, 19) +
                      cols(r1, 20, 25) + u' ' + pageClock + blanks(6) + u'-' + u' ' +
                      cols(r1, 26, 32) + cols(r1, 33, 39) + r + r;
    if (!closing) return replaceFirstPlus(d);
    return replaceFirstPlus(chars(d, 1, 18) + cols(r1, 18, 25) + u' ' + cols(r1, 10, 15) +
                            QStringLiteral("      -  ") + cols(r1, 34, 39) + r +
                            QStringLiteral("      -") + r + u' ' + cols(r1, 26, 32));
}

inline QString line315(const QString& r1, bool closing)
{
    // A row without a colon in column 38 becomes a blank line.
    if (cols(r1, 38, 38) != QStringLiteral(":")) return blanks(7);
    QString t = cols(r1, 18, 26).trimmed();
    // At most six characters stay, without a point at the end: "12345.67" becomes "12345." and
    // then "12345". The reference below still uses the uncut column.
    if (t.size() > 6) t = t.left(6);
    if (t.endsWith(u'.')) t = t.left(5);
    const QString r = computedReference(cols(r1, 18, 26), cols(r1, 27, 33));
    const QString dash = blanks(6) + u'-';
    const QString d = cols(r1, 1, 9) + cols(r1, 10, 17) + blanks(3) + cols(r1, 27, 27) +
                      cols(r1, 28, 33) + t.rightJustified(7) + u' ' + u' ' + cols(r1, 36, 40) +
                      dash + u' ' + dash + dash + r + r;
    if (!closing) return replaceFirstPlus(d);
    // Columns 28 to 34 of the day line hold the shortened value, 21 to 27 the change and 71 to 77
    // the reference, so changing the day layout also changes this form.
    return replaceFirstPlus(chars(d, 1, 18) + u' ' + chars(d, 28, 34) + chars(d, 21, 27) +
                            QStringLiteral("      -       -") + chars(d, 71, 77) + dash + r + u' ' +
                            dash);
}

// Both forms come to 77 characters, with the fields in a different order.
inline QString line316(const QString& r1, const QString& r2, bool closing)
{
    const QString d = cols(r1, 1, 9) + cols(r1, 10, 11) + blanks(9) + cols(r1, 20, 20) +
                      cols(r1, 21, 26) + cols(r1, 27, 27) + cols(r1, 12, 17) + cols(r2, 20, 20) +
                      cols(r2, 21, 26) + u' ' + cols(r2, 27, 32) + cols(r2, 33, 33) +
                      cols(r1, 34, 40) + cols(r2, 34, 40) + cols(r1, 27, 33) + cols(r1, 27, 33);
    if (!closing) return replaceFirstPlus(d);
    return replaceFirstPlus(cols(r1, 1, 11) + blanks(7) + blanks(2) + cols(r1, 12, 17) +
                            cols(r1, 20, 26) + cols(r2, 27, 33) + u' ' + cols(r1, 34, 40) +
                            cols(r1, 11, 17) + cols(r1, 27, 33) + blanks(6) + u'-' + u' ' +
                            cols(r1, 34, 40));
}

// The kept block of a security page's subpage k, cut into its entries' candidate lines.
inline QStringList securityLines(const QString& text, int page, bool closing)
{
    QStringList out;
    const bool single = page >= 334 && page <= 339;
    // Starts at row 7, 9 or 8 of the subpage; pages 334 to 339 ignore closing. The lengths are 14
    // or 12 rows less the final LF, giving seven or six entries.
    const int start = single ? 253 : closing ? 337 : 295;
    const int keep = single ? 587 : closing ? 503 : 587;
    // Integer division leaves out an incomplete subpage at the end.
    const int subpages = static_cast<int>(text.size() / subpageLength);
    for (int k = 1; k <= subpages; ++k) {
        QString block = chars(text, (k - 1) * subpageLength + start,
                              (k - 1) * subpageLength + start + keep - 1);
        while (!block.isEmpty()) {
            out << candidate(block.mid(0, 40), block.mid(rowLength, 40));
            block = block.mid(entryLength);
        }
    }
    return out;
}

inline QStringList specialLines(const QString& text, int page, const QString& pageClock,
                                bool closing)
{
    QStringList out;
    const int subpages = static_cast<int>(text.size() / subpageLength);
    if (page == 314) {
        for (int k = 1; k <= subpages; ++k) {
            // Rows 11 to 18 without the last CR LF: four entries, of which only the first row is
            // used.
            QString block = chars(text, 421, 754);
            while (!block.isEmpty()) {
                out << line314(block.mid(0, 40), pageClock, closing);
                block = block.mid(entryLength);
            }
        }
    } else if (page == 315) {
        // Here an entry is a single row, taken from row 8 to the end of each subpage.
        for (int k = 1; k <= subpages; ++k) {
            QString block =
                chars(text, (k - 1) * subpageLength + 7 * rowLength + 1, k * subpageLength - 2);
            while (!block.isEmpty()) {
                out << line315(block.mid(0, 40), closing);
                block = block.mid(rowLength);
            }
        }
    } else if (page == 316) {
        // Starts at row 9 of the second subpage, so a text of one subpage gives no lines. The 337
        // characters are four entries and one more, which the loop condition leaves over.
        QString block = chars(text, 1345, 1681);
        while (block.size() > 1) {
            out << line316(block.mid(0, 40), block.mid(rowLength, 40), closing);
            block = block.mid(entryLength);
        }
    }
    return out;
}

inline bool isBlank(const QString& l)
{
    return l.trimmed().isEmpty();
}

} // namespace pagecut
