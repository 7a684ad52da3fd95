/*
 * Cuts fixed character positions out of grid lines and turns them into comma-separated lines for
 * the text file and a TAB-separated table for the workbook. Callers test a row with IsExportedRow
 * and HasExportPrices before ExportLine, which checks nothing itself; SpreadsheetTable does its
 * own filtering, by length alone. Prices stay text in the file but pass through a double in the
 * table, so "12,50" becomes 12.50 in the one and 12.5 in the other.
 */
#include "ExportText.h"

#include <quotes/CaptureState.h>
#include <quotes/QuoteText.h>

#include <QRegularExpression>

#include <cmath>

namespace storage {

namespace {

QString yyyymmdd(const QDate& d)
{
    return d.toString(QStringLiteral("yyyyMMdd"));
}

// NumericValue of a field after the decimal comma became a point, as every other reader of
// the grid lines does: NumericValue alone would stop at the comma and keep the whole part.
double FieldValue(const QString& line, quotes::Field f)
{
    return quotes::NumericValue(QString(quotes::cut(line, f)).replace(u',', u'.'));
}

} // namespace

bool IsExportedRow(const QString& line)
{
    return line.size() >= exportline::minimumLength;
}

bool HasExportPrices(const QString& line)
{
    // Anchored at both ends, so the whole field must be one number: "12.50", "12." and ".5" pass,
    // while an empty field, "-" and "1.234.50" fail.
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)$"));
    for (const quotes::Field f :
         {exportline::open, exportline::high, exportline::low, exportline::reference})
        if (!number.match(ExportPrice(line, f)).hasMatch()) return false;
    return true;
}

QString ExportName(const QString& line)
{
    QString name = quotes::trimBlanks(quotes::cut(line, exportline::name));
    // Outer blanks are already gone, so only inner ones become points: "ALFA BETA" gives
    // "ALFA.BETA". The bound by size covers names shorter than 16 characters.
    for (int i = 0; i < std::min<int>(exportline::nameDotted, static_cast<int>(name.size())); ++i)
        if (name.at(i) == u' ') name[i] = u'.';
    return name;
}

QString ExportPrice(const QString& line, quotes::Field f)
{
    return quotes::trimBlanks(quotes::cut(line, f)).replace(u',', u'.');
}

QString ExportVolume(const QString& line)
{
    // The field counts thousands: "2,5" gives 2500. Rounding, not cutting, keeps a product just
    // below a whole number from losing a unit.
    return QString::number(
        std::llround(FieldValue(line, exportline::volume) * exportline::volumeUnit));
}

QString ExportLine(const QString& line, const QDate& priceDate)
{
    const QChar comma = u',';
    // A comma can part the fields because ExportPrice has already turned decimal commas into
    // points.
    return ExportName(line) + comma + yyyymmdd(priceDate) + comma +
           ExportPrice(line, exportline::open) + comma + ExportPrice(line, exportline::high) +
           comma + ExportPrice(line, exportline::low) + comma +
           ExportPrice(line, exportline::reference) + comma + ExportVolume(line);
}

QString ExportFileName(const QDate& priceDate)
{
    return priceDate.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".txt");
}

QString TableNumber(double value)
{
    // Fifteen significant digits hide the binary error of a double, so 0.1 + 0.2 prints as 0.3;
    // trailing zeros are dropped.
    return QString::number(value, 'g', 15);
}

QString SpreadsheetTable(const QStringList& gridLines, const QDate& priceDate)
{
    const QString& tab = quotes::tabChar;
    // Nine headings for the nine columns of ClosingExport's tableItem; the rows below must add
    // their fields in this same order.
    QString table = QStringLiteral("Num\tTitolo\tData\tApertura\tMax\tMin\tChius\tRifer\tVol eu") +
                    quotes::lineBreak;
    for (int i = 0; i < gridLines.size(); ++i) {
        const QString& l = gridLines.at(i);
        if (!IsExportedRow(l)) continue;
        // The number is the grid row, not a running count: when the second line is too short, the
        // table goes from 1 to 3.
        table += QString::number(i + 1) + tab +
                 quotes::trimBlanks(quotes::cut(l, exportline::name)) + tab + yyyymmdd(priceDate) +
                 tab + TableNumber(FieldValue(l, exportline::open)) + tab +
                 TableNumber(FieldValue(l, exportline::high)) + tab +
                 TableNumber(FieldValue(l, exportline::low)) + tab +
                 TableNumber(FieldValue(l, exportline::official)) + tab +
                 TableNumber(FieldValue(l, exportline::reference)) + tab +
                 TableNumber(FieldValue(l, exportline::volume) * exportline::volumeUnit) +
                 quotes::lineBreak;
    }
    return table;
}

} // namespace storage
