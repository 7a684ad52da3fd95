/*
 * Drives the portfolio grid through the calls its screen makes (button press, cell click, key
 * press, end of a capture walk) and checks what comes out. Holdings enter the table through the
 * fixture, prices come from lines put in the main grid, and the results are read back from grid
 * cells, saved files, messages, chart slots and the tick buffer. Holding n sits on grid row n + 1,
 * because row 0 has the headings and row 1 the totals. Order matters in many tests: saving and
 * typing need insert mode, and repeated presses of the portfolio button step through different
 * states.
 */
#include "GridParts.h"
#include "QuoteLines.h"
#include "RecordingMessenger.h"

#include <platform/Dialogs.h>
#include <quotes/QuoteLine.h>
#include <quotes/QuoteText.h>
#include <views/Portfolio.h>
#include <views/PortfolioText.h>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QTest>

namespace {

using P = quotes::PortfolioTable;
using views::Portfolio;

// Gives each test a fresh portfolio 1 on top of the shared grid parts. The clock stands at 11:30,
// which the expected delays and logged times rely on: a trade at 11:02 shows a delay of 00:28. The
// grid starts hidden, so the first open() is the press that shows it.
struct PortfolioFixture : GridParts {
    PortfolioFixture() : GridParts(QDateTime(QDate(2026, 3, 9), QTime(11, 30)))
    {
        // Connects the main grid to the portfolio, so that a security selected there can reach it
        // as an insert; insertFromTheMainGrid depends on this.
        grid.attachPortfolio(portfolio);
        // The form's width of 15000 is the base for the widths expected in showEnlargeHide.
        controls.Form1.setPlace(0, 0, 15000, 9000);
        controls.Grid2.hide();
        state.dataFileLength = 1000;
        portfolio.SetupPortfolio();
    }

    // Adds a holding through the real insert path and then writes its numbers straight into the
    // table, past the key checks. Entry 1 goes to grid row 2. Empty texts stand for numbers the
    // user has not typed yet.
    void hold(int entry, const QString& name, const QString& price, const QString& shares,
              const QString& bonus = QString())
    {
        // The insert goes to the current cell and is taken only in the name column, so the cell
        // has to be chosen before the call.
        portfolio.Grid2.setCurrentCell(entry + 1, Portfolio::nameColumn);
        const bool wasOn = state.modes.portfolioInsertMode();
        state.modes.setPortfolioInsertMode(true);
        portfolio.InsertIntoPortfolio(pricedLine(name, QStringLiteral("+1,00"),
                                                 QStringLiteral("1,00"), QStringLiteral("09:00")));
        // Puts back the mode found on entry, so that a test which expects insert mode to be off is
        // not misled by its own set-up.
        state.modes.setPortfolioInsertMode(wasOn);
        portfolio_.set(entry, P::purchasePrice, price);
        portfolio_.set(entry, P::sharesBought, shares);
        portfolio_.set(entry, P::bonusShares, bonus);
    }
    // Shows the grid (Command12), which fills the prices from the main grid and refreshes.
    void open() { portfolio.PortfolioButtonClick(); }
    // Commands are cells of one column, and the row decides which command runs.
    void command(Portfolio::Command row) { portfolio.Grid2Click(row, Portfolio::commandColumn); }
    // Sends the keys one at a time to one cell, as character codes, so control keys can be part of
    // the text: \b is backspace and 27 is Esc.
    void type(int row, int column, const QString& keys)
    {
        portfolio.Grid2.setCurrentCell(row, column);
        for (QChar k : keys)
            portfolio.Grid2KeyPress(k.unicode());
    }
    QStringList cells(int row, int from, int to) const
    {
        QStringList l;
        for (int c = from; c <= to; ++c)
            l << portfolio.Grid2.cell(row, c);
        return l;
    }
    QStringList fileLines(int n) const
    {
        // A missing file gives an empty list, so a test can check that nothing was written without
        // a separate test for the file.
        return t.folder.readLines(files.portfolioFile(n)).value_or(QStringList());
    }

    RecordingMessenger messenger;
    // The portfolio changes left and height itself when the grid is enlarged, resized or loaded,
    // so tests read the new values back from these two.
    int left = 6800;
    int height = 3728;
    // The member declared below hides the base class's table, which is also called portfolio; this
    // reference keeps the table within reach.
    quotes::PortfolioTable& portfolio_ = GridParts::portfolio;
    // Declared last because members are built in order of declaration and this one is handed the
    // messenger, left, height and portfolio_ above it.
    Portfolio portfolio{portfolio_, store,    state,     files, slots, charts, grid,
                        controls,   t.folder, messenger, clock, left,  height};
};

// Builds the text of a portfolio file: a first line with ">" and the grid height, then one line
// for each entry, ended by CR LF. Loading such a file sets the height to 3000, which differs from
// the fixture's 3728 and so shows that the file was read.
QString fileWith(const QStringList& entries)
{
    QString text = QStringLiteral(">3000\r\n");
    for (const QString& e : entries)
        text += e + QStringLiteral("\r\n");
    return text;
}

} // namespace

