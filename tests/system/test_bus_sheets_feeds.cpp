/*
 * Drives the list feed, the whole-grid feed and the chart transfer against a kevro-sheets child
 * process, and checks the cells over DDE while it runs and in the saved files after it has ended.
 * Qt Test runs the private slots in the order they are declared, and all of them share one program
 * run and one child. Each test starts from the feed modes, button caption and open workbooks the
 * test before it left, so none can be moved or run alone. Commands go to the child on standard
 * input, and its replies come back as lines on standard output.
 */
#include "BusFeedRun.h"
#include "FeedText.h"

#include <TempFolder.h>
#include <XlsxReadBack.h>
#include <quotes/QuoteLine.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTest>

namespace {

const QString sheetsBusName = QStringLiteral("org.kevro.dde.excel");
// The saved files get other names: Divezu0.xls is written as Divezu0.xlsx, while dazorez.aza keeps
// its whole name and becomes dazorez.aza.xlsx.
const QString listBook = QStringLiteral("Divezu0.xls");
const QString gridBook = QStringLiteral("dazorez.aza");
const QString dayBook = QStringLiteral("Divezu.xls");
// Bounded waits for the other process; they bound a hang, they are no speed goal.
constexpr int waitMs = 10000;
// A Wednesday, in the trading hours.
const QDateTime start(QDate(2024, 3, 13), QTime(10, 0));

} // namespace

// The spreadsheet feeds of the program with kevro-sheets as a process of its own on the
// session bus, the decoder in-process: the program's whole way from the pages to the
// workbook files.
class TestBusSheetsFeeds : public QObject, BusFeedRun {
    Q_OBJECT

    TempFolder temp;
    // Its standard output carries the greeting and the replies to commands. Each command written
    // must be paired with one answer(), or a later test reads a reply that was not meant for it.
    QProcess sheetsProcess;

    // Returns the next reply line without its line end, or a null string when nothing arrives
    // within waitMs or the process has ended. Callers compare the text, so a timeout shows up as a
    // failed comparison.
    QString answer()
    {
        // One read may bring only part of a line, so the wait repeats until a whole line is
        // buffered. The limit applies to each wait, not to the whole line.
        while (!sheetsProcess.canReadLine())
            if (!sheetsProcess.waitForReadyRead(waitMs)) return QString();
        return QString::fromLocal8Bit(sheetsProcess.readLine()).trimmed();
    }

