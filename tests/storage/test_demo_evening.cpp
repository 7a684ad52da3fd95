/*
 * Plays the end of one demo day in a single test and checks the files it leaves behind. The
 * session runs from 17:30 to 18:15 with the link on, is stopped, exports its prices to a text file
 * and a workbook, and saves two dates of history when the program closes. The steps build on each
 * other: the export is compared with the grid as the stop left it, and the last save needs the
 * history already written.
 */
#include "../system/DemoSession.h"

#include <SheetsServer.h>
#include <TempFolder.h>

#include <storage/ExportText.h>
#include <storage/HistoryText.h>
#include <storage/StorageTexts.h>

#include <QFile>
#include <QTest>

namespace {

// A Wednesday.
const QDate marketDay(2024, 3, 13);
constexpr double stepSeconds = 1.0;

// A file that cannot be opened gives an empty array, just like an empty file. Two equal reads
// therefore need a further check that there is content, such as the line count above 300.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool anyPrinted(const QStringList& lines, const QString& text)
{
    for (const QString& l : lines)
        if (l.contains(text)) return true;
    return false;
}

// Counts lines, not occurrences: a text found twice in one line adds one.
int count(const QStringList& lines, const QString& text)
{
    int n = 0;
    for (const QString& l : lines)
        if (l.contains(text)) ++n;
    return n;
}

} // namespace

// The end of a demo day: the export after Stop, the history save at the evening's close, and
// a second save that finds the day already saved.
class TestDemoEvening : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void closingFiles()
    {
        TempFolder temp;
        DemoSession run(temp.dir.path(), QDateTime(marketDay, QTime(17, 30)));
        QVERIFY2(run.ready(), qPrintable(run.failure));
        app::Kevro& kevro = *run.kevro;
        sheets::SheetsServer server(temp.dir.path(), run.clock);
        run.dde.registerServer(&server);
        QVERIFY(server.openWorkbook(QStringLiteral("kevrorv.xls")));
        run.open();
        run.clickStartStop();
        QVERIFY(kevro.state.linkActive);
        run.runUntil(QTime(18, 15), stepSeconds);
        // The same button starts and stops; linkActive tells which of the two it did.
        run.clickStartStop();
        QVERIFY(!kevro.state.linkActive);
        QVERIFY(kevro.state.closingLayout);

        // The export, twice: the second replaces the first.
        app::FormActions actions;
        kevro.bindActions(actions);
        actions.click.value(QStringLiteral("Command17"))();
        const QString exportName = QStringLiteral("13032024.txt");
        const QByteArray exported = bytesOf(temp.folder.path(exportName));
        actions.click.value(QStringLiteral("Command17"))();
        QCOMPARE(bytesOf(temp.folder.path(exportName)), exported);
        QCOMPARE(count(run.printed, QStringLiteral("Dati salvati nel file 13032024.txt")), 2);
        QStringList exportedRows;
        // Picks the rows expected in the export: from row 1 on, longer than 70 characters and
        // without a '-' in their export line. The length is tested first, so shorter rows never
        // reach ExportLine.
        for (int row = 1; row < kevro.store.gridRowCount(); ++row)
            if (kevro.store.line(row).size() > 70 &&
                !storage::ExportLine(kevro.store.line(row), marketDay).contains(u'-'))
                exportedRows << kevro.store.line(row);
        const QStringList exportLines = *temp.folder.readLines(exportName);
        QCOMPARE(exportLines.size(), exportedRows.size());
        QVERIFY(exportLines.size() > 300);
        // The workbook got the same values, as numbers with their decimals.
        const sheets::Workbook* book = server.workbook(QStringLiteral("kevrorv.xls"));
        QVERIFY(book);
        QCOMPARE(sheets::fieldFromCell(book->cell(1, 9)), QStringLiteral("Vol eu"));
        const QStringList first = exportLines.first().split(u',');
        QCOMPARE(sheets::fieldFromCell(book->cell(2, 2)).replace(u' ', u'.'), first.at(0));
        for (int c : {4, 5, 6, 8})
            QCOMPARE(book->cell(2, c).kind, sheets::Cell::Kind::Number);
        QCOMPARE(book->cell(2, 5).number, first.at(3).toDouble());
        QCOMPARE(book->cell(2, 8).number, first.at(5).toDouble());
        QVERIFY(anyPrinted(run.printed, QStringLiteral("Dati Excel salvati ! ")));

        const QString copy = qEnvironmentVariable("KEVRO_EXPORT_COPY");
        if (!copy.isEmpty()) {
            // QFile::copy does not overwrite an existing file, so an older copy has to go first.
            QFile::remove(copy);
            QVERIFY(QFile::copy(temp.folder.path(exportName), copy));
        }

        // Closing after 18:00 saves both passes, each question answered Yes.
        QVERIFY(!kevro.program.CloseProgram());
        const QString history = temp.folder.path(QStringLiteral("divezu.dax"));
        const QStringList lines = *temp.folder.readLines(QStringLiteral("divezu.dax"));
        QStringList grid;
        for (int row = 1; row <= kevro.controls.Label2.caption().toInt(); ++row)
            grid << kevro.store.line(row);
        const QStringList closing = storage::HistoryRecords(grid, 1);
        const QStringList reference = storage::HistoryRecords(grid, 2);
        QVERIFY(closing.size() > 300);
        QStringList expected{QStringLiteral(">12/03/2024")};
        // Pass 1 belongs under the day before, pass 2 under the day itself, each below its own
        // heading.
        expected << closing << QStringLiteral(">13/03/2024") << reference;
        QCOMPARE(lines, expected);
        for (const QString& r : closing + reference) {
            QCOMPARE(r.size(), storage::history::recordLength);
            QVERIFY2(!r.endsWith(u'-') && !r.endsWith(u' '), qPrintable(r));
        }
        QCOMPARE(count(run.printed, QStringLiteral("[?] Salvataggio dati storici del ")), 2);
        int saved = 0;
        // Tested with endsWith because the export's lines contain "Dati salvati" too, followed by
        // the file name.
        for (const QString& l : std::as_const(run.printed))
            if (l.endsWith(QStringLiteral("[msg] Dati salvati"))) ++saved;
        QCOMPARE(saved, 2);

        // The same evening again: both dates are there already, nothing is written.
        const QByteArray before = bytesOf(history);
        const int questions = run.dialogs.questions.size();
        kevro.history.SaveHistoryCommand();
        QCOMPARE(bytesOf(history), before);
        QCOMPARE(run.dialogs.questions.size(), questions);
        // Lines of the whole run are counted, so 1 also means that the first save did not find the
        // date in the file.
        QCOMPARE(count(run.printed, QStringLiteral("I dati del 12/03/2024 sono gia' nel file !")),
                 1);
        QCOMPARE(count(run.printed, QStringLiteral("I dati del 13/03/2024 sono gia' nel file !")),
                 1);
    }
};

QTEST_GUILESS_MAIN(TestDemoEvening)
#include "test_demo_evening.moc"
