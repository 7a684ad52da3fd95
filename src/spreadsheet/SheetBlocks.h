#pragma once

#include <quotes/CaptureTargets.h>
#include <quotes/QuoteGridModel.h>

#include <QDate>
#include <QString>
#include <QStringList>

// The text blocks the spreadsheet feeds send: cells separated by TAB, rows ended by CR LF.
namespace spreadsheet {

// A number as every sheet gets it, the same on every machine: "." as the decimal point, no
// thousands separator, no exponent, "-" for negative values and nothing before positive
// ones ("12.345", "-0.5", "0"). The spreadsheet stand-in reads this form back as a number.
QString GeneralNumber(double value);
// The number at the start of a text whose decimal commas are turned into points first.
QString NumberCell(const QString& text);

// The sheets' date form " dd-mmm-yy", with the system's short month name.
QString SheetDateText(const QDate& day);

// A record or history line belongs to a security when it contains its key, letter case
// ignored.
bool BelongsTo(const QString& line, const QString& key);

// The list sheet: the heading line and one row per entry 1..250 of portfolio 0's list
// (`linkedName`, and `linkedLine` the security's latest grid line). `pageDate` is the
// page's "dd-mm", shown as "dd/mm/yy" of `today`'s year.
QString ListSheetText(const QString& pageDate, const QDate& today, const QString& gridHeading,
                      const quotes::PortfolioTable& portfolio);

// The whole-grid sheet: the title line, the headings, every grid row longer than 70
// characters, then ten empty rows that blank what a longer grid left.
QString WholeGridText(const QString& windowTitle, const quotes::QuoteGridModel& store);

// A day or history sheet for the range from row 2: its text, and the row after the last
// record row (5 with no record).
struct ChartSheet {
    QString text;
    int lastRow = 5;
    int records = 0;
};
constexpr int chartFirstRecordRow = 5;
constexpr int chartLastRow = 400;

// Day sheet: heading rows, then one row per record of the security in file order (time,
// price and, in normal mode, minimum and maximum), then empty rows up to row 400.
ChartSheet DaySheetText(const QString& key, const QDate& today, int dataMode,
                        const QStringList& records);
// History sheet: heading rows, one row per history record of the security (the date of its
// day and the price), then empty rows up to row 400.
ChartSheet HistorySheetText(const QString& key, const QDate& today,
                            const QStringList& historyLines);

// The live row of one record: the time given, the record's price and, in normal mode, its
// minimum and maximum.
QString LiveRowText(const QString& time, const QString& record, int dataMode);

} // namespace spreadsheet
