/*
 * Drives the text window and the portfolio grid through their Qt widgets and compares what they
 * show with the program's own state. The fixture assembles the program on a temporary folder,
 * records its messages and shows the window. Tests then put quote lines into the store, offer them
 * to the movers report or price a portfolio, and click the buttons that open the views. Grid rows
 * count from one in the fixture's helpers, while the Qt model counts from zero.
 */
#include "TempFolder.h"

#include <app/Kevro.h>
#include <app/MainWindow.h>
#include <platform/widgets/ScreenScale.h>
#include <quotes/QuoteText.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

namespace {

// Builds a quote line in fixed columns: the name padded to 16 characters, the change right-aligned
// in 8, then prices that are the same for each line. Tests that need another price replace a field
// with text of equal width, such as "  6,120" with " 12,000", so that the columns after it do not
// shift.
QString line(const QString& name, const QString& change)
{
    return QStringLiteral(" ") + quotes::padRight(name, 16) + QStringLiteral("  ") +
           quotes::rightAligned(change, 8) +
           QStringLiteral("  6,120  11:02  6,050  6,010  "
                          "6,200  6,110  6,000");
}

// The assembled program in its window, offscreen, on a manual clock with no decoder.
struct WindowFixture {
    // Portfolio 1 is written into the folder before start-up.
    explicit WindowFixture(const QString& portfolioOne = QString())
    {
        // With no text given, no file is written, and the program starts without portfolio 1.
        if (!portfolioOne.isEmpty()) t.folder.rewrite(QStringLiteral("Divezu1.cfg"), portfolioOne);
        kevro.bindActions(actions);
        actions.firstActivation = {};
        window.setActions(actions);
        // Installed before the program loads, so that messages printed during start-up are
        // recorded too.
        kevro.messages.setPrinter([this](const QString& text) { printed << text; });
        kevro.program.LoadWindow();
        kevro.program.InitialiseProgram();
        window.show();
    }

    QWidget* widget(const char* name) { return window.widgetFor(QString::fromLatin1(name)); }
    QString shown(int gridRow, int column) const
    {
        // Only the row is shifted: the model has no row for the grid's heading row, but its
        // columns keep the grid's numbers.
        return window.grid2()->model()->index(gridRow - 1, column).data().toString();
    }
    void clickCell(int gridRow, int column)
    {
        QTableView* view = window.grid2();
        const QModelIndex at = view->model()->index(gridRow - 1, column);
        // A cell scrolled out of sight has no place in the viewport to click on, so it is brought
        // into view before its rectangle is read.
        view->scrollTo(at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
    }
    void click(const char* name) { QTest::mouseClick(widget(name), Qt::LeftButton); }

    TempFolder t;
    platform::ManualClock clock{QDateTime(QDate(2026, 3, 9), QTime(11, 30))};
    platform::ScriptedDialogs dialogs;
    platform::InProcessDde dde;
    app::Kevro kevro{clock, dialogs, &dde, t.dir.path()};
    app::MainWindow window{kevro.controls, kevro.store, kevro.portfolioView.Grid2};
    app::FormActions actions;
    QStringList printed;
};

} // namespace

// The views of the program's own windows, driven through their widgets.
class TestViewsWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clickOnANameInTheRisesViewChartsIt()
    {
        WindowFixture f;
        const QStringList lines = {line(QStringLiteral("ALFA"), QStringLiteral("+3,00")),
                                   line(QStringLiteral("GAMMA"), QStringLiteral("+2,50"))};
        for (int i = 0; i < lines.size(); ++i) {
            // Store lines count from one, the list from zero. Each line goes to the store and to
            // the movers, and the reports are built only once both lines have been offered.
            f.kevro.store.setLine(i + 1, lines[i]);
            f.kevro.movers.offer(lines[i]);
        }
        f.kevro.movers.buildReports();
        f.kevro.state.dataFileLength = 112;
        f.kevro.state.modes.setMainChartShown(true);

        // The button steps through the views, and the third click reaches the rises.
        for (int i = 0; i < 3; ++i)
            f.click("Command4");
        auto* button = qobject_cast<QPushButton*>(f.widget("Command4"));
        QCOMPARE(button->text(), QStringLiteral("rialzi"));
        auto* text = qobject_cast<QPlainTextEdit*>(f.widget("Text3"));
        QVERIFY(text->isVisible());
        QVERIFY(text->toPlainText().contains(QStringLiteral("GAMMA")));
        QVERIFY(!text->toPlainText().contains(u'\r'));

