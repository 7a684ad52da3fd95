/*
 * Runs two simulated mornings and compares the tick files on disk with the rows that reach the
 * workbooks of an in-process sheet server. Each test captures for a while, stops, prepares the
 * sheets for one security, then starts again so that live rows follow the prepared ones. Both the
 * session and the server use the session's clock, which moves only when a test runs it forward.
 * The tick files serve as the reference, so rows are counted from the records found there.
 */
#include "DemoSession.h"
#include "FeedText.h"

#include <SheetsServer.h>
#include <TempFolder.h>
#include <XlsxReadBack.h>
#include <quotes/QuoteLine.h>
#include <quotes/QuoteText.h>

#include <QTest>

namespace {

// A Wednesday.
const QDate marketDay(2024, 3, 13);
constexpr double stepSeconds = 1.0;

} // namespace

// The chart transfer over a simulated morning, with the spreadsheet stand-in in-process on
// the same clock: the prepared day sheet, the live rows after every cycle and a time mark.
class TestChartSheets : public QObject {
    Q_OBJECT

    struct Morning {
        // The order of these members matters: run is built from the path of temp, and server from
        // that path and the clock of run. Destruction goes the other way, so the folder outlives
        // both users.
        TempFolder temp;
        DemoSession run;
        sheets::SheetsServer server;

        explicit Morning(const QTime& start)
            : run(temp.dir.path(), QDateTime(marketDay, start)), server(temp.dir.path(), run.clock)
        {
            run.dde.registerServer(&server);
            for (const char* b : {"Divezu.xls", "Divezua.xls", "Divezus.xls"})
                server.openWorkbook(QString::fromLatin1(b));
        }

        app::Kevro& k() { return *run.kevro; }

        // The rows of the day sheet from row 5, as "time|price" (empty rows left out at the
        // end).
        QStringList dayRows(const QString& book)
        {
            // An empty row between filled ones stays in the list as "|", so index i is sheet row i
            // + 5 throughout.
            QStringList rows;
            const sheets::Workbook* b = server.workbook(book);
            for (int r = 5; r <= 400; ++r) {
                const QString time = sheets::fieldFromCell(b->cell(r, 2));
                const QString price = sheets::fieldFromCell(b->cell(r, 3));
                rows.append(time + u'|' + price);
            }
            // Only rows with both cells empty are dropped. A time mark at the end, such as
            // "09:35|", has no price but still counts as a row.
            while (!rows.isEmpty() && rows.last() == QStringLiteral("|"))
                rows.removeLast();
            return rows;
        }

        // Chooses window 0 for the security of the first grid row and prepares the sheets.
        QString prepare()
        {
            const QString key = quotes::cut(k().store.line(1), quotes::line::name);
            // The slot must hold the key before the click on window 0, which prepares the sheet
            // for that security.
            k().chartSlots[0].securityKey = key;
            k().chartTransfer.ToggleChartTransfer();
            k().charts.ChartWindowClick(0);
            return key;
        }
    };

