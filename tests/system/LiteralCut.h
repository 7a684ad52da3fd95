#pragma once

#include <QString>
#include <QStringList>

// The cut of the exchange pages written out literally, column by column, apart from the
// program's own code, so that what the program captured can be checked against the pages.
namespace literal {

// Characters first..last (1-based, inclusive) of a text, padded with blanks where it is short.
inline QString cols(const QString& text, int first, int last)
{
    QString out = text.mid(first - 1, last - first + 1);
    return out.leftJustified(last - first + 1, u' ');
}

// The line of a security from its two page rows (each at least 40 characters).
inline QString securityLine(const QString& row1, const QString& row2)
{
    QString name = QStringLiteral(" ") + row1.left(9).trimmed();
    const qsizetype hyphen = name.indexOf(u'-');
    if (name.endsWith(u'-'))
        name = name.left(hyphen);
    else if (name.size() < 9)
        name += u' ';
    name += cols(row2, 2, 9);
    name = name.leftJustified(17, u' ');
    return name + cols(row1, 10, 40) + cols(row2, 12, 40);
}

// The tick record of a priced line: name, last price, change, time, three blanks, minimum,
// one blank, maximum.
inline QString tickRecord(const QString& line)
{
    return cols(line, 2, 17) + cols(line, 29, 34) + cols(line, 20, 27) + cols(line, 36, 41) +
           QStringLiteral("   ") + cols(line, 50, 56) + QStringLiteral(" ") + cols(line, 57, 63);
}

inline bool isPriced(const QString& line)
{
    return line.size() >= 39 && line.at(0) == u' ' && line.at(38) == u':';
}

// Splits a file of fixed-length records each ended by CR LF; false when any record is not
// exactly `length` characters followed by CR LF.
inline bool splitRecords(const QString& text, int length, QStringList* records)
{
    const int stride = length + 2;
    if (text.size() % stride != 0) return false;
    for (qsizetype at = 0; at < text.size(); at += stride) {
        const QString rec = text.mid(at, length);
        if (text.mid(at + length, 2) != QStringLiteral("\r\n")) return false;
        if (rec.contains(u'\r') || rec.contains(u'\n')) return false;
        records->append(rec);
    }
    return true;
}

} // namespace literal