        // Click on the first letter of the name.
        QTextCursor at(text->document());
        // An index in the plain text also serves as a cursor position, because each block
        // separator becomes exactly one newline.
        at.setPosition(static_cast<int>(text->toPlainText().indexOf(QStringLiteral("GAMMA"))));
        const QRect caret = text->cursorRect(at);
        // Two pixels to the right of the caret lands inside the G rather than on its edge, where
        // the click could fall to the character before it.
        QTest::mouseClick(text->viewport(), Qt::LeftButton, {},
                          QPoint(caret.left() + 2, caret.center().y()));
        // The selection counts in the control's own text, not in the widget's. Reading five
        // characters there, the length of GAMMA, shows whether the click position was carried over
        // correctly between the two.
        QCOMPARE(f.kevro.controls.Text3.text().mid(f.kevro.controls.Text3.selectionStart(), 5),
                 QStringLiteral("GAMMA"));
        QCOMPARE(f.kevro.chartSlots[10].securityKey.trimmed(), QStringLiteral("GAMMA"));

        // The double click closes the window, and the button's caption must go back to its closed
        // state, ready for the next round.
        QTest::mouseDClick(text->viewport(), Qt::LeftButton, {}, caret.center());
        QVERIFY(!text->isVisible());
        QCOMPARE(button->text(), QStringLiteral("indici"));
    }

    void textWindowViewsKeepWholeLines_data()
    {
        QTest::addColumn<int>("clicks"); // on Command4
        QTest::addColumn<QString>("caption");
        QTest::newRow("samples table") << 2 << QStringLiteral("tabelle");
        QTest::newRow("rises") << 3 << QStringLiteral("rialzi");
        QTest::newRow("falls") << 4 << QStringLiteral("ribassi");
    }

