/*
 * Sends the program's feeds through kevro-sheets --calc into documents open in a headless
 * LibreOffice, and reads the cells back from LibreOffice itself, so each value is checked with its
 * type. Three parties have to be up in order: LibreOffice, then the kevro-sheets process that is
 * given its connection string, then the program. DDE conversations of the test's own serve only to
 * ask whether a topic answers and to poke one block directly. The tests share open documents, feed
 * modes and the state of the link, so they depend on their declared order.
 */
#include "BusFeedRun.h"
#include "CalcOffice.h"
#include "FeedText.h"

#include <TempFolder.h>
#include <quotes/QuoteLine.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

const QString sheetsBusName = QStringLiteral("org.kevro.dde.excel");
const QString listFile = QStringLiteral("Divezu0.xls");
// Workbooks the program names NAME.xls, kept by the user in the other formats of the same stem.
const QString historyFile = QStringLiteral("Divezus.ods");
// Kept as .xlsx, while the topic test asks for it as divezua.XLS.
const QString preOpeningFile = QStringLiteral("Divezua.xlsx");
const QString gridFile = QStringLiteral("dazorez.aza");
// The chart transfer's day sheet, kept as a real .xls.
const QString dayFile = QStringLiteral("Divezu.xls");
constexpr int waitMs = CalcOffice::waitMs;
// A Wednesday, in the trading hours.
const QDateTime start(QDate(2024, 3, 13), QTime(10, 0));

// A day-sheet row as LibreOffice holds it: the time as text, the price as a number.
QStringList dayRowOf(const QString& record)
{
    // numberOf() puts its own n: in front, so only the time needs a mark added here.
    return {QStringLiteral("s:") + quotes::cut(record, quotes::sheet::recordTime),
            numberOf(quotes::cut(record, quotes::sheet::recordPrice))};
}

} // namespace

// The program's list and whole-grid feeds into documents open in a real, headless
// LibreOffice, through kevro-sheets --calc on the session bus; every cell is read back
// through LibreOffice with its type.
class TestCalcSheetsFeeds : public QObject, BusFeedRun {
    Q_OBJECT

    TempFolder temp;
    // Declared before sheetsProcess and therefore destroyed after it, so LibreOffice outlives the
    // process connected to it.
    CalcOffice office;
    QProcess sheetsProcess;

    // Tells whether kevro-sheets accepts a link on the topic. No item is set and no cell is read,
    // so the document stays as it was.
    bool answers(const QString& topic)
    {
        platform::DdeConversation probe(bus.get());
        probe.setTopic(QStringLiteral("excel|") + topic);
        return probe.setLinkKind(platform::LinkKind::Cold);
    }

    // What the next capture cycle shows about a workbook.
    QStringList nextCycleSays(const QString& workbook)
    {
        // The count is taken before the cycle, so messages left by earlier tests cannot match.
        const qsizetype before = run->printed.size();
        nextCycle();
        return saidSince(before, workbook);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(),
                 "no session bus; run under dbus-run-session");
        // LibreOffice comes first because its connection string is an argument of kevro-sheets
        // below.
        QVERIFY2(office.start(), "LibreOffice did not start");
        // The day sheet is left out on purpose: the chart transfer test creates it when it needs
        // it.
        for (const QString& file : {listFile, gridFile, historyFile, preOpeningFile})
            QVERIFY(office.create(file));

