/*
 * Exercises the quote grid through its restore, save and click calls, against parts built by
 * GridParts. Each test makes its own fixture, sets the shared state, slots and store lines, calls
 * the grid once or more, then reads the result back from the store, slots, labels or drawn charts.
 * The order inside a test matters: Divezu.lst must be written before RestoreGridList, and the data
 * length and modes must be set before a click, since the grid reads them during the call.
 */
#include "GridParts.h"
#include "QuoteLines.h"
#include "RecordingMessenger.h"

#include <quotes/QuoteText.h>
#include <quotes/RowCapture.h>
#include <views/Portfolio.h>
#include <views/QuoteGrid.h>

#include <QTest>

namespace {

// The base gets a constant date and time, so the fixture starts from the same moment on every run.
struct GridFixture : GridParts {
    GridFixture() : GridParts(QDateTime(QDate(2026, 3, 9), QTime(12, 0))) {}
    // Makes n lines that differ only in the name, numbered from 000 with three digits, so lines(5)
    // ends with TITOLO 004. Each name depends only on its index, which makes lines(10) equal to
    // the first ten of lines(12); the save test relies on that.
    QStringList lines(int n)
    {
        QStringList l;
        for (int i = 0; i < n; ++i)
            l << pricedLine(QStringLiteral("TITOLO %1").arg(i, 3, 10, QLatin1Char('0')),
                            QStringLiteral("+1,50"), QStringLiteral("1,234"),
                            QStringLiteral("10:15"));
        return l;
    }
};

} // namespace

class TestQuoteGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Row 0 is the heading row, so the first security stands in row 1. The 50 rows are there
    // before any list is restored.
    void setupGivesHeadingsAndFiftyRows()
    {
        GridFixture f;
        QCOMPARE(f.store.gridRowCount(), 50);
        QCOMPARE(f.store.cell(0, 0), QStringLiteral("Num."));
        QCOMPARE(f.store.cell(0, 1),
                 QStringLiteral(" Nome                 Var%  Ultimo  Ora   Apert.    Min    Max  "
                                " Uff.  Rifer."));
    }

    void restoreRowCounts_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("rows");
        // The three cases fit "lines plus 4, but at least 50": 46 + 4 gives exactly 50, 48 + 4
        // gives 52, and 10 stays at the floor of 50.
        QTest::newRow("46 lines") << 46 << 50;
        QTest::newRow("48 lines") << 48 << 52;
        QTest::newRow("10 lines") << 10 << 50;
    }
    void restoreRowCounts()
    {
        QFETCH(int, lines);
        QFETCH(int, rows);
        GridFixture f;
        const QStringList l = f.lines(lines);
        QVERIFY(
            f.t.folder.rewrite(QStringLiteral("Divezu.lst"), platform::WorkFolder::joinLines(l)));
        QVERIFY(f.grid.RestoreGridList());
        QCOMPARE(f.store.gridRowCount(), rows);
        QCOMPARE(f.controls.Label2.caption(), QString::number(lines));
        // Column 0 carries the row's own number. As row 0 is the heading, the last of n lines is
        // in row n, not n - 1.
        QCOMPARE(f.store.cell(lines, 0), QString::number(lines));
        QCOMPARE(f.store.line(lines), l.last());
        QCOMPARE(f.store.line(1), l.first());
    }

    void restorePrimesBuffersAndLists()
    {
        GridFixture f;
        // The slot needs its key before the restore: the title and reference price checked below
        // are filled in for the line whose name matches it.
        f.slots[3].securityKey = QStringLiteral("TITOLO 002");
        QVERIFY(f.t.folder.rewrite(QStringLiteral("Divezu.lst"),
                                   platform::WorkFolder::joinLines(f.lines(5))));
        QVERIFY(f.grid.RestoreGridList());
        // Each restored line adds a record of 56 characters, so five lines give 280.
        QCOMPARE(f.state.tickBuffer.size(), 5 * 56);
        // Both buffers start out equal, so comparing them straight after a restore shows no
        // change.
        QCOMPARE(f.state.previousTickBuffer, f.state.tickBuffer);
        // All five lines carry +1,50, so every one of them counts as a rise.
        QCOMPARE(f.movers.rises().size(), 5);
        QVERIFY(f.movers.risesText.contains(QStringLiteral("TITOLO 004")));
        // The title after a restore keeps the decimal commas of the line, whereas the click test
        // below expects points.
        QCOMPARE(f.slots[3].titleText, QStringLiteral("+1,50  1,234"));
        QCOMPARE(f.slots[3].referencePrice, QStringLiteral("  1.190"));

        // Without a file nothing changes.
        GridFixture empty;
        QVERIFY(!empty.grid.RestoreGridList());
        QCOMPARE(empty.controls.Label2.caption(), QStringLiteral("Label2"));
    }

    void saveWritesTheCountedRows()
    {
        GridFixture f;
        QVERIFY(f.t.folder.rewrite(QStringLiteral("Divezu.lst"),
                                   platform::WorkFolder::joinLines(f.lines(12))));
        QVERIFY(f.grid.RestoreGridList());
        // The count is lowered after twelve lines were restored, so the save has to follow the
        // count and not the filled rows. The file held twelve lines before, so finding ten also
        // shows that it is replaced, not appended to.
        f.state.modes.setSecurityCount(10);
        QVERIFY(f.grid.SaveGridList());
        QCOMPARE(*f.t.folder.readLines(QStringLiteral("Divezu.lst")), f.lines(10));
    }

    // The selected window changes only when the main chart is hidden and transfer is off; either
    // one alone is enough to leave it as it was. The case with both on is not covered.
    void clickRules_data()
    {
        QTest::addColumn<bool>("mainChartShown");
        QTest::addColumn<bool>("transferOn");
        QTest::addColumn<bool>("windowChanges");
        QTest::newRow("main chart hidden") << false << false << true;
        QTest::newRow("main chart shown") << true << false << false;
        QTest::newRow("transfer on") << false << true << false;
    }
    // Clicks one security and checks three slots: 10 and 11 take it in every case, while slot 4,
    // the selected window, takes it only when windowChanges is true.
    void clickRules()
    {
        QFETCH(bool, mainChartShown);
        QFETCH(bool, transferOn);
        QFETCH(bool, windowChanges);
        GridFixture f;
        f.state.modes.setChartTransferOn(transferOn);
        f.state.modes.setSelectedWindow(4);
        // The tick file gets a record of the same security before the click, made from the same
        // values as the grid line.
        QVERIFY(f.t.folder.append(
            f.files.tickFile(),
            quotes::MakeTickRecord(pricedLine(QStringLiteral("ENEL"), QStringLiteral("-2,10"),
                                              QStringLiteral("6,123"), QStringLiteral("11:02"))) +
                quotes::lineBreak));
        // A different key in the selected window makes it visible whether the click replaced it.
        f.slots[4].securityKey = QStringLiteral("OLD");
        f.state.modes.setMainChartShown(mainChartShown);
        // The length must not be zero here: ignoredClicks shows that a click without quote data
        // does nothing.
        f.state.dataFileLength = 560;
        f.store.setLine(1, pricedLine(QStringLiteral("ENEL"), QStringLiteral("-2,10"),
                                      QStringLiteral("6,123"), QStringLiteral("11:02")));
        f.grid.Grid1Click(1);

        QCOMPARE(f.slots[11].securityKey, QStringLiteral("ENEL            "));
        QCOMPARE(f.slots[11].titleText, QStringLiteral("-2.10  6.123"));
        QCOMPARE(f.slots[11].referencePrice, QStringLiteral("  1.190"));
        // The expected scale lies around the reference price 1.190, not around the last price
        // 6.123. QCOMPARE compares doubles with a small tolerance, so 1.1 and 1.3 need not match
        // to the last bit.
        QCOMPARE(f.slots[11].scaleLow, 1.1);
        QCOMPARE(f.slots[11].scaleHigh, 1.3);
        QCOMPARE(f.slots[10].securityKey, f.slots[11].securityKey);
        QCOMPARE(f.slots[10].referencePrice, f.slots[11].referencePrice);
        // Compares two truth values: slot 4 must equal slot 10 when the window changes, and must
        // differ from it, still holding OLD, when it does not.
        QCOMPARE(f.slots[4].securityKey == f.slots[10].securityKey, windowChanges);
        // The order counts: the selected window is drawn before chart 10. Slot 11 is filled but
        // not drawn.
        QCOMPARE(f.drawnCharts(), windowChanges ? (QList<int>{4, 10}) : (QList<int>{10}));
        // value(0) gives an empty string when nothing was drawn, so the check fails cleanly
        // instead of reading past the list.
        QVERIFY(f.controls.Picture2Drawing.textLines().value(0).startsWith(
            QStringLiteral("    ENEL 6.123 -2.10% 1.190")));
    }

    // Four clicks are made, each with its own reason to be ignored, and one check at the end
    // covers them all: a single accepted click would leave an entry in drawnCharts.
    void ignoredClicks()
    {
        GridFixture f;
        f.state.modes.setReadout(QStringLiteral("readout"));
        f.store.setLine(1, pricedLine(QStringLiteral("ENEL"), QStringLiteral("-2,10"),
                                      QStringLiteral("6,123"), QStringLiteral("11:02")));
        f.store.setLine(2, QStringLiteral(" SHORT LINE"));

        f.grid.Grid1Click(1); // no quote data yet
        // From here on there is quote data, so the remaining clicks must be ignored for their own
        // reasons.
        f.state.dataFileLength = 100;
        f.grid.Grid1Click(2);  // too short
        f.grid.Grid1Click(40); // spare row
        f.state.linkActive = true;
        f.state.captureIdle = false;
        // Row 1 holds a full line and data is present, so only the active link with a busy capture
        // can stop this click.
        f.grid.Grid1Click(1); // a capture cycle runs
        QCOMPARE(f.drawnCharts(), QList<int>());
        QCOMPARE(f.controls.Label9.caption(), QStringLiteral("readout"));
    }

    // The same call has two outcomes depending on the insert mode: the security goes into the
    // portfolio table, or it is charted in slot 10.
    void insertModeSendsTheLineToThePortfolio()
    {
        GridFixture f;
        RecordingMessenger messenger;
        int left = 6800;
        int height = 3728;
        views::Portfolio portfolio(f.portfolio, f.store, f.state, f.files, f.slots, f.charts,
                                   f.grid, f.controls, f.t.folder, messenger, f.clock, left,
                                   height);
        // The portfolio takes the grid in its constructor, so the grid can only be given the
        // portfolio afterwards.
        f.grid.attachPortfolio(portfolio);
        f.state.modes.setPortfolioInsertMode(true);
        portfolio.Grid2.setCurrentCell(2, 1);
        f.controls.Grid2.show();
        f.state.dataFileLength = 100;
        const QString line = pricedLine(QStringLiteral("ENEL"), QStringLiteral("-2,10"),
                                        QStringLiteral("6,123"), QStringLiteral("11:02"));
        f.grid.SelectSecurityFromLine(line);
        QCOMPARE(f.portfolio.at(1, quotes::PortfolioTable::holdingName),
                 QStringLiteral("ENEL            "));
        // The line was used up by the portfolio, so nothing may have been charted.
        QVERIFY(f.slots[10].securityKey.isEmpty());

        // Insert mode off: the click charts the security.
        f.state.modes.setPortfolioInsertMode(false);
        f.grid.SelectSecurityFromLine(line);
        QCOMPARE(f.slots[10].securityKey, QStringLiteral("ENEL            "));
    }
};

// Runs with a core application only, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestQuoteGrid)
#include "test_quote_grid.moc"
