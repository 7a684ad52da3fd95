/*
 * Runs the data check on prepared slots and grid rows and compares its whole report, or the counts
 * and flags it leaves behind, with the expected ones. CheckFixture supplies three complete pages
 * and a security count of zero; a test changes what it needs, runs the check and puts the expected
 * text together from the same building blocks. The report lists the pages, then the faulty rows,
 * then the order errors and finally the totals with the clock time.
 */
#include "QuotesFixture.h"

#include <quotes/DataCheck.h>
#include <quotes/PageParser.h>

#include <QTest>

using namespace quotes;

namespace {
const QString crlf = QStringLiteral("\r\n");

// Slots 1 to 3 hold blank texts of one, two and one subpages of 1008 characters, which is enough
// for the page lines to read OK. The other slots up to 17 are set to page 0.
struct CheckFixture : fx::WalkFixture {
    CheckFixture()
    {
        state.captureIdle = true;
        for (int s = 4; s <= 17; ++s)
            slots.numbers[s] = 0;
        slots.numbers[1] = 334;
        slots.numbers[2] = 305;
        slots.numbers[3] = 314;
        slots.texts[1] = QString(1008, u' ');
        slots.texts[2] = QString(2016, u' ');
        // The number after the comma is the count of subpages expected, here 2, matching the 2016
        // characters of the text.
        slots.items[2] = QStringLiteral("1,2");
        slots.texts[3] = QString(1008, u' ');
        state.modes.setSecurityCount(0);
    }
    QString header() const
    {
        return crlf + QStringLiteral(" Controllo pagine e sottopagine Vtplus:") + crlf +
               QStringLiteral(" Attenzione su chiusura e' attivo il relink automatico") + crlf;
    }
    QString rowsTitle() const
    {
        return crlf + QStringLiteral(" Controllo Titoli Vtplus :") + crlf + crlf +
               QStringLiteral(" Normalmente S&P40+mibtel+indici+futures = 352 Titoli") + crlf;
    }
    QString pagesOk() const
    {
        return QStringLiteral("  1  334  1 -> 1 OK !") + crlf +
               QStringLiteral("  2  305  2 -> 2 OK !") + crlf +
               QStringLiteral("  3  314  1 -> 1 OK !") + crlf;
    }
    // Built before the constructor body fills the slots, and the tests change the state later
    // still. The expected reports therefore rely on values being read when the check runs.
    DataCheck check{state, grid, slots, controls, clock};
};

// An aligned day line with its prices present, which the row check has nothing to say about.
QString goodLine()
{
    return BuildCandidate(fx::entryText(fx::sec(QStringLiteral("ENEL"))));
}
} // namespace

class TestDataCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanReport()
    {
        CheckFixture f;
        f.grid.setLine(1, goodLine());
        f.state.modes.setSecurityCount(1);
        f.check.RunDataCheck();
        QCOMPARE(f.controls.Text7.text(),
                 f.header() + f.pagesOk() + f.rowsTitle() +
                     QStringLiteral(" Non vi sono altri errori") + crlf +
                     QStringLiteral(" Controllati n. 1 Titoli alle ore 11:00:00") + crlf +
                     QStringLiteral(" Non vi sono errori") + crlf);
        QVERIFY(f.controls.Text7.isVisible());
        QVERIFY(!f.state.relinkRequested);
        // With no order errors recorded, the check stores the sentence for that in the state too,
        // not just in the report.
        QCOMPARE(f.state.orderErrors, QStringLiteral(" Non vi sono altri errori") + crlf);
    }

    void pageLines_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("relink");
        // One subpage expected and one present still counts as waiting for page 305, and a relink
        // is requested. In the clean report the same page passes with 2 -> 2.
        QTest::newRow("305 with one subpage known")
            << 305 << QStringLiteral("1,1") << 1008
            << QStringLiteral("  1  305  1 -> 1 **** Attesa completamento\r\n") << true;
        QTest::newRow("305 without text")
            << 305 << QStringLiteral("1,3") << 0
            << QStringLiteral("  1  305  3 -> 0 **** Attesa completamento\r\n") << true;
        QTest::newRow("334 complete") << 334 << QStringLiteral("1,1") << 1008
                                      << QStringLiteral("  1  334  1 -> 1 OK !\r\n") << false;
        // 2016 / 1008 = 2 subpages against 1 expected is reported as waiting, but unlike page 305
        // it asks for no relink.
        QTest::newRow("314 with two subpages")
            << 314 << QStringLiteral("1,1") << 2016
            << QStringLiteral("  1  314  1 -> 2 **** Attesa completamento\r\n") << false;
        // A page number without a rule of its own gets neither a verdict nor a line end. The CR LF
        // that opens the rows title closes the line.
        QTest::newRow("other page runs on")
            << 399 << QStringLiteral("1,1") << 1008 << QStringLiteral("  1  399  1 -> 1") << false;
    }
    void pageLines()
    {
        QFETCH(int, page);
        QFETCH(QString, item);
        QFETCH(int, length);
        QFETCH(QString, expected);
        QFETCH(bool, relink);
        CheckFixture f;
        f.slots.numbers[1] = page;
        // The zero ends the page list: slot 3 still holds 314, yet no line for it is expected in
        // the report.
        f.slots.numbers[2] = 0;
        f.slots.items[1] = item;
        f.slots.texts[1] = QString(length, u' ');
        f.check.RunDataCheck();
        QCOMPARE(f.controls.Text7.text(),
                 f.header() + expected + f.rowsTitle() +
                     QStringLiteral(" Non vi sono altri errori") + crlf +
                     QStringLiteral(" Controllati n. 0 Titoli alle ore 11:00:00") + crlf +
                     QStringLiteral(" Non vi sono errori") + crlf);
        QCOMPARE(f.state.relinkRequested, relink);
    }

    void rowLines()
    {
        CheckFixture f;
        f.grid.setLine(1, goodLine());
        // A row of 77 blanks is counted twice, as empty and as misaligned. Row 3 is never set and
        // counts as empty only.
        f.grid.setLine(2, QString(77, u' '));
        QString shifted = goodLine();
        // One extra character moves the later fields a column to the right, which the alignment
        // probes report.
        shifted.insert(1, u'X');
        f.grid.setLine(4, shifted);
        f.state.modes.setSecurityCount(4);
        // Order errors already in the state take the place of the sentence that there are none.
        // They do not enter the totals, which stay at two wrong rows (2 and 4) and two empty ones
        // (2 and 3).
        f.state.orderErrors = QStringLiteral("Errore  50 pag  305/ 8  BBBB           ") + crlf;
        f.check.RunDataCheck();
        QCOMPARE(f.controls.Text7.text(),
                 f.header() + f.pagesOk() + f.rowsTitle() + QStringLiteral("Vuota 2") + crlf +
                     QStringLiteral("Errata 2") + QString(60, u' ') + crlf +
                     QStringLiteral("Vuota 3") + crlf + QStringLiteral("Errata 4") +
                     shifted.left(60) + crlf +
                     QStringLiteral("Errore  50 pag  305/ 8  BBBB           ") + crlf +
                     QStringLiteral(" Controllati n. 4 Titoli alle ore 11:00:00") + crlf +
                     QStringLiteral(" Vi sono n. 2 valori errati in fase di correzione") + crlf +
                     QStringLiteral(" Vi sono n. 2 righe vuote in fase di correzione") + crlf);
        QCOMPARE(f.check.misalignedCount(), 2);
        QCOMPARE(f.check.emptyCount(), 2);
    }

    void closingValueMissing()
    {
        CheckFixture f;
        f.state.closingLayout = true;
        QString l = BuildCandidate(fx::entryText(fx::sec(QStringLiteral("ENEL")), true));
        // Index 19 is column 20, so the dash lands in column 26, the end of the price field.
        l.replace(19, 7, QStringLiteral("      -"));
        // Makes sure that the dash leaves the line aligned; otherwise the row could be reported
        // for its alignment instead of the missing price.
        QVERIFY(IsAligned(l, closingAlignColumns, defaultValidPairs));
        f.grid.setLine(1, l);
        f.state.modes.setSecurityCount(1);
        f.check.RunDataCheck();
        // The message follows the first 27 columns of the row, which hold the name and the dash.
        QVERIFY(f.controls.Text7.text().contains(crlf + l.left(27) +
                                                 QStringLiteral("manca quotazione") + crlf));
        QCOMPARE(f.state.alignColumns, closingAlignColumns);
    }

    void securityCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("empty");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("negative") << -5 << 0;
        // A count far beyond the grid must not make the check run on past it: on an untouched grid
        // 49 rows are counted as empty, not 100000.
        QTest::newRow("past the grid") << 100000 << 49;
    }
    void securityCount()
    {
        QFETCH(int, count);
        QFETCH(int, empty);
        CheckFixture f;
        f.state.modes.setSecurityCount(count);
        f.check.RunDataCheck();
        QCOMPARE(f.check.emptyCount(), empty);
    }

    void toggle()
    {
        CheckFixture f;
        // While a capture is running the toggle changes nothing: the mode stays 0 and no report is
        // written.
        f.state.captureIdle = false;
        f.controls.Text7.hide();
        f.check.ToggleDataCheck();
        QCOMPARE(f.state.checkMode, 0);
        QVERIFY(!f.controls.Text7.isVisible());
        QVERIFY(f.controls.Text7.text().isEmpty());

        f.state.captureIdle = true;
        f.check.ToggleDataCheck();
        // Switching on sets mode 2 and runs the report at once, so the text is filled without a
        // further call. The next toggle restores mode 0, the plain button and the hidden text.
        QCOMPARE(f.state.checkMode, 2);
        QVERIFY(f.controls.Command16.isBold());
        QVERIFY(f.controls.Text7.isVisible());
        QVERIFY(!f.controls.Text7.text().isEmpty());

        f.check.ToggleDataCheck();
        QCOMPARE(f.state.checkMode, 0);
        QVERIFY(!f.controls.Command16.isBold());
        QVERIFY(!f.controls.Text7.isVisible());
    }
};

// The controls are examined as plain objects, so the tests run without a GUI application or a
// display.
QTEST_GUILESS_MAIN(TestDataCheck)
#include "test_data_check.moc"
