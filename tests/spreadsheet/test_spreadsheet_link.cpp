#include "SheetFixture.h"

#include <QTest>

namespace {

const QString listBook = QStringLiteral("Divezu0.xls");
// The lower-case spelling is what Label6 and the "Non ho trovato" message show, while the
// activation message writes "Dazorez.aza". The expected texts below keep both forms.
const QString gridBook = QStringLiteral("dazorez.aza");

} // namespace

// The "dde" button and its two feeds against the spreadsheet stand-in.
class TestSpreadsheetLink : public QObject {
    Q_OBJECT

    std::unique_ptr<fx::SheetWorld> w;

    // An empty file is enough: the first click needs Divezu1.cfg to exist before it tries the list
    // workbook.
    void writeCurrentPortfolio()
    {
        QVERIFY(w->temp.folder.rewrite(QStringLiteral("Divezu1.cfg"), {}));
    }

    // Entry 2 stays empty on purpose, so the list has a gap whose sheet row must come out blank
    // while entry 3 keeps its place.
    void fillPortfolio()
    {
        using P = quotes::PortfolioTable;
        w->portfolio.set(1, P::linkedName, QStringLiteral("ENEL"));
        w->portfolio.set(1, P::linkedLine, fx::quoteLine(QStringLiteral("ENEL")));
        w->portfolio.set(3, P::linkedName, QStringLiteral("FIAT"));
        w->portfolio.set(3, P::linkedLine, fx::quoteLine(QStringLiteral("FIAT")));
    }

private Q_SLOTS:
    void init()
    {
        // Replacing the world resets modes, messages, poke count and open workbooks, so no test
        // depends on the one before.
        w = std::make_unique<fx::SheetWorld>();
        w->store.setGridRowCount(5);
    }

    // The messages column covers the whole run of three clicks, while labels and bold hold one
    // value per click.
    void threeClicksAlwaysComeBackToDde_data()
    {
        QTest::addColumn<bool>("portfolioFile");
        QTest::addColumn<QStringList>("open");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("labels"); // Label6 after each click, "-" hidden
        QTest::addColumn<QList<bool>>("bold");
        QTest::newRow("both open")
            << true << QStringList{listBook, gridBook}
            << QStringList{"Link Excel con Divezu0.xls attivato", "Link con Dazorez.aza attivato !",
                           "DDE Disattivato !"}
            << QStringList{listBook, gridBook, "-"} << QList<bool>{true, true, false};
        // A missing workbook doesn't hold the button back: the caption still advances, but the
        // feed stays off, so Label6 is hidden and the button isn't bold.
        QTest::newRow("none open")
            << true << QStringList{}
            << QStringList{"Non ho trovato Divezu0.xls", "Non ho trovato dazorez.aza",
                           "DDE Disattivato !"}
            << QStringList{"-", "-", "-"} << QList<bool>{false, false, false};
        QTest::newRow("only the whole grid")
            << true << QStringList{gridBook}
            << QStringList{"Non ho trovato Divezu0.xls", "Link con Dazorez.aza attivato !",
                           "DDE Disattivato !"}
            << QStringList{"-", gridBook, "-"} << QList<bool>{false, true, false};
        // Only two messages for three clicks, because the first click ends in an information
        // dialog, which is checked apart from the messages.
        QTest::newRow("no portfolio file")
            << false << QStringList{listBook, gridBook}
            << QStringList{"Link con Dazorez.aza attivato !", "DDE Disattivato !"}
            << QStringList{"-", gridBook, "-"} << QList<bool>{false, true, false};
    }

