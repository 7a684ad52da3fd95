#pragma once

#include <quotes/QuoteLine.h>

#include <QDate>
#include <QString>
#include <QStringList>

// The day export in the Metastock line layout and the table of the same values for a
// workbook, both cut from closing-layout grid lines.
namespace storage {

namespace exportline {
constexpr int minimumLength = 71; // shorter rows are not exported
constexpr quotes::Field name{1, 18};
constexpr int nameDotted = 16; // blanks among the name's first characters become "."
constexpr quotes::Field open{35, 40};
constexpr quotes::Field high{42, 48};
constexpr quotes::Field low{71, 77};
constexpr quotes::Field official{64, 69};
constexpr quotes::Field reference{21, 26};
constexpr quotes::Field volume{57, 62};  // thousands
constexpr quotes::Field dateKey{21, 25}; // in the heading line
constexpr int volumeUnit = 1000;
} // namespace exportline

bool IsExportedRow(const QString& line);
// Whether the four prices of the row are numbers: rows without them (indexes and foreign
// exchanges without an opening price, a security not yet published) would stop a reader of
// the whole file, so the day export leaves them out.
bool HasExportPrices(const QString& line);
// Positions 1..18 without outer blanks, each blank among the first 16 characters a ".".
QString ExportName(const QString& line);
// A price field as a number's text: outer blanks off, the decimal comma a point.
QString ExportPrice(const QString& line, quotes::Field f);
// The volume in units, as whole-number text.
QString ExportVolume(const QString& line);
// name,yyyymmdd,open,high,low,reference,volume (no line end).
QString ExportLine(const QString& line, const QDate& priceDate);
// "ddmmyyyy.txt"
QString ExportFileName(const QDate& priceDate);

// The table for the workbook: a heading row, then one row per exported grid row, fields
// separated by TAB, rows ended by CR LF. `gridLines` are grid rows 1.. in order.
QString SpreadsheetTable(const QStringList& gridLines, const QDate& priceDate);
// The number a table cell carries: the general number form with a decimal point.
QString TableNumber(double value);

} // namespace storage