    // Builds a row in the form dayRows() returns, passing the price through pointNumber() so that
    // it compares equal to the text of a numeric cell.
    static QString rowOf(const QString& record, const QString& time)
    {
        return time + u'|' + pointNumber(quotes::cut(record, quotes::sheet::recordPrice));
    }

private Q_SLOTS:
    void liveRowsThroughTheMorning()
    {
        Morning m(QTime(9, 9, 30));
        QVERIFY2(m.run.ready(), qPrintable(m.run.failure));
        m.run.open();
        m.run.clickStartStop();
        m.run.runUntil(QTime(9, 20), stepSeconds);
        m.run.clickStartStop();
        // With the link stopped and the clock still, no cycle can add records between preparing
        // the sheet and reading the tick file.
        QVERIFY(!m.k().state.linkActive);

        const QString key = m.prepare();
        QVERIFY(m.k().state.modes.chartTransferOn());
        QVERIFY(m.k().controls.Command10.isBold());
        const QString tickFile = m.temp.folder.path(m.k().files.tickFile());
        QStringList records = recordsOf(tickFile, key);
        QVERIFY(records.size() >= 2);
        const sheets::Workbook* day = m.server.workbook(QStringLiteral("Divezu.xls"));
        QVERIFY(
            sheets::fieldFromCell(day->cell(2, 2)).startsWith(QStringLiteral("Titolo: ") + key));
        QCOMPARE(sheets::fieldFromCell(day->cell(4, 3)), QStringLiteral("Flash"));
        QStringList expected;
        for (const QString& r : records)
            expected.append(rowOf(r, quotes::cut(r, quotes::sheet::recordTime)));
        QCOMPARE(m.dayRows(QStringLiteral("Divezu.xls")), expected);

        // Start again: every new record of the security follows as the next row.
        m.run.clickStartStop();
        QCOMPARE(m.k().controls.Label4.caption(), QStringLiteral("Excel --> ") + key.trimmed());
        QVERIFY(m.k().controls.Label4.isVisible());
        m.run.runUntil(QTime(9, 35), stepSeconds);
        records = recordsOf(tickFile, key);
        // Without this growth the loop below would add nothing, and the comparison would only
        // repeat the earlier one.
        QVERIFY(records.size() > expected.size());
        for (qsizetype i = expected.size(); i < records.size(); ++i)
            expected.append(
                rowOf(records.at(i), quotes::cut(records.at(i), quotes::sheet::recordTime)));
        QCOMPARE(m.dayRows(QStringLiteral("Divezu.xls")), expected);

        // A time mark takes the next row: the record that would have gone there never comes.
        const int markRow = m.k().chartTransfer.nextChartRow;
        m.k().chartTransfer.MarkTimeRow();
        const QString mark = m.k().clock.clockText();
        m.run.runUntil(QTime(9, 55), stepSeconds);
        records = recordsOf(tickFile, key);
        // In that example 12 records are needed: the eleventh loses its row to the mark, and the
        // twelfth is the first to land behind it, in row 16.
        QVERIFY(records.size() >= markRow - 4 + 1);
        QStringList rows = m.dayRows(QStringLiteral("Divezu.xls"));
        QCOMPARE(rows.at(markRow - 5), mark + u'|');
        // Skips the one record displaced by the mark. Later records keep the row they would have
        // had without it, so index i still fits both lists.
        for (qsizetype i = expected.size() + 1; i < records.size(); ++i)
            QCOMPARE(rows.at(i),
                     rowOf(records.at(i), quotes::cut(records.at(i), quotes::sheet::recordTime)));
        // The mark stands in for exactly one record, so the two counts stay equal.
        QCOMPARE(rows.size(), records.size());
        qInfo("%d records of %s, time mark in row %d", int(records.size()),
              qPrintable(key.trimmed()), markRow);
        m.run.clickStartStop();

        // The saved day sheet as an outside reader sees it: texts and numbers at the cells
        // of "r2:r400c2:c5", nothing in column 1 or row 1.
        QVERIFY(m.server.flush());
        // The server has to write its workbooks out first, since the check below reads the file
        // and not the server's memory.
        QString error;
        const auto cells = readBackXlsx(m.temp.folder.path("Divezu.xlsx"), &error);
        QVERIFY2(cells, qPrintable(error));
        QVERIFY(cells->value({2, 2}).startsWith(QStringLiteral("s:Titolo: ") + key));
        QCOMPARE(cells->value({4, 3}), QStringLiteral("s:Flash"));
        QCOMPARE(cells->value({4, 4}), QStringLiteral("s:Min"));
        QCOMPARE(cells->value({4, 5}), QStringLiteral("s:Max"));
        for (auto it = cells->cbegin(); it != cells->cend(); ++it) {
            const auto [row, column] = it.key();
            QVERIFY(row >= 2 && row < 5 + records.size() && column >= 2 && column <= 5);
            // The title and heading rows above row 5 only have to lie within the bounds; the rule
            // on texts and numbers is for data rows.
            if (row < 5) continue;
            const bool text = column == 2; // the time, or the time mark
            QVERIFY2(it.value().startsWith(text ? QStringLiteral("s:") : QStringLiteral("n:")),
                     qPrintable(QStringLiteral("r%1c%2 %3").arg(row).arg(column).arg(it.value())));
        }
        // An empty time makes rowOf() return "|" and the price, and mid(1) takes the bar off.
        QCOMPARE(cells->value({5, 3}), QStringLiteral("n:") + rowOf(records.at(0), {}).mid(1));
        QCOMPARE(cells->value({markRow, 2}), QStringLiteral("s:") + mark);
        QVERIFY(!cells->contains({markRow, 3}));
    }