    // Each line of a view is one line on the screen, in full: no time on a line of its own, no
    // "Max" under the heading.
    void textWindowViewsKeepWholeLines()
    {
        QFETCH(int, clicks);
        QFETCH(QString, caption);
        WindowFixture f;
        // Long names and six-character changes, one rise and one fall, so that both reports get a
        // wide line to show.
        const QStringList lines = {
            line(QStringLiteral("ACQUE NAMIRI"), QStringLiteral("+12,34")),
            line(QStringLiteral("BERNONO MOTORI"), QStringLiteral("-10,50"))};
        for (int i = 0; i < lines.size(); ++i) {
            f.kevro.store.setLine(i + 1, lines[i]);
            f.kevro.movers.offer(lines[i]);
        }
        f.kevro.movers.buildReports();
        // The widths below mean something only once the window has been exposed and its widgets
        // have their real sizes.
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));

        for (int i = 0; i < clicks; ++i)
            f.click("Command4");
        QCOMPARE(qobject_cast<QPushButton*>(f.widget("Command4"))->text(), caption);
        auto* text = qobject_cast<QPlainTextEdit*>(f.widget("Text3"));
        QVERIFY(text->isVisible());
        // Lets pending layout work finish before the lines are measured.
        QCoreApplication::processEvents();
        const QStringList shown = text->toPlainText().split(u'\n');
        QCOMPARE(text->document()->blockCount(), shown.size());
        QVERIFY(shown.size() >= 3);
        // A maximum of zero means that there is nothing to scroll to sideways, so no line runs
        // past the right edge.
        QCOMPARE(text->horizontalScrollBar()->maximum(), 0);
        for (QTextBlock b = text->document()->begin(); b.isValid(); b = b.next()) {
            QVERIFY(b.layout());
            // A block is one line of the text; more than one layout line in it would mean that it
            // was wrapped.
            QCOMPARE(b.layout()->lineCount(), 1);
            // The document margin takes room on both sides, so a line has to fit in the viewport's
            // width less twice that margin.
            QVERIFY2(b.layout()->lineAt(0).naturalTextWidth() <=
                         text->viewport()->width() - 2 * text->document()->documentMargin(),
                     qPrintable(b.text()));
        }
    }

    void portfolioGridShowsTheWorkedExampleAndTakesTyping()
    {
        // 100 shares bought at 10.5 and 10 bonus shares.
        WindowFixture f(QStringLiteral(">3728\r\nENEL******10.5*100*10*********\r\n"));
        // Sets a last price of 12.000 and a final field of 11.000. Both replacements are seven
        // characters wide, like the fields they replace.
        f.kevro.store.setLine(1,
                              line(QStringLiteral("ENEL"), QStringLiteral("+9,09"))
                                  .replace(QStringLiteral("  6,120"), QStringLiteral(" 12,000"))
                                  .replace(QStringLiteral("  6,000"), QStringLiteral(" 11,000")));
        QTableView* view = f.window.grid2();
        QVERIFY(view);
        QVERIFY(!view->isVisible());
        f.click("Command12");
        QVERIFY(view->isVisible());
        QCOMPARE(view->geometry().left(), platform::ScreenScale::pixels(6800));
        // At least the set width, and wide enough for an amount in the hundred thousands.
        QVERIFY(view->columnWidth(2) >= platform::ScreenScale::pixels(860));
        // The set width alone may be too narrow for the font in use, so the column is also
        // measured against a sample amount.
        QVERIFY(view->columnWidth(2) >
                QFontMetrics(view->font()).horizontalAdvance(QStringLiteral("123,456.78")));
        QCOMPARE(view->model()->headerData(4, Qt::Horizontal).toString(),
                 QStringLiteral("Guadagno  totale"));
        QStringList row;
        for (int c = 2; c <= 6; ++c)
            row << f.shown(2, c);
        // Cost is 100 × 10.5 = 1,050. The 110 shares, bonus included, are worth 110 × 12 = 1,320,
        // which leaves a gain of 270. The next figure equals 110 × (12 − 11) = 110, and 270 /
        // 1,050 gives 25.71 percent.
        QCOMPARE(row, (QStringList{"1,050.00", "1,320.00", "270.00", "110.00", "25.71"}));
        QCOMPARE(f.shown(1, 1), QStringLiteral("[Divezu1.cfg]"));

        // A holding worth millions widens its columns: every amount shows whole.
        f.kevro.store.setLine(2, line(QStringLiteral("BETA"), QStringLiteral("+0,50"))
                                     .replace(QStringLiteral("  6,120"), QStringLiteral("200,000")));
        // Portfolio row 2 appears as grid row 3, because grid row 1 carries the file name. The
        // 5,000 shares at 200.000 make exactly 1,000,000.00.
        f.kevro.portfolio.set(2, quotes::PortfolioTable::holdingName, QStringLiteral("BETA"));
        f.kevro.portfolio.set(2, quotes::PortfolioTable::purchasePrice, QStringLiteral("0.5"));
        f.kevro.portfolio.set(2, quotes::PortfolioTable::sharesBought, QStringLiteral("5000"));
        // Prices are filled in first, so that the refresh has the new holding's value to draw.
        f.kevro.portfolioView.FillPortfolioPrices();
        f.kevro.portfolioView.RefreshPortfolio();
        QCOMPARE(f.shown(3, 3), QStringLiteral("1,000,000.00"));
        // The cell keeps the style's text margin on both sides.
        const int margins =
            2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        // Checks the rows above the new holding as well, since a column has one width for all its
        // rows.
        for (int row = 1; row <= 3; ++row)
            for (int c = 2; c <= 6; ++c) {
                const QString amount = f.shown(row, c);
                QVERIFY2(view->columnWidth(c) - margins >=
                             QFontMetrics(view->font()).horizontalAdvance(amount),
                         qPrintable(amount));
            }

        // Typing needs insert mode.
        f.clickCell(2, 8);
        QTest::keyClicks(view, QStringLiteral("5"));
        QVERIFY(f.printed.join(u'\n').contains(QStringLiteral("Prima click insert !")));
        // Row 3 of column 13 works as a switch: clicking it turns insert mode on, moves the
        // current cell to column 15 and turns the grid's text red.
        f.clickCell(3, 13);
        QCOMPARE(f.kevro.portfolioView.Grid2.currentColumn(), 15);
        QVERIFY(f.kevro.state.modes.portfolioInsertMode());
        QCOMPARE(view->palette().color(QPalette::Text), QColor(255, 0, 0));

        f.clickCell(2, 8);
        // The cell holds 100. The 2 is appended, the letter is dropped, and the comma is refused
        // with a message asking for a point, which leaves 1002.
        QTest::keyClicks(view, QStringLiteral("2a,"));
        QCOMPARE(f.shown(2, 8), QStringLiteral("1002"));
        QVERIFY(f.printed.join(u'\n').contains(QStringLiteral("Usa il punto NON la virgola !")));
        QTest::keyClick(view, Qt::Key_Backspace);
        QTest::keyClick(view, Qt::Key_Backspace);
        QCOMPARE(f.shown(2, 8), QStringLiteral("10"));
        // The table behind the grid already holds the shortened number, so typing reaches it
        // before anything is saved.
        QCOMPARE(f.kevro.portfolio.at(1, quotes::PortfolioTable::sharesBought),
                 QStringLiteral("10"));
        // Escape empties the whole cell, where Backspace took one character at a time.
        QTest::keyClick(view, Qt::Key_Escape);
        QVERIFY(f.shown(2, 8).isEmpty());
        // The arrow keys move the current cell, as in any table.
        QTest::keyClick(view, Qt::Key_Right);
        QCOMPARE(f.kevro.portfolioView.Grid2.currentColumn(), 9);
        // Column 9 holds the 10 bonus shares, so typing 7 appends to it and gives 107.
        QTest::keyClicks(view, QStringLiteral("7"));
        QCOMPARE(f.shown(2, 9), QStringLiteral("107"));

        f.clickCell(2, 13);
        QVERIFY(f.printed.join(u'\n').contains(QStringLiteral("Dati salvati !")));
        // Value 1 is the file's second line, after the one starting with ">". The emptied share
        // count leaves two asterisks side by side after 10.5, and the bonus count follows as 107,
        // so an empty field keeps its place.
        QCOMPARE(f.t.folder.readLines(QStringLiteral("Divezu1.cfg"))->value(1),
                 QStringLiteral("ENEL******10.5**107**********"));
    }
};

QTEST_MAIN(TestViewsWindow)
#include "test_views_window.moc"