// Each slot without the _data ending is one test, and a slot with that ending supplies the rows
// for its namesake. The tests share nothing: each builds its own PortfolioFixture, so they can run
// alone or in another order.
class TestPortfolio : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void amountText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0.00");
        QTest::newRow("below a thousand") << 270.0 << QStringLiteral("270.00");
        QTest::newRow("thousands") << 1050.0 << QStringLiteral("1,050.00");
        QTest::newRow("millions, a loss") << -1234567.891 << QStringLiteral("-1,234,567.89");
        // The rounding has to come before the grouping: 999.996 becomes 1000.00 first and only
        // then gets its comma.
        QTest::newRow("rounded up to the next thousand") << 999.996 << QStringLiteral("1,000.00");
        // Without care a tiny loss would print as "-0.00".
        QTest::newRow("a loss that rounds to nothing") << -0.001 << QStringLiteral("0.00");
        QTest::newRow("cents") << 0.07 << QStringLiteral("0.07");
    }
    void amountText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(views::AmountText(value), text);
        // The text has to read back as the value rounded to cents. For -0.001 the rounding gives
        // negative zero, and adding 0.0 turns that into plain zero.
        QCOMPARE(views::AmountValue(text), std::round(value * 100) / 100 + 0.0);
    }

    // The gain has six characters in the record, so decimals are given up as it grows: 999.99
    // keeps two, 1234.6 one, 12346 none. The choice depends on the rounded value, which is why
    // 999.996 is written as 1000.0. Above 999999 the field holds that limit and the caller is
    // told.
    void gainRecord_data()
    {
        QTest::addColumn<double>("gain");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("clipped");
        QTest::newRow("two decimals") << 12.34 << QStringLiteral(" 12.34") << false;
        QTest::newRow("largest with two decimals") << 999.99 << QStringLiteral("999.99") << false;
        QTest::newRow("one decimal above a thousand")
            << 1234.56 << QStringLiteral("1234.6") << false;
        QTest::newRow("rounding makes it a thousand")
            << 999.996 << QStringLiteral("1000.0") << false;
        QTest::newRow("no decimal above ten thousand")
            << 12345.67 << QStringLiteral(" 12346") << false;
        QTest::newRow("six digits") << 123456.7 << QStringLiteral("123457") << false;
        QTest::newRow("too large") << 1234567.0 << QStringLiteral("999999") << true;
    }
    void gainRecord()
    {
        QFETCH(double, gain);
        QFETCH(QString, field);
        QFETCH(bool, clipped);
        // Starts as the opposite of the expected answer, so the test fails if the function leaves
        // the flag untouched in either case.
        bool wasClipped = !clipped;
        const QString record = quotes::MakePortfolioTotalRecord(QStringLiteral("Divezu1.cfg"), gain,
                                                                QTime(10, 15), &wasClipped);
        // The name is padded to 16 characters, then come 6 for the gain, 9 blanks, 5 for the time
        // and 18 blanks, 54 in all.
        QCOMPARE(record, QStringLiteral("Divezu1.cfg     ") + field + QString(9, u' ') +
                             QStringLiteral("10:15") + QString(18, u' '));
        QCOMPARE(record.size(), 54);
        QCOMPARE(wasClipped, clipped);
        // The chart reads the price at 17..23.
        QCOMPARE(quotes::NumericValue(quotes::cut(record, 17, 23)), quotes::NumericValue(field));
    }

    // ENEL cost 10.5 * 100 = 1,050. With the 10 bonus shares, 110 shares at 12.00 are worth 1,320,
    // a gain of 270 or 270 / 1,050 = 25.71 percent. Today's gain is measured from the reference
    // price: 110 * (12.00 - 11.00) = 110.
    void workedExampleAndAHoldingWithoutPrice()
    {
        PortfolioFixture f;
        f.store.setLine(1, pricedLine(QStringLiteral("ENEL"), QStringLiteral("+9,09"),
                                      QStringLiteral("12,00"), QStringLiteral("11:02"),
                                      QStringLiteral("11,00"), QStringLiteral("12,10"),
                                      QStringLiteral("11,00")));
        f.hold(1, QStringLiteral("ENEL"), QStringLiteral("10.5"), QStringLiteral("100"),
               QStringLiteral("10"));
        f.hold(2, QStringLiteral("NOT LISTED"), QStringLiteral("3"), QStringLiteral("10"));
        f.open();
        QCOMPARE(f.cells(2, 0, 15),
                 (QStringList{"1", "ENEL            ", "1,050.00", "1,320.00", "270.00", "110.00",
                              "25.71", "10.5", "100", "10", "  +9,09", "12.00", "11.00", "Salva  ",
                              "11:02 ", "00:28 "}));
        // A holding with no line in the main grid shows blanks instead of amounts, and 0.00
        // percent.
        QCOMPARE(f.cells(3, 2, 6), (QStringList{"", "", "", "", "0.00"}));
        // The totals leave the unpriced holding out altogether: its cost of 3 * 10 = 30 is not
        // added to the 1,050, since it would otherwise count as a loss.
        QCOMPARE(f.cells(1, 1, 6), (QStringList{"[Divezu1.cfg]", "1,050.00", "1,320.00", "270.00",
                                                "110.00", "25.71"}));
    }

    // The percentage divides by what was paid, so a cost of zero has to give 0.00 and not a
    // division by zero. In the last row 10 shares at 10 cost 100, while 20 shares at 12 are worth
    // 240: a gain of 140, thus 140 percent.
    void percentRules_data()
    {
        QTest::addColumn<QString>("shares");
        QTest::addColumn<QString>("bonus");
        QTest::addColumn<QString>("percent");
        QTest::newRow("no shares bought")
            << QStringLiteral("0") << QStringLiteral("5") << QStringLiteral("0.00");
        QTest::newRow("no purchase price")
            << QStringLiteral("10") << QString() << QStringLiteral("0.00");
        QTest::newRow("bonus shares cost nothing")
            << QStringLiteral("10") << QStringLiteral("10") << QStringLiteral("140.00");
    }
    void percentRules()
    {
        QFETCH(QString, shares);
        QFETCH(QString, bonus);
        QFETCH(QString, percent);
        PortfolioFixture f;
        f.store.setLine(1, pricedLine(QStringLiteral("ENEL"), QStringLiteral("+1,00"),
                                      QStringLiteral("12,00"), QStringLiteral("11:02")));
        // An empty bonus also leaves the purchase price empty; this is how the second row gets a
        // holding that has shares but no price.
        f.hold(1, QStringLiteral("ENEL"), bonus.isEmpty() ? QString() : QStringLiteral("10"),
               shares, bonus);
        f.open();
        QCOMPARE(f.portfolio.Grid2.cell(2, 6), percent);
    }

    void pricesComeFromTheMainGrid()
    {
        PortfolioFixture f;
        // The last price is "-" and the time is blank, as for a security that has not traded; the
        // final argument, 6,01, is the opening price.
        f.store.setLine(1, pricedLine(QStringLiteral("ENEL"), QStringLiteral("+1,00"),
                                      QStringLiteral("-"), QStringLiteral("     "),
                                      QStringLiteral("1,000"), QStringLiteral("1,300"),
                                      QStringLiteral("1,190"), QStringLiteral("6,01")));
        // A longer name that begins with ENEL. If names were matched by their beginning, the
        // second holding could pick up 7,00 from here.
        f.store.setLine(2, pricedLine(QStringLiteral("ENEL RISP"), QStringLiteral("+2,00"),
                                      QStringLiteral("7,00"), QStringLiteral("11:05")));
        f.hold(1, QStringLiteral("ENEL"), QStringLiteral("5"), QStringLiteral("1"));
        f.hold(2, QStringLiteral("ENEL"), QStringLiteral("5"), QStringLiteral("1"));
        f.portfolio.FillPortfolioPrices();
        // No trade yet: the opening price stands in. The same security held twice: only the
        // first holding is filled.
        QCOMPARE(f.portfolio_.at(1, P::holdingLast), QStringLiteral("6,01"));
        QCOMPARE(f.portfolio_.at(1, P::holdingReference), QStringLiteral("1,190"));
        QVERIFY(f.portfolio_.at(2, P::holdingLast).isEmpty());
    }

    // Saving is refused outside insert mode and writes nothing. A good save ends insert mode and
    // turns the text black again, so the red text tells the user that there is a session still
    // open.
    void saveWritesEveryEntry()
    {
        PortfolioFixture f;
        f.hold(1, QStringLiteral("ENEL"), QStringLiteral("10.5"), QStringLiteral("100"),
               QStringLiteral("10"));
        f.hold(5, QStringLiteral("FIAT"), QStringLiteral("3"), QStringLiteral("20"));
        f.open();
        f.command(Portfolio::saveRow);
        QCOMPARE(f.messenger.messages.last(), QStringLiteral("Prima di salvare click insert !"));
        QVERIFY(f.fileLines(1).isEmpty());

        f.command(Portfolio::insertRow);
        QCOMPARE(f.portfolio.Grid2.foreColor(), platform::colors::red);
        f.command(Portfolio::saveRow);
        QCOMPARE(f.messenger.messages.last(), QStringLiteral("Dati salvati !"));
        QVERIFY(!f.state.modes.portfolioInsertMode());
        QCOMPARE(f.portfolio.Grid2.foreColor(), platform::colors::black);
        QCOMPARE(f.portfolio.Grid2.currentColumn(), int(Portfolio::delayColumn));

        const QStringList lines = f.fileLines(1);
        // One height line and 250 entries. Unused entries are written too, so that a line's
        // position gives the entry's number when the file is read.
        QCOMPARE(lines.size(), 251);
        QCOMPARE(lines[0], QStringLiteral(">3728"));
        // Each field is closed by "*", 18 in a line, and the field's place is its grid column: 1
        // is the name, 7 the price, 8 the shares, 9 the bonus shares. Columns 2 to 6 are worked
        // out from prices and are stored empty.
        QCOMPARE(lines[1], QStringLiteral("ENEL            ******10.5*100*10**********"));
        QCOMPARE(lines[5], QStringLiteral("FIAT            ******3*20***********"));
        // An entry without a holding is 18 empty fields, hence nothing but the closing stars.
        const QString empty(18, u'*');
        for (int i : {2, 3, 4, 6, 100, 250})
            QCOMPARE(lines[i], empty);
        QVERIFY(f.t.folder.readAll(f.files.portfolioFile(1))->endsWith(QStringLiteral("*\r\n")));

        // Read back into a fresh program.
        PortfolioFixture g;
        QVERIFY(g.t.folder.rewrite(g.files.portfolioFile(1),
                                   *f.t.folder.readAll(f.files.portfolioFile(1))));
        g.portfolio.SetupPortfolio();
        QCOMPARE(g.portfolio_.at(5, P::holdingName), QStringLiteral("FIAT            "));
        QCOMPARE(g.portfolio_.at(1, P::bonusShares), QStringLiteral("10"));
        QCOMPARE(g.portfolio.Grid2.cell(6, 1), QStringLiteral("FIAT            "));
        QCOMPARE(g.portfolio.Grid2.cell(6, 0), QStringLiteral("5"));
    }

    void aFailedSaveSaysSo()
    {
        PortfolioFixture f;
        f.hold(1, QStringLiteral("ENEL"), QStringLiteral("1"), QStringLiteral("1"));
        // A folder where the file should be: no file can replace it.
        QVERIFY(QDir(f.t.dir.path()).mkdir(f.files.portfolioFile(1)));
        f.open();
        f.command(Portfolio::insertRow);
        f.command(Portfolio::saveRow);
        QCOMPARE(f.messenger.messages.last(),
                 QStringLiteral("ERRORE ! Dati NON salvati in Divezu1.cfg: ") +
                     QString::fromLocal8Bit(std::strerror(EISDIR)));
        QVERIFY(!f.messenger.messages.contains(QStringLiteral("Dati salvati !")));
        // Insert mode stays on after a failure, so the holdings can still be saved with another
        // click.
        QVERIFY(f.state.modes.portfolioInsertMode());
    }

    // Insert mode is a switch: the first click turns it on, the second off, each with its own
    // message. While the link is active the click is refused and the mode stays as it was.
    void insertModeAndGridCommands()
    {
        PortfolioFixture f;
        f.open();
        f.command(Portfolio::insertRow);
        f.command(Portfolio::insertRow);
        QCOMPARE(f.messenger.messages,
                 (QStringList{"Inserimento e salvataggio dati attivato !",
                              "Inserimento e salvataggio dati disattivato !"}));
        f.state.linkActive = true;
        f.command(Portfolio::insertRow);
        QCOMPARE(f.messenger.messages.last(), QStringLiteral("Prima click stop !"));
        QVERIFY(!f.state.modes.portfolioInsertMode());

        // A click changes the height by 100, 3728 to 3828, in both the control and the remembered
        // value.
        f.command(Portfolio::downRow);
        QCOMPARE(f.controls.Grid2.height(), 3828);
        QCOMPARE(f.height, 3828);
        // The limit is tested before the step: at 1000 the grid no longer shrinks, but at 1001 it
        // still loses the full 100 and ends at 901.
        f.controls.Grid2.setHeight(1000);
        f.command(Portfolio::upRow);
        QCOMPARE(f.controls.Grid2.height(), 1000);
        f.controls.Grid2.setHeight(1001);
        f.command(Portfolio::upRow);
        QCOMPARE(f.height, 901);

        f.command(Portfolio::boldRow);
        QVERIFY(f.portfolio.Grid2.isBold());
        // During a capture cycle no command runs.
        f.state.captureIdle = false;
        // Bold is a switch as well, so if this click ran it would turn bold off again.
        f.command(Portfolio::boldRow);
        f.command(Portfolio::downRow);
        QVERIFY(f.portfolio.Grid2.isBold());
        QCOMPARE(f.height, 901);
    }

    // The portfolio grid and the main grid stay well-formed models for their views through
    // the portfolio's whole round: set-up, inserts, typing, commands, loading and clearing.
    void gridModelsStayWellFormed()
    {
        PortfolioFixture f;
        using Tester = QAbstractItemModelTester;
        // The testers must exist before the changes, as they check the models when these signal a
        // change. In this mode a broken rule is reported as a failure of the running test.
        Tester portfolioTester(&f.portfolio.Grid2, Tester::FailureReportingMode::QtTest);
        Tester gridTester(&f.store, Tester::FailureReportingMode::QtTest);
        // Portfolio 2 needs a file here, or the step to the next portfolio would ask whether to
        // create it.
        QVERIFY(f.t.folder.rewrite(f.files.portfolioFile(2),
                                   fileWith({QStringLiteral("FIAT******1*2*3*")})));
        f.store.setLine(1, pricedLine(QStringLiteral("ENEL"), QStringLiteral("+1,00"),
                                      QStringLiteral("12,00"), QStringLiteral("11:02")));
        f.hold(1, QStringLiteral("ENEL"), QStringLiteral("10"), QStringLiteral("1"));
        f.hold(2, QStringLiteral("ENI"), QStringLiteral("8"), QStringLiteral("100"));
        f.open();
        f.type(3, 8, QStringLiteral("12.5"));
        f.command(Portfolio::boldRow);
        f.command(Portfolio::nextRow);
        f.command(Portfolio::previousRow);
        f.portfolio.ClearPortfolio();
        f.portfolio.SetupPortfolio();
        f.open();
        f.open();
        QVERIFY(!QTest::currentTestFailed());
    }

    // The button goes through three states: shown at the remembered left edge, enlarged to a left
    // edge of 20, then hidden. The right edge stays at the form's width, so the grid is 15000 -
    // 6800 = 8200 wide at first and 14980 when enlarged.
    void showEnlargeHide()
    {
        PortfolioFixture f;
        f.store.setLine(1, pricedLine(QStringLiteral("ENEL"), QStringLiteral("+1,00"),
                                      QStringLiteral("12,00"), QStringLiteral("11:02")));
        f.hold(1, QStringLiteral("ENEL"), QStringLiteral("10"), QStringLiteral("1"));
        f.open();
        QVERIFY(f.controls.Grid2.isVisible());
        QCOMPARE(f.controls.Grid2.left(), 6800);
        QCOMPARE(f.controls.Grid2.top(), 510);
        QCOMPARE(f.controls.Grid2.width(), 15000 - 6800);
        QCOMPARE(f.controls.Grid2.height(), 3728);
        // Opening also fetches the prices; no separate call to FillPortfolioPrices is needed
        // before the cells are right.
        QCOMPARE(f.portfolio.Grid2.cell(2, 11), QStringLiteral("12.00"));

        f.open();
        QCOMPARE(f.controls.Grid2.left(), 20);
        QCOMPARE(f.left, 20);
        QCOMPARE(f.controls.Grid2.width(), 15000 - 20);

        // Insert mode is turned on just before hiding to check that hiding ends it, together with
        // its red text.
        f.command(Portfolio::insertRow);
        f.open();
        QVERIFY(!f.controls.Grid2.isVisible());
        QVERIFY(!f.state.modes.portfolioInsertMode());
        QCOMPARE(f.portfolio.Grid2.foreColor(), platform::colors::black);

        // During the closing layout the button only gives a message and the grid stays hidden.
        f.state.closingLayout = true;
        f.open();
        QVERIFY(!f.controls.Grid2.isVisible());
        QCOMPARE(f.messenger.messages.last(), QStringLiteral("Inv disabilitato su chiusura"));
    }

    // Steps through numbers 1, 2 and 3, where only 2 has a file. A step to a missing number asks
    // first, and the number and holdings change only after a Yes.
    void nextAndPreviousPortfolio()
    {
        PortfolioFixture f;
        QVERIFY(f.t.folder.rewrite(f.files.portfolioFile(2),
                                   fileWith({QStringLiteral("FIAT******1*2*3*")})));
        f.hold(1, QStringLiteral("ENEL"), QStringLiteral("1"), QStringLiteral("1"));
        f.open();
        f.command(Portfolio::nextRow);
        QCOMPARE(f.portfolio.portfolioNumber, 2);
        QCOMPARE(f.messenger.messages.last(), QStringLiteral("Portafoglio n. 2 OK !"));
        QCOMPARE(f.portfolio_.at(1, P::holdingName), QStringLiteral("FIAT"));
        QCOMPARE(f.portfolio.Grid2.cell(2, 7), QStringLiteral("1"));
        QCOMPARE(f.portfolio.Grid2.cell(1, 1), QStringLiteral("[Divezu2.cfg]"));
        // The height comes from the first line of portfolio 2's file and replaces the 3728 in use
        // before.
        QCOMPARE(f.controls.Grid2.height(), 3000);

        // Number 3 does not exist: while the link runs it is only said.
        f.state.linkActive = true;
        f.command(Portfolio::nextRow);
        QCOMPARE(f.messenger.messages.last(), QStringLiteral("Il portafoglio n. 3 Non esiste !"));
        QCOMPARE(f.portfolio.portfolioNumber, 2);
        f.state.linkActive = false;
        // One answer is used up for each question: the No by the first click, which stays at 2,
        // and the Yes by the second, which goes on to 3.
        f.messenger.dialogs.queueAnswers({platform::Dialogs::No, platform::Dialogs::Yes});
        f.command(Portfolio::nextRow);
        QCOMPARE(f.portfolio.portfolioNumber, 2);
        f.command(Portfolio::nextRow);
        QCOMPARE(f.messenger.dialogs.questions.last(),
                 QStringLiteral("Il portafoglio n. 3 Non esiste. Lo vuoi creare ?"));
        QCOMPARE(f.portfolio.portfolioNumber, 3);
        // The new portfolio starts empty; FIAT from number 2 must not be carried over into it.
        QVERIFY(f.portfolio_.at(1, P::holdingName).isEmpty());
        QCOMPARE(f.portfolio.Grid2.cell(1, 1), QStringLiteral("[Divezu3.cfg]"));
        QCOMPARE(f.messenger.dialogs.informations.last(),
                 QStringLiteral("Il file e' stato creato, ora dovrai inserire\r\n"
                                "i dati con Insert e salvarli con Salva"));
        QVERIFY(!f.t.folder.exists(f.files.portfolioFile(3))); // written by the next Salva

        f.command(Portfolio::previousRow);
        QCOMPARE(f.portfolio.portfolioNumber, 2);
        QCOMPARE(f.portfolio_.at(1, P::holdingName), QStringLiteral("FIAT"));
    }

    // Going back from 1 reaches number 0 even without a file, and the holdings on show are kept.
    // Going back again stays at 0, the lowest number.
    void previousWithoutPortfolioZero()
    {
        PortfolioFixture f;
        f.hold(1, QStringLiteral("ENEL"), QStringLiteral("10"), QStringLiteral("7"));
        f.open();
        f.command(Portfolio::previousRow);
        QCOMPARE(f.portfolio.portfolioNumber, 0);
        QCOMPARE(f.messenger.messages.last(), QStringLiteral("Portafoglio n. 0 Inesistente !"));
        QCOMPARE(f.portfolio.Grid2.cell(2, 1), QStringLiteral("ENEL            "));
        f.command(Portfolio::previousRow);
        QCOMPARE(f.messenger.messages.last(), QStringLiteral("Portafoglio n. 0 (DDE) OK !"));
        QCOMPARE(f.portfolio.portfolioNumber, 0);

        // The next Salva writes the holdings on show into portfolio 0's file, whose names
        // then feed the spreadsheet link.
        f.command(Portfolio::insertRow);
        f.command(Portfolio::saveRow);
        QCOMPARE(f.fileLines(0).value(1), QStringLiteral("ENEL            ******10*7***********"));
        QCOMPARE(f.portfolio_.at(1, P::linkedName), QStringLiteral("ENEL            "));
    }

    // A line that starts with ">" takes no entry number, wherever it stands: FIAT is on the fourth
    // line but becomes entry 2. Entries beyond those in the file are emptied, which removes OLD
    // from entry 3. Lines with fewer fields than a saved one are accepted.
    void linkedNamesComeFromPortfolioZero()
    {
        PortfolioFixture f;
        f.portfolio_.set(3, P::linkedName, QStringLiteral("OLD"));
        f.portfolio.LoadLinkedNames(); // no file: nothing changes
        QCOMPARE(f.portfolio_.at(3, P::linkedName), QStringLiteral("OLD"));
        QVERIFY(f.t.folder.rewrite(f.files.portfolioFile(0),
                                   QStringLiteral(">3000\r\nENEL*******\r\n>1\r\nFIAT*1*\r\n")));
        f.portfolio.LoadLinkedNames();
        QCOMPARE(f.portfolio_.at(1, P::linkedName), QStringLiteral("ENEL"));
        QCOMPARE(f.portfolio_.at(2, P::linkedName), QStringLiteral("FIAT"));
        QVERIFY(f.portfolio_.at(3, P::linkedName).isEmpty());
    }

    // Keys change a cell only in insert mode, and a change goes to the grid cell and the table
    // together; otherwise the next save would write something other than what is shown.
    void typing()
    {
        PortfolioFixture f;
        f.hold(1, QStringLiteral("ENEL"), QString(), QString());
        f.open();
        f.type(2, 8, QStringLiteral("5"));
        QCOMPARE(f.messenger.messages.last(), QStringLiteral("Prima click insert !"));
        QVERIFY(f.portfolio.Grid2.cell(2, 8).isEmpty());

        f.command(Portfolio::insertRow);
        // Step by step: 12, the x is ignored, 12. and 12.5, backspace gives 12., then 12.7. The
        // comma is refused with a message, since numbers are kept with a point.
        f.type(2, 7, QStringLiteral("12x.5\b7,"));
        QCOMPARE(f.portfolio.Grid2.cell(2, 7), QStringLiteral("12.7"));
        QCOMPARE(f.portfolio_.at(1, P::purchasePrice), QStringLiteral("12.7"));
        QCOMPARE(f.messenger.messages.last(), QStringLiteral("Usa il punto NON la virgola !"));
        f.type(2, 7, QString(QChar(27)));
        QVERIFY(f.portfolio.Grid2.cell(2, 7).isEmpty());
        QVERIFY(f.portfolio_.at(1, P::purchasePrice).isEmpty());
        // Esc on the name removes the holding's name.
        f.type(2, 1, QString(QChar(27)));
        QVERIFY(f.portfolio_.at(1, P::holdingName).isEmpty());
        // The command texts stay.
        f.type(2, 13, QString(QChar(27)));
        QCOMPARE(f.portfolio.Grid2.cell(2, 13), QStringLiteral("Salva  "));
    }

    // In insert mode a security selected in the main grid goes into the current portfolio cell
    // instead of being charted, which the empty chart list at the end confirms.
    void insertFromTheMainGrid()
    {
        PortfolioFixture f;
        f.open();
        f.command(Portfolio::insertRow);
        f.controls.Grid2.show();
        const QString enel = pricedLine(QStringLiteral("ENEL"), QStringLiteral("+1,00"),
                                        QStringLiteral("12,00"), QStringLiteral("11:02"));
        const QString fiat = pricedLine(QStringLiteral("FIAT"), QStringLiteral("+1,00"),
                                        QStringLiteral("12,00"), QStringLiteral("11:02"));
        // Column 7 is the price, so the insert is refused; only the name column takes a security.
        f.portfolio.Grid2.setCurrentCell(2, 7);
        f.grid.SelectSecurityFromLine(enel);
        QCOMPARE(f.messenger.messages.last(),
                 QStringLiteral("Click colonna Nome del titolo per inserire !"));
        f.portfolio.Grid2.setCurrentCell(2, 1);
        f.grid.SelectSecurityFromLine(enel);
        f.grid.SelectSecurityFromLine(fiat);
        QCOMPARE(f.cells(2, 0, 1), (QStringList{"1", "ENEL            "}));
        QCOMPARE(f.cells(3, 0, 1), (QStringList{"2", "FIAT            "}));
        // Each insert moves the current cell one row down, from 2 to 3 to 4, so several names can
        // be added with one click each.
        QCOMPARE(f.portfolio.Grid2.currentRow(), 4);

        f.portfolio.Grid2.setCurrentCell(2, 1);
        // Row 2 already holds ENEL, so replacing it needs a Yes; after a No the old name stays.
        f.messenger.dialogs.queueAnswer(platform::Dialogs::No);
        f.grid.SelectSecurityFromLine(fiat);
        QCOMPARE(f.messenger.dialogs.questions.last(),
                 QStringLiteral("Sei sicuro di voler sostituire  ENEL            con   "
                                "FIAT             ?"));
        QCOMPARE(f.portfolio_.at(1, P::holdingName), QStringLiteral("ENEL            "));
        QVERIFY(f.drawnCharts().isEmpty());
    }

    void clicksOutsideTheCommands()
    {
        PortfolioFixture f;
        f.store.setLine(1, pricedLine(QStringLiteral("ENEL"), QStringLiteral("+1,00"),
                                      QStringLiteral("12,00"), QStringLiteral("11:02"),
                                      QStringLiteral("11,00"), QStringLiteral("12,10"),
                                      QStringLiteral("11,00")));
        f.hold(1, QStringLiteral("ENEL"), QStringLiteral("10"), QStringLiteral("2000"));
        f.open();
        // A click on a computed amount, then one on an empty name: neither can be edited this way,
        // and each gives its own hint.
        f.portfolio.Grid2Click(2, 3);
        f.portfolio.Grid2Click(5, 1);
        QCOMPARE(f.messenger.messages,
                 (QStringList{"Inserisci i dati solo su quote e quotaz !",
                              "Click la griglia principale per inserire i nomi"}));

        // A name click with the main chart on show charts the holding and shows how many
        // samples the chart has.
        QString records;
        for (const char* time : {"10:58", "11:00", "11:02"})
            records += quotes::MakeTickRecord(
                           pricedLine(QStringLiteral("ENEL"), QStringLiteral("+1,00"),
                                      QStringLiteral("12,00"), QString::fromLatin1(time))) +
                       quotes::lineBreak;
        QVERIFY(f.t.folder.append(f.files.tickFile(), records));
        // With the main chart not on show, a click on a name draws nothing.
        f.portfolio.Grid2Click(2, 1);
        QVERIFY(f.drawnCharts().isEmpty());
        f.state.modes.setMainChartShown(true);
        f.portfolio.Grid2Click(2, 1);
        QCOMPARE(f.drawnCharts(), QList<int>{10});
        QCOMPARE(f.slots[10].securityKey, QStringLiteral("ENEL            "));
        // The number of samples charted and the time of the last one: three records, the last at
        // 11:02.
        QCOMPARE(f.portfolio.Grid2.cell(2, 16), QStringLiteral("3 11:02"));

        // The total of today's gains charts the portfolio's logged gains.
        QCOMPARE(f.portfolio.Grid2.cell(1, 5), QStringLiteral("2,000.00"));
        f.portfolio.Grid2Click(1, 5);
        QCOMPARE(f.slots[10].securityKey, QStringLiteral("Divezu1.cfg"));
        QCOMPARE(f.slots[10].titleText, QString(30, u' '));
        QCOMPARE(f.slots[10].referencePrice, QStringLiteral("2000.00"));
        QVERIFY(f.controls.Picture2Drawing.textLines().join(u'\n').contains(
            QStringLiteral("Divezu1.cfg Non disponibile su Divezu.txt !")));
    }

    // After a walk the portfolio adds today's total gain to the tick buffer as a record under its
    // file name, so the gain can be charted like a security. With 1,000 shares and a reference
    // price of 10,00, each unit above 10 is worth 1,000.
    void gainLogging()
    {
        PortfolioFixture f;
        auto priceAt = [&](const QString& last) {
            f.store.setLine(1, pricedLine(QStringLiteral("ENEL"), QStringLiteral("+1,00"), last,
                                          QStringLiteral("11:02"), QStringLiteral("10,00"),
                                          QStringLiteral("99,00"), QStringLiteral("10,00")));
            f.portfolio.FillPortfolioPrices();
        };
        f.hold(1, QStringLiteral("ENEL"), QStringLiteral("10"), QStringLiteral("1000"));
        priceAt(QStringLiteral("11,00"));
        // The portfolio is opened before the first walk, so its totals are worked out.
        f.open();
        f.portfolio.AfterWalk();
        QCOMPARE(f.state.tickBuffer.text(),
                 QStringLiteral("Divezu1.cfg     1000.0         11:30                  \r\n"));

        // The same gain again is not logged again, also in a later cycle.
        f.state.tickBuffer.clear();
        f.clock.advance(60);
        f.portfolio.AfterWalk();
        QVERIFY(f.state.tickBuffer.isEmpty());

        // 1,000 * (22.50 - 10.00) = 12,500, which fits the six characters without decimals, so no
        // message is due.
        priceAt(QStringLiteral("22,50"));
        f.portfolio.AfterWalk();
        QCOMPARE(quotes::cut(f.state.tickBuffer.text(), 17, 22), QStringLiteral(" 12500"));
        QVERIFY(f.messenger.messages.isEmpty());

        // Too large for the record: the largest it holds, said once.
        f.state.tickBuffer.clear();
        priceAt(QStringLiteral("2000"));
        f.portfolio.AfterWalk();
        // Gains of 1,990,000 and 2,990,000 are both too large. The second walk must not repeat the
        // message.
        priceAt(QStringLiteral("3000"));
        f.portfolio.AfterWalk();
        QCOMPARE(quotes::cut(f.state.tickBuffer.text(), 17, 22), QStringLiteral("999999"));
        QCOMPARE(f.messenger.messages,
                 QStringList{"Guadagno di oggi oltre 999999: nel grafico vale 999999 !"});

        // A loss, or portfolio 0, logs nothing.
        f.state.tickBuffer.clear();
        priceAt(QStringLiteral("9,00"));
        f.portfolio.AfterWalk();
        QVERIFY(f.state.tickBuffer.isEmpty());
        // Back to a gain of 2,000, so that the portfolio number is the only reason why nothing is
        // logged.
        priceAt(QStringLiteral("12,00"));
        f.portfolio.portfolioNumber = 0;
        f.portfolio.AfterWalk();
        QVERIFY(f.state.tickBuffer.isEmpty());
    }

    // Set-up loads the file and fills the grid while it is still hidden. The empty second line
    // keeps its place, so FIAT is entry 3 on row 4, and a line that ends after the name is
    // accepted.
    void startUpShowsPortfolioOneWhileHidden()
    {
        PortfolioFixture f;
        QVERIFY(f.t.folder.rewrite(f.files.portfolioFile(1),
                                   fileWith({QStringLiteral("ENEL******1*2*3*"), QString(18, u'*'),
                                             QStringLiteral("FIAT*")})));
        f.portfolio.SetupPortfolio();
        QVERIFY(!f.controls.Grid2.isVisible());
        QCOMPARE(f.cells(2, 0, 1), (QStringList{"1", "ENEL"}));
        QCOMPARE(f.cells(2, 7, 9), (QStringList{"1", "2", "3"}));
        QCOMPARE(f.cells(4, 0, 1), (QStringList{"3", "FIAT"}));
        QCOMPARE(f.portfolio.Grid2.cell(1, 1), QStringLiteral("[Divezu1.cfg]"));
        QCOMPARE(f.portfolio.Grid2.cell(0, 2), QStringLiteral("Capitale iniziale"));
        QCOMPARE(f.height, 3000);
    }
};

// Runs the tests with a QCoreApplication, without a window system, so nothing used here may create
// a real widget.
QTEST_GUILESS_MAIN(TestPortfolio)
#include "test_portfolio.moc"

#include <cerrno>
#include <cstring>