    void preOpeningSendsTimeAndPrice()
    {
        Morning m(QTime(8, 19, 30));
        QVERIFY2(m.run.ready(), qPrintable(m.run.failure));
        m.run.open();
        // The mode is switched before Start, so the whole capture runs in data mode 1 and the
        // chart goes to the pre-opening workbook.
        m.k().program.SwitchDataMode();
        QCOMPARE(m.k().state.modes.dataMode(), 1);
        m.run.clickStartStop();
        m.run.runUntil(QTime(8, 30), stepSeconds);
        m.run.clickStartStop();

        const QString key = m.prepare();
        QVERIFY(m.k().state.modes.chartTransferOn());
        QCOMPARE(m.k().chartTransfer.chartWorkbook, QStringLiteral("Divezua.xls"));
        const QString preFile = m.temp.folder.path(m.k().files.preOpeningTickFile());
        QStringList records = recordsOf(preFile, key);
        QVERIFY(!records.isEmpty());
        const sheets::Workbook* pre = m.server.workbook(QStringLiteral("Divezua.xls"));
        QVERIFY(sheets::fieldFromCell(pre->cell(2, 2))
                    .startsWith(QStringLiteral("Pre apertura Titolo: ")));
        // Captures records by reference, so the second call checks the longer list read after the
        // live run. The empty cell just below the last record shows that there are no surplus
        // rows.
        const auto onlyTimeAndPrice = [&] {
            for (int r = 5; r < 5 + records.size(); ++r) {
                QVERIFY(!pre->cell(r, 2).isEmpty());
                QCOMPARE(pre->cell(r, 3).kind, sheets::Cell::Kind::Number);
                QVERIFY(pre->cell(r, 4).isEmpty());
                QVERIFY(pre->cell(r, 5).isEmpty());
            }
            QVERIFY(pre->cell(5 + int(records.size()), 2).isEmpty());
        };
        onlyTimeAndPrice();

        // The live rows of the pre-opening go to the same workbook, time and price only.
        const qsizetype prepared = records.size();
        m.run.clickStartStop();
        m.run.runUntil(QTime(8, 40), stepSeconds);
        m.run.clickStartStop();
        records = recordsOf(preFile, key);
        QVERIFY(records.size() > prepared);
        onlyTimeAndPrice();
        // The last of n records sits in row 5 + n - 1, so a matching price there shows that the
        // live rows arrived in step with the file.
        QCOMPARE(sheets::fieldFromCell(pre->cell(5 + int(records.size()) - 1, 3)),
                 pointNumber(quotes::cut(records.last(), quotes::sheet::recordPrice)));
        // The workbook is open all along, so its lack of cells means that nothing was sent to the
        // wrong one.
        QVERIFY(m.server.workbook(QStringLiteral("Divezu.xls"))->cells().empty());
    }
};

// Needs no GUI application. The moc output is included below because the Q_OBJECT class is defined
// in this source file.
QTEST_GUILESS_MAIN(TestChartSheets)
#include "test_chart_sheets.moc"
