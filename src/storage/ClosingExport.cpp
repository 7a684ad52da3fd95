/*
 * Writes the grid's rows to a text file of closing prices and pokes the same day's values as a
 * table into an open workbook. RunClosingExport asks first, finds the price date, saves the file
 * and then goes on to SpreadsheetValues, which can also be called by itself and so finds the date
 * again. Both take their rows from gridLines and share priceDate, which findPriceDate must have
 * set before it is dereferenced.
 */
#include "ClosingExport.h"

#include "ExportText.h"
#include "HistoryText.h"
#include "StorageTexts.h"

#include <platform/Dialogs.h>
#include <platform/Events.h>
#include <platform/TextForms.h>
#include <quotes/CaptureState.h>

namespace storage {

const QString ClosingExport::workbook = QStringLiteral("kevrorv.xls");
const QString ClosingExport::tableItem = QStringLiteral("r1:r400c1:c9");

ClosingExport::ClosingExport(const quotes::QuoteGridModel& s, platform::Messenger& m,
                             platform::Clock& k, platform::WorkFolder& w)
    : store(s), messenger(m), clock(k), folder(w)
{
}

bool ClosingExport::findPriceDate()
{
    // The heading gives day and month without a year; the match against the days around the
    // clock's date supplies it. With no match priceDate is left empty, so callers stop on false.
    priceDate = FindPriceDate(quotes::cut(store.heading(), exportline::dateKey), clock.date());
    if (!priceDate) messenger.showMessage(texts::noClosingData);
    return priceDate.has_value();
}

QStringList ClosingExport::gridLines() const
{
    QStringList lines;
    // Row 0 is left out, so entry 0 of the list is grid row 1; SpreadsheetTable numbers its rows
    // on that basis.
    for (int row = 1; row < store.gridRowCount(); ++row)
        lines.append(store.line(row));
    return lines;
}

void ClosingExport::RunClosingExport()
{
    if (messenger.askYesNo(texts::exportQuestion + quotes::lineBreak + quotes::lineBreak +
                           texts::checkFirst) != platform::Dialogs::Yes)
        return;
    if (!findPriceDate()) return;

    QString text;
    // The file needs both tests, while the table further on filters by length alone and so can
    // hold rows that the file leaves out.
    for (const QString& l : gridLines())
        if (IsExportedRow(l) && HasExportPrices(l))
            text += ExportLine(l, *priceDate) + quotes::lineBreak;
    const QString name = ExportFileName(*priceDate);
    // A file of that day is replaced whole, or stays as it was when the write fails.
    const bool written = folder.rewrite(name, text);
    platform::yieldEvents();
    if (written)
        messenger.showMessage(texts::exportSaved + folder.onDisk(name));
    else
        messenger.informUser(texts::exportNotSaved + folder.onDisk(name) + QStringLiteral(": ") +
                             folder.lastError() + QStringLiteral(" (") + texts::errorWord +
                             platform::numberText(folder.lastErrorNumber()) + u')');
    // The workbook is tried whether or not the file could be written.
    SpreadsheetValues();
}

void ClosingExport::SpreadsheetValues()
{
    if (!sender || !sender->ProbeWorkbook(workbook)) {
        messenger.showMessage(texts::notFound + workbook);
        return;
    }
    if (!findPriceDate()) return;
    const QString table = SpreadsheetTable(gridLines(), *priceDate);
    const int error = sender->PokeSequence(workbook, tableItem, table);
    if (error != 0) {
        messenger.informUser(texts::errorWord + platform::numberText(error));
        return;
    }
    // The number shown is the table's length in characters, not its count of rows.
    messenger.showMessage(texts::sheetSaved +
                          platform::numberText(static_cast<qint64>(table.size())));
}

} // namespace storage