        sheetsProcess.setProgram(QStringLiteral(SHEETS_PROGRAM));
        sheetsProcess.setArguments(
            {QStringLiteral("--calc"), QStringLiteral("--connect"), office.connect});
        sheetsProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        sheetsProcess.start();
        QVERIFY(sheetsProcess.waitForStarted(waitMs));
        QVERIFY(sheetsProcess.waitForReadyRead(waitMs));
        // The greeting comes before the name check, since the process needs time to connect and
        // register.
        QVERIFY(sheetsProcess.readLine().startsWith("serving LibreOffice"));
        QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(sheetsBusName));

        const QString failure = begin(temp, start);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void cleanupTestCase()
    {
        // Taken down in the reverse order of starting: the program, then kevro-sheets, then
        // LibreOffice.
        run.reset();
        if (sheetsProcess.state() != QProcess::NotRunning) {
            // The process is asked to end first and is killed only if it is still there after
            // waitMs.
            sheetsProcess.terminate();
            if (!sheetsProcess.waitForFinished(waitMs)) sheetsProcess.kill();
        }
        office.stop();
    }

    // The rows fix how a topic finds its document. An open document answers to its own name in any
    // letter case, and a name ending in .xls also finds an .ods or .xlsx of the same stem. It does
    // not work the other way round: Divezu0.ods is refused although Divezu0.xls is open, and
    // dazorez.aza does not stand in for dazorez.xls.
    void topicsAnswerForOpenDocuments_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<bool>("answers");
        QTest::newRow(".xls open") << QStringLiteral("Divezu0.xls") << true;
        QTest::newRow("same stem, .ods open") << QStringLiteral("Divezus.xls") << true;
        QTest::newRow("same stem, .xlsx open") << QStringLiteral("divezua.XLS") << true;
        QTest::newRow("letter case ignored") << QStringLiteral("DAZOREZ.AZA") << true;
        QTest::newRow("not open") << QStringLiteral("Divezu1.xls") << false;
        QTest::newRow(".ods asked by its own name") << QStringLiteral("Divezus.ods") << true;
        QTest::newRow("no stem match from .ods") << QStringLiteral("Divezu0.ods") << false;
        QTest::newRow("other name, same stem") << QStringLiteral("dazorez.xls") << false;
        QTest::newRow("a path") << QStringLiteral("../Divezu0.xls") << false;
    }

    void topicsAnswerForOpenDocuments()
    {
        QFETCH(QString, topic);
        QFETCH(bool, answers);
        // The fetched bool hides the method of the same name, so the call needs this->.
        QCOMPARE(this->answers(topic), answers);
    }

    // Every field kevro-sheets reads as a number reaches LibreOffice as a number, whole
    // numbers beyond 32 bits too, and a block is written whole: the cells after a large
    // number are there as well.
    void wholeNumbersOfAnySizeArriveAsNumbers()
    {
        // A document of its own, closed again at the end, so the feed tests find nothing changed.
        const QString book = QStringLiteral("numeri.xls");
        QVERIFY(office.create(book));
        platform::DdeConversation text6(bus.get());
        text6.setTopic(QStringLiteral("excel|") + book);
        QVERIFY(text6.setLinkKind(platform::LinkKind::Cold));
        // Three rows of four columns, the exact shape of the block poked below.
        text6.setItem(QStringLiteral("r1:r3c1:c4"));
        // The values sit on both sides of the 32-bit limits: 2147483647 is the largest signed
        // value, 2147483648 is one above it and -2147483649 one below the smallest. The others are
        // a number with an exponent, 2 to the power 53, one with a leading blank, and an empty
        // field that must stay an empty cell without shifting those after it.
        QVERIFY(text6.poke(QStringLiteral("ENEL\t2147483647\t2147483648\t-2147483649\r\n"
                                          "4294967296\t1E+15\t9007199254740992\t 12\r\n"
                                          "-0.5\t\t-123456789012\tdopo\r\n")));
        text6.setLinkKind(platform::LinkKind::None);
        // Fifteen significant digits, so 9007199254740992 is compared as 9.00719925474099e+15 and
        // its last digit is not checked.
        auto n = [](double v) { return QStringLiteral("n:") + QString::number(v, 'g', 15); };
        const QList<QStringList> expected{
            {QStringLiteral("s:ENEL"), n(2147483647.0), n(2147483648.0), n(-2147483649.0)},
            {n(4294967296.0), n(1e15), n(9007199254740992.0), n(12)},
            {n(-0.5), QString(), n(-123456789012.0), QStringLiteral("s:dopo")}};
        // The four numbers are the first row, first column, last row and last column, counted from
        // 1.
        QCOMPARE(office.read(book, 1, 1, 3, 4), expected);
        QVERIFY(office.close(book));
    }

    void listFeedOverCaptureCycles()
    {
        app::Kevro& k = *run->kevro;
        k.sheets.CycleSpreadsheetLink();
        QCOMPARE(said(run->printed.last()), QStringLiteral("Link Excel con Divezu0.xls attivato"));
        // The second round shows that the sheet still matches after another cycle, with nothing
        // shifted or added.
        for (int cycle = 0; cycle < 2; ++cycle) {
            nextCycle();
            // Ten columns are read although the feed fills nine, so that a cell written too far to
            // the right would show.
            const QList<QStringList> rows = office.read(listFile, 1, 1, 4, 10);
            QCOMPARE(rows.size(), 4);
            QVERIFY2(rows[0][0].startsWith(QStringLiteral("s:   13/03/24")),
                     qPrintable(rows[0][0]));
            // Fetched anew in each round, because a capture cycle may have changed the line.
            const QString line = k.portfolio.at(1, quotes::PortfolioTable::linkedLine);
            QCOMPARE(rows[1][0], QStringLiteral("s:") + first);
            QCOMPARE(rows[1][2], numberOf(line.mid(27, 8)));
            QCOMPARE(rows[1][3], QStringLiteral("s:") + line.mid(36, 5));
            // Of columns 2 to 9 only the fourth is text.
            for (int c = 2; c <= 9; ++c)
                QVERIFY2(rows[1][c - 1].startsWith(c == 4 ? u"s:" : u"n:"),
                         qPrintable(QString::number(c) + u' ' + rows[1][c - 1]));
            QVERIFY(rows[1][9].isEmpty());                 // the tenth cell lies outside the range
            QCOMPARE(rows[2], QStringList(10, QString())); // the empty entry
            QCOMPARE(rows[3][0], QStringLiteral("s:") + third);
        }
    }

    // Goes on from the list feed the test before left on: one more click switches to the whole
    // grid.
    void wholeGridFeedOverCyclesThatSaved()
    {
        app::Kevro& k = *run->kevro;
        k.sheets.CycleSpreadsheetLink();
        QVERIFY(k.state.modes.wholeGridFeedOn());
        for (int cycle = 0; cycle < 2; ++cycle) {
            nextCycle();
            // A cycle that saved no record would not show the case this test is about.
            QVERIFY(k.state.savedNormalCount > 0);
            // Eleven columns, one more than the grid has, to see that the heading row ends at the
            // tenth.
            const QList<QStringList> rows = office.read(gridFile, 1, 1, 3, 11);
            QCOMPARE(rows.size(), 3);
            QCOMPARE(rows[0][0], QStringLiteral("s:") + k.controls.Form1.caption());
            QCOMPARE(rows[1].mid(0, 3),
                     (QStringList{QStringLiteral("s:Num"), QStringLiteral("s:Titolo"),
                                  QStringLiteral("s:Ultimo")}));
            QCOMPARE(rows[2][0], QStringLiteral("n:1"));
            QCOMPARE(rows[2][1],
                     QStringLiteral("s:") + quotes::trimBlanks(k.store.line(1).left(18)));
            for (int c = 3; c <= 9; ++c)
                QVERIFY2(rows[2][c - 1].startsWith(u"n:"), qPrintable(rows[2][c - 1]));
            QCOMPARE(rows[2][9], QStringLiteral("s:") + k.store.line(1).mid(36, 5));
            QVERIFY(rows[1][10].isEmpty());
        }
        QVERIFY2(run->printed.join(u'\n').contains(QStringLiteral("Dati Excel salvati ! ")),
                 qPrintable(run->printed.join(u'\n')));
    }

    void closingTheGridDocumentInMidFeedTurnsTheFeedsOff()
    {
        app::Kevro& k = *run->kevro;
        // Closed in LibreOffice itself and not through a command to kevro-sheets, so the feed
        // meets the loss only when it next sends.
        QVERIFY(office.close(gridFile));
        QCOMPARE(nextCycleSays(QStringLiteral("dazorez")), QStringList{"Non ho trovato dazorez.aza"});
        // The caption is back at "dde", so the next click starts again with the list feed, which
        // the following test relies on.
        QCOMPARE(k.controls.Command2.caption(), QStringLiteral("dde"));
        QVERIFY(!k.state.modes.wholeGridFeedOn());
        QVERIFY(!k.state.modes.listFeedOn());
        QVERIFY(!k.controls.Label6.isVisible());
    }

    void closingTheListDocumentInMidFeedTurnsTheListFeedOff()
    {
        app::Kevro& k = *run->kevro;
        k.sheets.CycleSpreadsheetLink();
        QVERIFY(k.state.modes.listFeedOn());
        // A cycle with the document still open sends the list as it stands. After that, only a
        // change to the list leads to another send, and so to the error.
        nextCycle();
        QVERIFY(office.close(listFile));
        // An unchanged list is not sent again: a name put into the empty entry changes it.
        k.portfolio.set(2, quotes::PortfolioTable::linkedName, first);
        QCOMPARE(nextCycleSays(QStringLiteral("Divezu0")), QStringList{"Errore link con Divezu0.xls"});
        QVERIFY(!k.state.modes.listFeedOn());
        QVERIFY(!k.controls.Command2.isBold());
        // Unlike after a lost grid document, the caption does not go back to "dde".
        QCOMPARE(k.controls.Command2.caption(), QStringLiteral("dde1"));
        // Stops the link for the next test, which prepares its sheets while the link is down.
        run->clickStartStop();
        QVERIFY(!k.state.linkActive);
    }

    // The chart transfer into an open Divezu.xls: the history sheet and the prepared day
    // sheet, then one more row for every new record of the security, cycle after cycle.
    void chartTransferGrowsTheDaySheet()
    {
        app::Kevro& k = *run->kevro;
        QVERIFY(office.create(dayFile));
        const QString key = quotes::cut(k.store.line(1), quotes::line::name);
        k.chartSlots[0].securityKey = key;
        // Two past days of the security: the history sheet goes first, to the .ods the user
        // keeps for Divezus.xls.
        QVERIFY(temp.folder.rewrite(k.files.historyFile(),
                                    QStringList{QStringLiteral(">11/03/2024"), key + QStringLiteral(" 4,900"),
                                                QStringLiteral(">12/03/2024"), key + QStringLiteral(" 5,100")}
                                            .join(quotes::lineBreak) +
                                        quotes::lineBreak));
        // Limits the search below to messages from the toggle and the click.
        const qsizetype printedBefore = run->printed.size();
        k.chartTransfer.ToggleChartTransfer();
        k.charts.ChartWindowClick(0);
        QVERIFY(saidSince(printedBefore).contains(QStringLiteral("Storico su excel ok !")));
        // Rows 2 to 7 of columns 2 and 3, so history[0] is row 2, the title.
        const QList<QStringList> history = office.read(historyFile, 2, 2, 7, 3);
        QVERIFY2(history[0][0].startsWith(QStringLiteral("s:Storico titolo: ") + key),
                 qPrintable(history[0][0]));
        // Rows 3 to 7: a blank row, the heading over the quotes, the two days, and a blank row
        // showing that nothing follows. The file's decimal comma must arrive as a number, " 4,900"
        // as 4.9.
        QCOMPARE(history.mid(1),
                 (QList<QStringList>{{QString(), QString()},
                                     {QString(), QStringLiteral("s:Quotaz")},
                                     {QStringLiteral("s:11/03/2024"), QStringLiteral("n:4.9")},
                                     {QStringLiteral("s:12/03/2024"), QStringLiteral("n:5.1")},
                                     {QString(), QString()}}));
        QVERIFY(k.state.modes.chartTransferOn());
        QCOMPARE(k.chartTransfer.chartWorkbook, QStringLiteral("Divezu.xls"));

        const QString tickFile = temp.folder.path(k.files.tickFile());
        // The tick file is the measure for the day sheet: each of its records of this security
        // must appear as one row, in the same order.
        QStringList records = recordsOf(tickFile, key);
        QVERIFY(!records.isEmpty());
        // Row 2 is the title, row 3 is blank and row 4 names the columns. The time column has no
        // name, so its heading cell is empty.
        const QList<QStringList> heading = office.read(dayFile, 2, 2, 4, 5);
        QVERIFY2(heading[0][0].startsWith(QStringLiteral("s:Titolo: ") + key),
                 qPrintable(heading[0][0]));
        QCOMPARE(heading[1], QStringList(4, QString()));
        QCOMPARE(heading[2], (QStringList{QString(), QStringLiteral("s:Flash"),
                                          QStringLiteral("s:Min"), QStringLiteral("s:Max")}));
        auto checkRows = [&](const QStringList& recs) {
            // Record i, counted from 0, belongs in row 5 + i. One row more is read than there are
            // records: with three records these are rows 5 to 8, and row 8 must be blank.
            const QList<QStringList> rows = office.read(dayFile, 5, 2, 5 + int(recs.size()), 5);
            for (qsizetype i = 0; i < recs.size(); ++i) {
                QCOMPARE(rows[i].mid(0, 2), dayRowOf(recs[i]));
                // Time and price are compared exactly, the last two columns only for being
                // numbers.
                QVERIFY2(rows[i][2].startsWith(u"n:") && rows[i][3].startsWith(u"n:"),
                         qPrintable(rows[i].join(u' ')));
            }
            QCOMPARE(rows.last(), QStringList(4, QString())); // nothing beyond the records
        };
        // The prepared rows are checked before the link starts, so a later mismatch comes from the
        // live rows.
        checkRows(records);

        run->clickStartStop();
        QCOMPARE(k.controls.Label4.caption(), QStringLiteral("Excel --> ") + key.trimmed());
        // Cycle after cycle, until a few records came in live (the security does not trade
        // in every cycle).
        const qsizetype prepared = records.size();
        // Stops after three live records or 20 cycles, whichever comes first; the check after the
        // loop tells the two apart.
        for (int cycle = 0; cycle < 20 && records.size() < prepared + 3; ++cycle) {
            nextCycle();
            records = recordsOf(tickFile, key);
            // The whole sheet is compared each time, so a live row that overwrote an earlier one
            // would be noticed too.
            checkRows(records);
        }
        qInfo("%d records of %s in the day sheet, %d of them live", int(records.size()),
              qPrintable(key.trimmed()), int(records.size() - prepared));
        QVERIFY(records.size() >= prepared + 3);
    }

    // The day sheet's document closed while the transfer runs: the next live row finds it
    // gone, and the transfer ends without a word.
    void closingTheDaySheetEndsTheTransfer()
    {
        app::Kevro& k = *run->kevro;
        // Slot 0 still holds the security the test before put there, and its transfer is still on.
        const QString key = k.chartSlots[0].securityKey;
        const QString tickFile = temp.folder.path(k.files.tickFile());
        QVERIFY(k.state.modes.chartTransferOn());
        QVERIFY(office.close(dayFile));
        const qsizetype before = recordsOf(tickFile, key).size();
        const qsizetype printedBefore = run->printed.size();
        // Only a new record of this security makes the transfer write to the sheet. The loop
        // therefore waits for one in the tick file, as a cycle without one would leave the closed
        // document unnoticed.
        for (int cycle = 0; cycle < 20 && recordsOf(tickFile, key).size() == before; ++cycle)
            nextCycle();
        // Makes sure the loop ended on a new record and not on its limit.
        QVERIFY(recordsOf(tickFile, key).size() > before);
        QVERIFY(!k.state.modes.chartTransferOn());
        QVERIFY(!k.controls.Label4.isVisible());
        QVERIFY(!k.controls.Command10.isBold());
        QCOMPARE(saidSince(printedBefore, dayFile), QStringList());
        run->clickStartStop();
    }

    // kevro-sheets keeps running throughout and was given the connection string only once, at its
    // start. It has to refuse topics while LibreOffice is gone and pick up the new one without
    // being restarted itself.
    void aRestartedLibreOfficeIsFoundAgain()
    {
        office.stop();
        QVERIFY(!answers(QStringLiteral("Divezu0.xls")));
        QVERIFY(office.start());
        // The new LibreOffice has none of the earlier documents open, so the list document is
        // created again before its topic can answer.
        QVERIFY(office.create(listFile));
        QVERIFY(answers(QStringLiteral("Divezu0.xls")));
    }
};

QTEST_GUILESS_MAIN(TestCalcSheetsFeeds)
#include "test_calc_sheets_feeds.moc"