    void threeClicksAlwaysComeBackToDde()
    {
        QFETCH(bool, portfolioFile);
        QFETCH(QStringList, open);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, labels);
        QFETCH(QList<bool>, bold);
        if (portfolioFile) writeCurrentPortfolio();
        for (const QString& b : open)
            w->server.openWorkbook(b);
        const QStringList captions{"dde1", "dde2", "dde"};
        for (int click = 0; click < 3; ++click) {
            w->sheets.CycleSpreadsheetLink();
            QCOMPARE(w->controls.Command2.caption(), captions.at(click));
            QCOMPARE(w->controls.Label6.isVisible() ? w->controls.Label6.caption()
                                                    : QStringLiteral("-"),
                     labels.at(click));
            QCOMPARE(w->controls.Command2.isBold(), bold.at(click));
            // The two feeds exclude each other at every stage, not just at the end.
            QVERIFY(!(w->state.modes.listFeedOn() && w->state.modes.wholeGridFeedOn()));
        }
        QCOMPARE(w->messenger.messages, messages);
        QVERIFY(!w->state.modes.listFeedOn());
        QVERIFY(!w->state.modes.wholeGridFeedOn());
        if (!portfolioFile)
            QCOMPARE(w->messenger.dialogs.informations,
                     QStringList{"Non ho trovato Divezu1.cfg ! Crea l'elenco dei titoli con inv "
                                 "(Vedi Doc)"});
        // No probe leaves a conversation open.
        QCOMPARE(w->dde.conversationCount(), 0);
    }

    void listFeedSendsOnlyChangedLists()
    {
        writeCurrentPortfolio();
        fillPortfolio();
        w->server.openWorkbook(listBook);
        w->sheets.CycleSpreadsheetLink();
        QVERIFY(w->state.modes.listFeedOn());

        // The whole list goes out in a single poke. Row 1 takes the date and entry n lands on row
        // n + 1, so ENEL (entry 1) is on row 2 and FIAT (entry 3) on row 4.
        w->sheets.BuildListSheet();
        QCOMPARE(w->pokes, 1);
        // The prefix tells how the cell was stored: "s:" as text, "n:" as a number.
        QCOMPARE(w->cell(listBook, 1, 1), QStringLiteral("s:   12/03/25"));
        QCOMPARE(w->cell(listBook, 2, 1), QStringLiteral("s:ENEL"));
        QCOMPARE(w->cell(listBook, 2, 3), QStringLiteral("n:5.123"));
        QCOMPARE(w->cell(listBook, 2, 4), QStringLiteral("s:10:15"));
        QCOMPARE(w->cell(listBook, 2, 9), QStringLiteral("n:5.06"));
        QCOMPARE(w->cell(listBook, 2, 10), QString()); // outside the nine columns
        for (int c = 1; c <= 9; ++c)
            QCOMPARE(w->cell(listBook, 3, c), QString()); // the empty entry
        QCOMPARE(w->cell(listBook, 4, 1), QStringLiteral("s:FIAT"));

        // Nothing changed since the last send, so the count stays at 1.
        w->sheets.BuildListSheet();
        QCOMPARE(w->pokes, 1);

        // The name stays and only the quote line goes, which makes the list differ and gives 0 in
        // column 2 instead of a blank.
        w->portfolio.set(3, quotes::PortfolioTable::linkedLine, QString());
        w->sheets.BuildListSheet();
        QCOMPARE(w->pokes, 2);
        QCOMPARE(w->cell(listBook, 4, 2), QStringLiteral("n:0"));

        // Not in the closing layout.
        w->state.closingLayout = true;
        // Restoring the line makes the list differ from the one last sent. Otherwise the unchanged
        // count would not show that the closing layout is what holds the poke back.
        w->portfolio.set(3, quotes::PortfolioTable::linkedLine, fx::quoteLine("FIAT"));
        w->sheets.BuildListSheet();
        QCOMPARE(w->pokes, 2);
        QCOMPARE(w->dde.conversationCount(), 0);
    }

    void closedListWorkbookTurnsTheFeedOff()
    {
        writeCurrentPortfolio();
        fillPortfolio();
        w->server.openWorkbook(listBook);
        w->sheets.CycleSpreadsheetLink();
        w->server.closeWorkbook(listBook);
        w->messenger.clear();
        w->sheets.BuildListSheet();
        QCOMPARE(w->messenger.messages, QStringList{"Errore link con Divezu0.xls"});
        QVERIFY(!w->state.modes.listFeedOn());
        QVERIFY(!w->controls.Command2.isBold());
        QVERIFY(!w->controls.Label6.isVisible());
        // The failed feed is off but the button keeps its stage, so the next click leads to dde2
        // and it takes three clicks to get back to the list feed.
        QCOMPARE(w->controls.Command2.caption(), QStringLiteral("dde1"));

        // Switched on again once the workbook is back, the unchanged list is sent.
        w->server.openWorkbook(listBook);
        w->sheets.CycleSpreadsheetLink(); // dde2
        w->sheets.CycleSpreadsheetLink(); // dde
        w->sheets.CycleSpreadsheetLink(); // dde1
        QVERIFY(w->state.modes.listFeedOn());
        w->sheets.BuildListSheet();
        QCOMPARE(w->cell(listBook, 2, 1), QStringLiteral("s:ENEL"));
    }

    // The sheet has the title on row 1, the headings on row 2 and the data from row 3, with the
    // grid row number in column 1 and the name in column 2.
    void wholeGridFeed()
    {
        w->server.openWorkbook(gridBook);
        w->state.modes.setWindowTitle(QStringLiteral("Divezu 12-03"));
        QCOMPARE(w->controls.Form1.caption(), QStringLiteral("Divezu 12-03"));
        // The sheet carries the title the program made, not what the window's caption says.
        w->controls.Form1.setCaption(QStringLiteral("edited by hand"));
        w->store.setGridRowCount(16);
        for (int r = 1; r <= 14; ++r)
            w->store.setLine(r, fx::quoteLine(QStringLiteral("SEC%1").arg(r)));
        // The skipped row leaves no gap: later rows move up one, so grid row 3 lands on sheet row
        // 4 and grid row 14 on row 15.
        w->store.setLine(2, QStringLiteral(" short row"));
        // The first click only passes the list stage, as there is no portfolio file; the second
        // switches the whole grid on.
        w->sheets.CycleSpreadsheetLink();
        w->sheets.CycleSpreadsheetLink();
        QVERIFY(w->state.modes.wholeGridFeedOn());
        w->messenger.clear();
        w->sheets.PokeWholeGrid();
        QCOMPARE(w->messenger.stayMessages, QStringList{"Aggioranmento Dazorez.aza in corso !"});
        QCOMPARE(w->messenger.messages.size(), 1);
        QVERIFY(w->messenger.messages.at(0).startsWith(QStringLiteral("Dati Excel salvati ! ")));
        QCOMPARE(w->cell(gridBook, 1, 1), QStringLiteral("s:Divezu 12-03"));
        QCOMPARE(w->cell(gridBook, 2, 10), QStringLiteral("s:Ore"));
        QCOMPARE(w->cell(gridBook, 2, 11), QString()); // "Ritardo" lies outside the range
        QCOMPARE(w->cell(gridBook, 3, 1), QStringLiteral("n:1"));
        QCOMPARE(w->cell(gridBook, 4, 1), QStringLiteral("n:3")); // the short row 2 skipped
        QCOMPARE(w->cell(gridBook, 4, 2), QStringLiteral("s:SEC3"));
        QCOMPARE(w->cell(gridBook, 4, 3), QStringLiteral("n:5.123"));
        QCOMPARE(w->cell(gridBook, 4, 10), QStringLiteral("s:10:15"));
        QCOMPARE(w->cell(gridBook, 15, 2), QStringLiteral("s:SEC14"));

        // Five rows fewer: the ten empty rows blank the rows left over.
        for (int r = 10; r <= 14; ++r)
            w->store.setLine(r, QString());
        w->sheets.PokeWholeGrid();
        // Grid row 9 is now the last filled one, on sheet row 10, so rows 11 to 15 still held
        // SEC10 to SEC14 from the first poke.
        QCOMPARE(w->cell(gridBook, 10, 2), QStringLiteral("s:SEC9"));
        for (int r = 11; r <= 15; ++r)
            QCOMPARE(w->cell(gridBook, r, 2), QString());
        QCOMPARE(w->dde.conversationCount(), 0);
    }

    // Unlike the list feed, a whole-grid feed that loses its workbook also puts the button back to
    // "dde".
    void wholeGridWorkbookClosedInMidFeed()
    {
        w->server.openWorkbook(gridBook);
        w->sheets.CycleSpreadsheetLink();
        w->sheets.CycleSpreadsheetLink();
        w->server.closeWorkbook(gridBook);
        w->messenger.clear();
        w->sheets.PokeWholeGrid();
        QCOMPARE(w->messenger.messages, QStringList{"Non ho trovato dazorez.aza"});
        QCOMPARE(w->controls.Command2.caption(), QStringLiteral("dde"));
        QVERIFY(!w->state.modes.wholeGridFeedOn());
        QVERIFY(!w->state.modes.listFeedOn());
        QVERIFY(!w->controls.Command2.isBold());
        QVERIFY(!w->controls.Label6.isVisible());
    }

    void wholeGridWaitsForTheOpening()
    {
        // With the workbook open, the zero pokes can only come from the closing layout.
        w->server.openWorkbook(gridBook);
        w->state.closingLayout = true;
        w->sheets.PokeWholeGrid();
        QCOMPARE(w->messenger.messages, QStringList{"DDE in attesa apertura"});
        QCOMPARE(w->pokes, 0);
    }

    void pokeSequenceReportsErrorNumbers()
    {
        QCOMPARE(w->sheets.PokeSequence(QStringLiteral("kevrorv.xls"), QStringLiteral("r1c1"),
                                        QStringLiteral("x")),
                 spreadsheet::SpreadsheetLink::noConversation);
        w->server.openWorkbook(QStringLiteral("kevrorv.xls"));
        // Rows count from 1, so r0c1 is refused even though the workbook is open.
        QCOMPARE(w->sheets.PokeSequence(QStringLiteral("kevrorv.xls"), QStringLiteral("r0c1"),
                                        QStringLiteral("x")),
                 spreadsheet::SpreadsheetLink::pokeRefused);
        // A tab in the data moves to the next column: "a" goes to column 1 and 1 to column 2,
        // where it is stored as a number.
        QCOMPARE(w->sheets.PokeSequence(QStringLiteral("kevrorv.xls"),
                                        QStringLiteral("r1:r400c1:c9"), QStringLiteral("a\t1")),
                 0);
        QCOMPARE(w->cell(QStringLiteral("kevrorv.xls"), 1, 2), QStringLiteral("n:1"));
        QCOMPARE(w->dde.conversationCount(), 0);
    }
};

// Runs on a QCoreApplication, so nothing these tests build may be a real widget.
QTEST_GUILESS_MAIN(TestSpreadsheetLink)
#include "test_spreadsheet_link.moc"