    // The range as kevro-sheets holds it, asked over a conversation of the test's own.
    QStringList sheetRows(const QString& workbook, const QString& range)
    {
        platform::DdeConversation probe(bus.get());
        probe.setTopic(QStringLiteral("excel|") + workbook);
        // A refused link and a failed request both give an empty list, so callers check the number
        // of rows before they index into it.
        if (!probe.setLinkKind(platform::LinkKind::Cold)) return {};
        probe.setItem(range);
        if (!probe.request()) return {};
        // Every row ends in CR LF, the last one too: two rows split into three pieces, the third
        // empty, and removeLast() drops that one.
        QStringList rows = probe.text().split(QStringLiteral("\r\n"));
        rows.removeLast();
        return rows;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(),
                 "no session bus; run under dbus-run-session");
        sheetsProcess.setProgram(QStringLiteral(SHEETS_PROGRAM));
        sheetsProcess.setArguments({QStringLiteral("--folder"), temp.folder.path("sheets"),
                                    QStringLiteral("--open"), listBook, QStringLiteral("--open"),
                                    gridBook, QStringLiteral("--open"), dayBook,
                                    QStringLiteral("--commands")});
        // Only standard error goes through to the console. Standard output must stay with the
        // test, since answer() reads it.
        sheetsProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        sheetsProcess.start();
        QVERIFY(sheetsProcess.waitForStarted(waitMs));
        // Reading the greeting does two jobs: it holds the test back until the service is up, and
        // it takes the line off the stream, where the first close command would otherwise find it
        // in place of its reply.
        QVERIFY(answer().startsWith(QLatin1String("serving")));
        QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(sheetsBusName));

        // The program starts only once the bus name is registered. begin() returns the reason for
        // a failure, and an empty text means success.
        const QString failure = begin(temp, start);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void cleanupTestCase()
    {
        // The program is taken down before the process it talks to.
        run.reset();
        // The last test normally ends the process itself; this covers a run that failed before
        // getting there.
        if (sheetsProcess.state() != QProcess::NotRunning) {
            sheetsProcess.kill();
            sheetsProcess.waitForFinished(waitMs);
        }
    }

    // The first click on the spreadsheet button turns the list feed on, and one capture cycle
    // sends it. Row 1 is a dated heading and portfolio entry n goes to row n + 1, so entry 1 is in
    // row 2, the empty entry 2 in row 3 and entry 3 in row 4.
    void listFeedAfterACaptureCycle()
    {
        app::Kevro& k = *run->kevro;
        k.sheets.CycleSpreadsheetLink();
        QCOMPARE(said(run->printed.last()), QStringLiteral("Link Excel con Divezu0.xls attivato"));
        nextCycle();

        const QStringList rows = sheetRows(listBook, QStringLiteral("r1:r4c1:c9"));
        QCOMPARE(rows.size(), 4);
        QVERIFY2(rows.at(0).startsWith(QStringLiteral("   13/03/24")), qPrintable(rows.at(0)));
        const QString line = k.portfolio.at(1, quotes::PortfolioTable::linkedLine);
        QVERIFY(line.contains(first));
        const QStringList cells = rows.at(1).split(u'\t');
        QCOMPARE(cells.at(0), first);
        // numberOf() returns its number with an n: in front. Text fetched over DDE has no type
        // mark, so the mark is added before comparing.
        QCOMPARE(QStringLiteral("n:") + cells.at(2), numberOf(line.mid(27, 8)));
        QCOMPARE(cells.at(3), line.mid(36, 5));
        // Nine empty cells are eight tabs: the empty entry still takes up its row, and the third
        // entry does not move up.
        QCOMPARE(rows.at(2), QString(8, u'\t'));
        QCOMPARE(rows.at(3).section(u'\t', 0, 0), third);
    }

    void wholeGridFeedAfterCyclesThatSaved()
    {
        app::Kevro& k = *run->kevro;
        k.sheets.CycleSpreadsheetLink();
        QVERIFY(k.state.modes.wholeGridFeedOn());
        QVERIFY(!k.state.modes.listFeedOn());
        nextCycle();
        // The grid is to be checked after a cycle that saved records, so the test first makes sure
        // this cycle did.
        QVERIFY(k.state.savedNormalCount > 0);
        QVERIFY(run->printed.join(u'\n').contains(QStringLiteral("Dati Excel salvati ! ")));
        const QStringList rows = sheetRows(gridBook, QStringLiteral("r1:r3c1:c10"));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).section(u'\t', 0, 0), k.controls.Form1.caption());
        QCOMPARE(rows.at(1),
                 QStringLiteral("Num\tTitolo\tUltimo\t%\tApertura\tMin\tMax\tUff\tRifer\tOre"));
        const QStringList cells = rows.at(2).split(u'\t');
        QCOMPARE(cells.at(0), QStringLiteral("1"));
        // The name is padded with blanks inside the first 18 characters of the store line, while
        // the cell holds it trimmed.
        QCOMPARE(cells.at(1), quotes::trimBlanks(k.store.line(1).left(18)));
        QCOMPARE(cells.at(9), k.store.line(1).mid(36, 5));
    }

    void closingTheWorkbookInMidFeedTurnsTheFeedOff()
    {
        app::Kevro& k = *run->kevro;
        sheetsProcess.write("close dazorez.aza\n");
        // The reply must be in before the cycle runs, or the feed could still find the workbook
        // open.
        QCOMPARE(answer(), QStringLiteral("closed dazorez.aza"));
        const int printedBefore = run->printed.size();
        nextCycle();
        // Comparing the whole list also proves that the message came once and not again for each
        // step that failed.
        QCOMPARE(saidSince(printedBefore, QStringLiteral("dazorez")),
                 QStringList{"Non ho trovato dazorez.aza"});
        // A lost grid workbook puts the caption back to "dde". A lost list workbook leaves it at
        // "dde1", as the next test shows.
        QCOMPARE(k.controls.Command2.caption(), QStringLiteral("dde"));
        QVERIFY(!k.state.modes.wholeGridFeedOn());
        QVERIFY(!k.state.modes.listFeedOn());
        QVERIFY(!k.controls.Command2.isBold());
        QVERIFY(!k.controls.Label6.isVisible());

        // Three clicks come back to "dde" with both feeds off, whatever answered.
        const int before = run->printed.size();
        for (int click = 0; click < 3; ++click)
            k.sheets.CycleSpreadsheetLink();
        // Divezu0.xls is still open, so the first click links it. The second finds dazorez.aza
        // closed, and the third switches off.
        QCOMPARE(saidSince(before),
                 QStringList({"Link Excel con Divezu0.xls attivato", "Non ho trovato dazorez.aza",
                              "DDE Disattivato !"}));
        QCOMPARE(k.controls.Command2.caption(), QStringLiteral("dde"));
        QVERIFY(!k.state.modes.wholeGridFeedOn());
        QVERIFY(!k.state.modes.listFeedOn());
    }

    // Starts from "dde" with both feeds off. One click turns the list feed on, and the workbook is
    // then closed before the next cycle can send to it.
    void closingTheListWorkbookInMidFeedTurnsItsFeedOff()
    {
        app::Kevro& k = *run->kevro;
        k.sheets.CycleSpreadsheetLink();
        QVERIFY(k.state.modes.listFeedOn());
        sheetsProcess.write("close Divezu0.xls\n");
        QCOMPARE(answer(), QStringLiteral("closed Divezu0.xls"));
        const int printedBefore = run->printed.size();
        nextCycle();
        QCOMPARE(saidSince(printedBefore, QStringLiteral("Divezu0")),
                 QStringList{"Errore link con Divezu0.xls"});
        QVERIFY(!k.state.modes.listFeedOn());
        QVERIFY(!k.controls.Command2.isBold());
        QVERIFY(!k.controls.Label6.isVisible());
        // The caption stays where it was: two more clicks bring it back to "dde".
        QCOMPARE(k.controls.Command2.caption(), QStringLiteral("dde1"));
        const int before = run->printed.size();
        k.sheets.CycleSpreadsheetLink();
        k.sheets.CycleSpreadsheetLink();
        QCOMPARE(saidSince(before),
                 QStringList({"Non ho trovato dazorez.aza", "DDE Disattivato !"}));
        QCOMPARE(k.controls.Command2.caption(), QStringLiteral("dde"));
        QVERIFY(!k.state.modes.wholeGridFeedOn());
        QVERIFY(!k.state.modes.listFeedOn());
    }

    void chartTransferUntilItsWorkbookIsClosed()
    {
        app::Kevro& k = *run->kevro;
        run->clickStartStop(); // the sheets are prepared with the link stopped
        QVERIFY(!k.state.linkActive);
        const QString key = quotes::cut(k.store.line(1), quotes::line::name);
        k.chartSlots[0].securityKey = key;
        k.chartTransfer.ToggleChartTransfer();
        k.charts.ChartWindowClick(0);
        QVERIFY(k.state.modes.chartTransferOn());
        // The next free row of the day sheet. Records begin at row 5, so a value above 5 means
        // that at least one was written.
        const int prepared = k.chartTransfer.nextChartRow;
        QVERIFY(prepared > 5); // the morning's records of the security are in the sheet
        // With prepared at 8 this asks for r7c2:c5, the last filled row.
        const QString lastPrepared = QStringLiteral("r%1c2:c5").arg(prepared - 1);
        QCOMPARE(sheetRows(dayBook, lastPrepared).size(), 1);
        // A leading tab would mean that the first cell of the row, the record's time, is empty.
        QVERIFY(!sheetRows(dayBook, lastPrepared).at(0).startsWith(u'\t'));

        // With the link running, the new records follow as rows.
        run->clickStartStop();
        QVERIFY(k.controls.Label4.isVisible());
        // The security need not trade in every cycle, so the loop waits for the row number to move
        // and gives up after 30 cycles.
        for (int cycle = 0; cycle < 30 && k.chartTransfer.nextChartRow == prepared; ++cycle)
            nextCycle();
        const int sent = k.chartTransfer.nextChartRow;
        QVERIFY(sent > prepared);
        const QStringList live = sheetRows(dayBook, QStringLiteral("r%1c2:c5").arg(sent - 1));
        QCOMPARE(live.size(), 1);
        // Row 4 + n holds record n of the security in the quote file.
        const QStringList records = recordsOf(temp.folder.path(k.files.tickFile()), key);
        // With sent at 9 the last row is 8, which holds record 4 at index 3, hence sent - 6 below.
        // This check keeps that index within the list.
        QVERIFY(records.size() >= sent - 5);
        const QString record = records.at(sent - 6);
        const QStringList cells = live.at(0).split(u'\t');
        QCOMPARE(cells.size(), 4);
        QCOMPARE(cells.at(0), quotes::cut(record, quotes::sheet::recordTime));
        QCOMPARE(QStringLiteral("n:") + cells.at(1),
                 numberOf(quotes::cut(record, quotes::sheet::recordPrice)));

        // The workbook closed: the next live row turns the transfer off, without a word.
        sheetsProcess.write("close Divezu.xls\n");
        QCOMPARE(answer(), QStringLiteral("closed Divezu.xls"));
        const int printedBefore = run->printed.size();
        for (int cycle = 0; cycle < 30 && k.state.modes.chartTransferOn(); ++cycle)
            nextCycle();
        QVERIFY(!k.state.modes.chartTransferOn());
        QVERIFY(!k.controls.Label4.isVisible());
        QVERIFY(!k.controls.Command10.isBold());
        // Both the file name and the word Excel are searched for, so a message with either one
        // fails the test.
        QCOMPARE(saidSince(printedBefore, QStringLiteral("Divezu.xls")), QStringList());
        QCOMPARE(saidSince(printedBefore, QStringLiteral("Excel")), QStringList());
    }

    void theWorkbookFilesReadBackElsewhere()
    {
        run->clickStartStop();
        // The end of its standard input is what makes kevro-sheets finish. The files are read only
        // after it has exited with code 0.
        sheetsProcess.closeWriteChannel();
        QVERIFY(sheetsProcess.waitForFinished(waitMs));
        QCOMPARE(sheetsProcess.exitCode(), 0);

        QString error;
        // This workbook was closed by command in an earlier test, and its file must still hold
        // what the feed sent. Cells are keyed by row and column from 1, with s: marking text and
        // n: a number.
        const auto list = readBackXlsx(temp.folder.path("sheets/Divezu0.xlsx"), &error);
        QVERIFY2(list, qPrintable(error));
        QVERIFY(list->value({1, 1}).startsWith(QStringLiteral("s:   13/03/24")));
        QVERIFY(list->value({2, 1}).startsWith(QStringLiteral("s:")));
        // Column 4 is the only text among columns 2 to 9.
        for (int c = 2; c <= 9; ++c) {
            const QString v = list->value({2, c});
            QVERIFY2(v.startsWith(c == 4 ? QStringLiteral("s:") : QStringLiteral("n:")),
                     qPrintable(QString::number(c) + u' ' + v));
        }
        // An empty cell is missing from the read-back map altogether, so the test looks for the
        // key and not for an empty value.
        for (int c = 1; c <= 9; ++c)
            QVERIFY(!list->contains({3, c})); // the empty entry
        QVERIFY(!list->contains({2, 10}));    // the tenth cell lies outside the range

        const auto grid = readBackXlsx(temp.folder.path("sheets/dazorez.aza.xlsx"), &error);
        QVERIFY2(grid, qPrintable(error));
        QCOMPARE(grid->value({2, 1}), QStringLiteral("s:Num"));
        QCOMPARE(grid->value({3, 1}), QStringLiteral("n:1"));
        QVERIFY(grid->value({3, 2}).startsWith(QStringLiteral("s:")));
        // Columns 3 to 9, from Ultimo to Rifer, are numbers; column 10, Ore, is text.
        for (int c = 3; c <= 9; ++c)
            QVERIFY(grid->value({3, c}).startsWith(QStringLiteral("n:")));
        QVERIFY(grid->value({3, 10}).startsWith(QStringLiteral("s:")));
        QVERIFY(!grid->contains({2, 11}));
    }
};

QTEST_GUILESS_MAIN(TestBusSheetsFeeds)
#include "test_bus_sheets_feeds.moc"
