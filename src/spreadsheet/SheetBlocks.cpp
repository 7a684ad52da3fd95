/*
 * Builds the text blocks sent to the spreadsheet: the list, the whole grid, a security's day and
 * history sheets, and single live rows. Source lines have fixed columns, so cells are cut out by
 * position, and number cells pass through one formatter that writes a decimal point whatever the
 * system locale. The day and history builders keep the records that contain the security's key,
 * then pad with empty rows to the end of the range, so a shorter sheet overwrites a longer one.
 * Nothing here keeps state or talks to the spreadsheet; the caller sends the returned text.
 */
#include "SheetBlocks.h"

#include "SheetTexts.h"

#include <quotes/CaptureState.h>
#include <quotes/QuoteLine.h>
#include <quotes/QuoteText.h>

#include <QLocale>

namespace spreadsheet {

using quotes::cut;
using quotes::lineBreak;
namespace sheet = quotes::sheet;

namespace {
// The whole-grid sheet ends with this many empty rows of ten cells.
constexpr int blankRowsAfterGrid = 10;
// Ten cells need nine separators, so an empty row is written as this number minus one TABs.
constexpr int wholeGridColumns = 10;
constexpr int dayColumns = 5;     // the range's four and the row's leading cell
constexpr int historyColumns = 3; // the date, the price and the leading cell
} // namespace

QString GeneralNumber(double value)
{
    if (value == 0.0) return QStringLiteral("0"); // never "-0"
    // Shortest precision writes the fewest digits that still read back as the same double: 12.5
    // gives "12.5", without padding zeros. The 'f' format keeps exponents out, and QString::number
    // ignores the system locale.
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString NumberCell(const QString& text)
{
    QString pointText = text;
    pointText.replace(u',', u'.');
    return GeneralNumber(quotes::NumericValue(pointText));
}

QString SheetDateText(const QDate& day)
{
    // 5 March 2005 gives " 05-Mar-05" on an English system. The leading blank also parts the date
    // from the key that the sheet titles put right before it.
    return QStringLiteral(" %1-").arg(day.day(), 2, 10, QLatin1Char('0')) +
           QLocale::system().monthName(day.month(), QLocale::ShortFormat) +
           QStringLiteral("-%1").arg(day.year() % 100, 2, 10, QLatin1Char('0'));
}

bool BelongsTo(const QString& line, const QString& key)
{
    // The key may stand anywhere in the line. An empty key is contained in every line, so it would
    // select all records.
    return line.contains(key, Qt::CaseInsensitive);
}

namespace {

// "dd-mm" of the page as "dd/mm/yy" in this year; a text that is no such date stays as it is.
QString pageDateText(const QString& pageDate, const QDate& today)
{
    // toInt gives 0 for a part that is no number, which makes the date invalid, so letters need no
    // check of their own. With today in 2023, "05-03" becomes "05/03/23", while "29-02" is no date
    // in that year and comes back unchanged.
    const QDate d(today.year(), pageDate.mid(3, 2).toInt(), pageDate.left(2).toInt());
    if (pageDate.size() != 5 || !d.isValid()) return pageDate;
    return QStringLiteral("%1/%2/%3")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.year() % 100, 2, 10, QLatin1Char('0'));
}

QString listRow(const QString& name, const QString& gridLine)
{
    // An entry without a name still takes a row, so the entries after it keep their places in the
    // sheet.
    if (name.isEmpty()) return QString(sheet::listCells.size(), u'\t') + lineBreak;
    QString line = gridLine;
    // Positions count from 1, hence p - 1 for the index. The size test lets a short line through,
    // and commas outside this span stay as they are.
    for (int p = sheet::listPointed.first; p <= sheet::listPointed.last && p <= line.size(); ++p)
        if (line.at(p - 1) == u',') line[p - 1] = u'.';
    QString row = name + u'\t';
    for (int position : sheet::listCells) {
        // The time is copied as text; the other cells are read as numbers, each listCellWidth
        // characters wide from its position.
        if (position == sheet::listTimeCell)
            row += cut(line, sheet::listTime);
        else
            row += GeneralNumber(
                quotes::NumericValue(cut(line, position, position + sheet::listCellWidth - 1)));
        row += u'\t';
    }
    return row + cut(line, sheet::listTail) + lineBreak;
}

} // namespace

QString ListSheetText(const QString& pageDate, const QDate& today, const QString& gridHeading,
                      const quotes::PortfolioTable& portfolio)
{
    QString heading = QStringLiteral("   ") + pageDateText(pageDate, today) +
                      gridHeading.mid(sheet::listHeadingFrom.first - 1);
    // The TABs overwrite characters instead of being inserted, so the heading keeps its length.
    // The positions count from 1 over the composed line, so changing the three blanks or the date
    // form would move the cell borders.
    for (int position : sheet::listHeadingTabs)
        if (position <= heading.size()) heading[position - 1] = u'\t';
    QString text = heading + lineBreak;
    using P = quotes::PortfolioTable;
    for (int i = P::firstHolding; i <= P::lastHolding; ++i)
        text += listRow(portfolio.at(i, P::linkedName), portfolio.at(i, P::linkedLine));
    return text;
}

QString WholeGridText(const QString& windowTitle, const quotes::QuoteGridModel& store)
{
    QString text = windowTitle + lineBreak + texts::wholeGridHeadings + lineBreak;
    // Starts at 1, so grid row 0 is left out.
    for (int r = 1; r < store.gridRowCount(); ++r) {
        const QString line = store.line(r);
        // Skipped lines leave no gap in the sheet but one in the numbering: the first cell is the
        // grid's row number, so if row 3 is short, 2 is followed by 4.
        if (line.size() < sheet::wholeGridShortest) continue;
        const QStringList cells{
            GeneralNumber(r),
            quotes::trimBlanks(cut(line, sheet::gridTitle)),
            NumberCell(cut(line, sheet::gridLast)),
            NumberCell(cut(line, sheet::gridChange)),
            NumberCell(cut(line, sheet::gridOpen)),
            NumberCell(cut(line, sheet::gridLow)),
            NumberCell(cut(line, sheet::gridHigh)),
            NumberCell(cut(line, sheet::gridOfficial)),
            NumberCell(cut(line, sheet::gridReference)),
            cut(line, sheet::gridTime),
        };
        text += cells.join(u'\t') + lineBreak;
    }
    for (int i = 0; i < blankRowsAfterGrid; ++i)
        text += QString(wholeGridColumns - 1, u'\t') + lineBreak;
    return text;
}

namespace {

// Empty rows from `from` to the last row of the range, each of `cells` empty cells.
QString emptyRows(int from, int cells)
{
    QString text;
    const QString row = QString(cells - 1, u'\t') + lineBreak;
    // Includes chartLastRow: from row 8, 393 rows are added. A start beyond row 400 adds none.
    for (int r = from; r <= chartLastRow; ++r)
        text += row;
    return text;
}

QString pointed(QString record)
{
    // One character replaces another, so the column positions used by cut stay valid.
    record.replace(u',', u'.');
    return record;
}

} // namespace

ChartSheet DaySheetText(const QString& key, const QDate& today, int dataMode,
                        const QStringList& records)
{
    ChartSheet sheetText;
    // The range starts at row 2: the title is row 2, the blank line row 3 and the headings row 4,
    // which puts the first record in row chartFirstRecordRow. A line added here must move that
    // constant too.
    sheetText.text = (dataMode == 1 ? texts::preOpening : QString()) + texts::dayTitle + key +
                     SheetDateText(today) + lineBreak + lineBreak + texts::dayHeadings + lineBreak;
    for (const QString& record : records) {
        if (!BelongsTo(record, key)) continue;
        const QString r = pointed(record);
        sheetText.text +=
            cut(r, sheet::recordTime) + u'\t' + NumberCell(cut(r, sheet::recordPrice));
        if (dataMode == 0)
            sheetText.text += u'\t' + NumberCell(cut(r, sheet::recordLow)) + u'\t' +
                              NumberCell(cut(r, sheet::recordHigh));
        sheetText.text += lineBreak;
        ++sheetText.records;
    }
    // This is the next free row: three records fill rows 5 to 7 and give 8.
    sheetText.lastRow = chartFirstRecordRow + sheetText.records;
    sheetText.text += emptyRows(sheetText.lastRow, dayColumns);
    return sheetText;
}

ChartSheet HistorySheetText(const QString& key, const QDate& today, const QStringList& lines)
{
    ChartSheet sheetText;
    sheetText.text = texts::historyTitle + key + SheetDateText(today) + lineBreak + lineBreak +
                     texts::historyHeadings + lineBreak;
    QString day;
    for (const QString& line : lines) {
        // A line starting with ">" sets the day for the records below it. It is tested before the
        // key, so a day line that happens to contain the key is not taken for a record.
        if (line.startsWith(u'>')) {
            day = line.mid(1);
            continue;
        }
        if (!BelongsTo(line, key)) continue;
        sheetText.text +=
            day + u'\t' + NumberCell(line.mid(sheet::historyPriceFrom - 1)) + lineBreak;
        ++sheetText.records;
    }
    sheetText.lastRow = chartFirstRecordRow + sheetText.records;
    sheetText.text += emptyRows(sheetText.lastRow, historyColumns);
    return sheetText;
}

QString LiveRowText(const QString& time, const QString& record, int dataMode)
{
    // The cells must match a record row of DaySheetText, since live rows continue that sheet; only
    // the time comes from the caller instead of the record.
    const QString r = pointed(record);
    QString row = time + u'\t' + NumberCell(cut(r, sheet::recordPrice));
    if (dataMode == 0)
        row += u'\t' + NumberCell(cut(r, sheet::recordLow)) + u'\t' +
               NumberCell(cut(r, sheet::recordHigh));
    return row + lineBreak;
}

} // namespace spreadsheet
