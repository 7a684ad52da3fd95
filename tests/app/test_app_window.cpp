#include "FrameFixture.h"

#include <app/MainWindow.h>
#include <platform/TextForms.h>
#include <platform/widgets/ScreenScale.h>
#include <quotes/SpecialPages.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

// The window built offscreen: widgets at their places, following their controls.
class TestAppWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A window fitted to its screen leaves a coarser scale behind for the next test.
    void cleanup() { platform::ScreenScale::setTwipsPerPixel(0); }
    void widgetsFollowControls();
    void actionsReachHandlers();
    void gridShowsWholeLines_data();
    void gridShowsWholeLines();
    void unseenPlacesAreShownOnScreen_data();
    void unseenPlacesAreShownOnScreen();
    void longHelpFileShownWhole();
    void shippedHelpLinesShowWhole_data();
    void shippedHelpLinesShowWhole();
    void helpOpensOverTheCharts();
    void savedPlacesComeBackAsTheyWere_data();
    void savedPlacesComeBackAsTheyWere();
    void textWindowHoldsWholeLines_data();
    void textWindowHoldsWholeLines();
};

namespace {

// The settings of a demo-like arrangement: a window of `form` (height, left, top, width) and
// the ten chart windows in two columns of five from (top, left).
QString arrangement(const FrameFixture& f, const QString& form, int top, int left)
{
    QStringList lines = f.settings.settingsText().split(QStringLiteral("\r\n"));
    for (int i = 0; i < 10; ++i)
        lines[1 + i] = QStringLiteral(">W%1,%2,%3")
                           .arg(i)
                           .arg(platform::numberText(top + (i % 5) * 1860),
                                platform::numberText(left + (i / 5) * 2925));
    lines[12] = form;
    return lines.join(QStringLiteral("\r\n"));
}

// The window's frame on its screen as the place in twips says, at the window's scale.
QRect framePixels(const platform::Control& form)
{
    return platform::ScreenScale::pixels(
        QRect(form.left(), form.top(), form.width(), form.height()));
}

} // namespace

void TestAppWindow::widgetsFollowControls()
{
    FrameFixture f;
    f.store.setCell(0, 1, QStringLiteral("Titolo"));
    app::MainWindow window(f.controls, f.store);

    auto* help = qobject_cast<QPushButton*>(window.widgetFor(QStringLiteral("Command9")));
    QVERIFY(help);
    QCOMPARE(help->text(), QStringLiteral("help"));
    using platform::ScreenScale;
    QCOMPARE(help->geometry(), ScreenScale::pixels(QRect(3960, 0, 495, 255)));
    f.controls.Command9.setCaption(QStringLiteral("faq"));
    QCOMPARE(help->text(), QStringLiteral("faq"));
    f.controls.Command9.setBold(true);
    QVERIFY(help->font().bold());

    auto* start = qobject_cast<QLabel*>(window.widgetFor(QStringLiteral("Label3")));
    QVERIFY(start);
    QCOMPARE(start->frameShape(), QFrame::Box);
    QCOMPARE(start->alignment(), Qt::AlignCenter);
    QCOMPARE(start->palette().color(QPalette::Window), QColor(0, 128, 0));

    // The main chart's labels live inside it.
    QWidget* chart = window.widgetFor(QStringLiteral("Picture2"));
    QCOMPARE(window.widgetFor(QStringLiteral("Label9"))->parentWidget(), chart);
    QCOMPARE(window.widgetFor(QStringLiteral("Label10"))->geometry(),
             ScreenScale::pixels(QRect(720, 3960, 255, 255)));

    QTableView* grid = window.grid1();
    QVERIFY(grid);
    QVERIFY(grid->verticalHeader()->isHidden());
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Num."));
    QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Titolo"));
    QVERIFY(QFontInfo(grid->font()).fixedPitch());

    f.controls.Form1.setCaption(QStringLiteral(" Divezu v.1.1q per WinTv e VTplus"));
    QCOMPARE(window.windowTitle(), QStringLiteral(" Divezu v.1.1q per WinTv e VTplus"));
    QCOMPARE(window.geometry().topLeft(), ScreenScale::pixels(QPoint(3060, 1695)));
    QCOMPARE(window.size(), ScreenScale::pixels(QRect(0, 0, 9795, 7515)).size());

    f.controls.Picture1[2]->setPlace(-150, 300, 2895, 1815);
    QCOMPARE(window.widgetFor(QStringLiteral("Picture1(2)"))->geometry(),
             ScreenScale::pixels(QRect(-150, 300, 2895, 1815)));
    QVERIFY(!window.widgetFor(QStringLiteral("Text5"))->isVisibleTo(&window));
    f.controls.Text5.show();
    QVERIFY(window.widgetFor(QStringLiteral("Text5"))->isVisibleTo(&window));

    auto* channel = qobject_cast<QLineEdit*>(window.widgetFor(QStringLiteral("Text2")));
    QVERIFY(channel);
    channel->clear();
    QTest::keyClicks(channel, QStringLiteral("Rai1"));
    QCOMPARE(f.controls.Text2.text(), QStringLiteral("Rai1"));
}

void TestAppWindow::actionsReachHandlers()
{
    FrameFixture f;
    app::MainWindow window(f.controls, f.store);
    QStringList reached;
    app::FormActions& a = window.actions();
    a.click[QStringLiteral("Command1")] = [&] { reached << QStringLiteral("kill"); };
    a.click[QStringLiteral("Label7")] = [&] { reached << QStringLiteral("source"); };
    a.grid1Click = [&](int row) { reached << QStringLiteral("row %1").arg(row); };
    a.resized = [&](int w, int h) { reached << QStringLiteral("size %1x%2").arg(w).arg(h); };
    a.mouseMove = [&](const QString& name, int x, int y) {
        reached << QStringLiteral("%1 %2,%3").arg(name).arg(x).arg(y);
    };
    bool keepOpen = true;
    a.closeRequested = [&] { return keepOpen; };

    QTest::mouseClick(window.widgetFor(QStringLiteral("Command1")), Qt::LeftButton);
    f.state.modes.setMainChartShown(true);
    QTest::mouseClick(window.widgetFor(QStringLiteral("Label7")), Qt::LeftButton, {}, QPoint(2, 2));
    QWidget* chart0 = window.widgetFor(QStringLiteral("Picture1(0)"));
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 4), chart0->mapToGlobal(QPointF(10, 4)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(chart0, &move);
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.grid1()->viewport(), Qt::LeftButton, {},
                      window.grid1()->visualRect(f.store.index(2, 1)).center());
    QVERIFY(reached.contains(QStringLiteral("kill")));
    QVERIFY(reached.contains(QStringLiteral("source")));
    QVERIFY(reached.contains(QStringLiteral("row 3")));
    using platform::ScreenScale;
    QVERIFY(reached.contains(QStringLiteral("Picture1(0) %1,%2")
                                 .arg(ScreenScale::twips(10))
                                 .arg(ScreenScale::twips(4))));
    QVERIFY(reached.contains(
        QStringLiteral("size %1x%2").arg(ScreenScale::twips(400)).arg(ScreenScale::twips(300))));
    // The window's own width is its frame's.
    QCOMPARE(f.controls.Form1.width(), ScreenScale::twips(window.frameGeometry().width()));

    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    keepOpen = false;
    QVERIFY(window.close());
}

void TestAppWindow::gridShowsWholeLines_data()
{
    QTest::addColumn<QString>("heading");
    QTest::newRow("day layout") << quotes::DayHeading();
    QTest::newRow("closing layout")
        << QStringLiteral(" Nome     C.Val.  Var%  Apert.  Max     Rif.prec. Volumi Uff.   Min")
               .leftJustified(77);
}

// At the default window size the grid holds the heading and every quote line whole, with the
// chart windows beside it.
void TestAppWindow::gridShowsWholeLines()
{
    QFETCH(QString, heading);
    QCOMPARE(heading.size(), 77);
    FrameFixture f;
    f.store.setCell(0, 1, heading);
    const QString line =
        QStringLiteral(" ZUCCHI RNC        +12,34 1234,56 17:35").leftJustified(77, u'8');
    QCOMPARE(line.size(), 77);
    for (int row = 1; row <= 3; ++row)
        f.store.setCell(row, 1, line);
    app::MainWindow window(f.controls, f.store);
    window.setActions(f.actions);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTableView* grid = window.grid1();
    QCOMPARE(grid->width(), platform::ScreenScale::pixels(6800));
    QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
    const QFontMetrics fm(grid->font());
    QStyle* style = grid->style();
    QVERIFY(grid->horizontalHeader()->sectionSize(1) >=
            fm.horizontalAdvance(heading) + 2 * style->pixelMetric(QStyle::PM_HeaderMargin));
    QVERIFY(grid->visualRect(f.store.index(1, 1)).width() >=
            fm.horizontalAdvance(line) +
                2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1));
    QVERIFY(grid->horizontalHeader()->sectionSize(0) >=
            fm.horizontalAdvance(QStringLiteral("Num.")) +
                2 * style->pixelMetric(QStyle::PM_HeaderMargin));
    // The chart windows stand beside the grid, not over it.
    QVERIFY(window.widgetFor(QStringLiteral("Picture1(0)"))->x() > grid->geometry().right());
}

void TestAppWindow::unseenPlacesAreShownOnScreen_data()
{
    QTest::addColumn<QString>("formLine");  // height, left, top, width of the main window
    QTest::addColumn<QString>("chartLine"); // security, top, left of chart window 0
    QTest::addColumn<bool>("seen");         // the window can be seen where the file says

    QTest::newRow("far right and below") << "< 5000000, 9000000, 9000000, 5000000"
                                         << ">ENI, 9000000, 9000000" << false;
    QTest::newRow("far left and above") << "< 7515,-9000000,-9000000, 9795"
                                        << ">ENI,-9000000,-9000000" << false;
    QTest::newRow("negative sizes") << "<-7515, 3060, 1695,-9795"
                                    << ">ENI, 2280, 6840" << false;
    QTest::newRow("zero sizes") << "< 0, 0, 0, 0"
                                << ">ENI, 0, 0" << false;
    QTest::newRow("partly beyond the left and top edges") << "< 7515,-1500,-300, 9795"
                                                          << ">ENI, 2280,-1000" << true;
}

// A settings file with places no screen shows opens a window on the screen, of a usable size,
// and says so once; the values of the file stay until the user moves the window.
void TestAppWindow::unseenPlacesAreShownOnScreen()
{
    QFETCH(QString, formLine);
    QFETCH(QString, chartLine);
    QFETCH(bool, seen);

    FrameFixture f;
    app::MainWindow window(f.controls, f.store);
    window.setActions(f.actions);
    QStringList notices;
    window.actions().notice = [&](const QString& text) {
        notices << text;
        return true;
    };
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QStringList lines = f.settings.settingsText().split(QStringLiteral("\r\n"));
    lines[1] = chartLine;
    lines[12] = formLine;
    const QString file = lines.join(QStringLiteral("\r\n"));
    f.write(QStringLiteral("Divezu.cfg"), file.toLatin1());
    QCOMPARE(f.settings.LoadSettings(), 13);
    QCoreApplication::processEvents();

    const QRect screen = window.screen()->availableGeometry();
    using platform::ScreenScale;
    const QSize smallest = ScreenScale::pixels(QRect(0, 0, 9700, 3000)).size();
    QWidget* chart = window.widgetFor(QStringLiteral("Picture1(0)"));
    if (seen) {
        QCOMPARE(window.frameGeometry().topLeft(), ScreenScale::pixels(QPoint(-1500, -300)));
        QCOMPARE(chart->pos(), ScreenScale::pixels(QPoint(-1000, 2280)));
        QVERIFY(notices.isEmpty());
    } else {
        QVERIFY(screen.contains(window.frameGeometry()));
        QVERIFY(window.frameGeometry().width() >= smallest.width() &&
                window.frameGeometry().height() >= smallest.height());
        // Enough of the chart window lies inside to take hold of it.
        const QRect part = window.rect().intersected(chart->geometry());
        QVERIFY(part.width() >= 100 && part.height() >= 40);
        QCOMPARE(notices.size(), 1);
    }
    // The file's values are what a save writes.
    QCOMPARE(f.settings.settingsText(), file);

    // A window the user moves is saved where it is, at the size it is shown: the saved one
    // when it is shown at that size.
    window.move(window.pos() + QPoint(20, 10));
    QCoreApplication::processEvents();
    const QString moved = f.settings.settingsText().split(QStringLiteral("\r\n"))[12];
    const QRect frame = window.frameGeometry();
    const QStringList saved = formLine.mid(1).split(u',');
    const auto sizeText = [](const QString& savedTwips, int shownPixels) {
        return ScreenScale::pixels(savedTwips.trimmed().toInt()) == shownPixels
                   ? savedTwips
                   : platform::numberText(ScreenScale::twips(shownPixels));
    };
    QCOMPARE(moved, QStringLiteral("<%1,%2,%3,%4")
                        .arg(sizeText(saved[0], frame.height()),
                             platform::numberText(ScreenScale::twips(frame.x())),
                             platform::numberText(ScreenScale::twips(frame.y())),
                             sizeText(saved[3], frame.width())));
    QCOMPARE(notices.size(), seen ? 0 : 1);
}

// A help file of megabytes without a line break shows whole, in lines short enough to lay out.
void TestAppWindow::longHelpFileShownWhole()
{
    FrameFixture f;
    QByteArray text(3 * 1024 * 1024, 'x');
    for (qsizetype i = 7; i < text.size(); i += 8)
        text[i] = ' ';
    f.write(QStringLiteral("zaveza1.txt"), text);
    app::MainWindow window(f.controls, f.store);
    window.setActions(f.actions);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    f.actions.click.value(QStringLiteral("Command9"))();
    auto* report = qobject_cast<QPlainTextEdit*>(window.widgetFor(QStringLiteral("Text7")));
    QVERIFY(report->isVisible());
    QString shown = report->toPlainText();
    QVERIFY(report->document()->blockCount() > 1000);
    shown.remove(u'\n');
    QCOMPARE(shown, QString::fromLatin1(text));
}

void TestAppWindow::shippedHelpLinesShowWhole_data()
{
    QTest::addColumn<int>("clicks"); // on the help button
    QTest::newRow("help") << 1;
    QTest::newRow("faq") << 2;
}

// The help texts shipped with the program are laid out in columns; in the report window at its
// start-up size no line of them may wrap and break a column.
void TestAppWindow::shippedHelpLinesShowWhole()
{
    QFETCH(int, clicks);
    FrameFixture f;
    QVERIFY(app::HelpViewer::InstallHelpFiles(f.folder, QStringLiteral(KEVRO_HELP_DIR)));
    app::MainWindow window(f.controls, f.store);
    window.setActions(f.actions);
    f.program.LoadWindow();
    f.program.InitialiseProgram();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget* help = window.widgetFor(QStringLiteral("Command9"));
    for (int i = 0; i < clicks; ++i)
        QTest::mouseClick(help, Qt::LeftButton);

    auto* report = qobject_cast<QPlainTextEdit*>(window.widgetFor(QStringLiteral("Text7")));
    QVERIFY(report->isVisible());
    QVERIFY(report->document()->blockCount() > 20);
    // The window lays out only the lines on show; the others are measured.
    const QFontMetricsF metrics(report->font());
    const qreal room = report->viewport()->width() - 2 * report->document()->documentMargin() - 1;
    for (QTextBlock b = report->document()->begin(); b.isValid(); b = b.next())
        QVERIFY2(metrics.horizontalAdvance(b.text()) <= room, qPrintable(b.text()));
}

// A click on help shows its window in front of the main chart and the chart windows.
void TestAppWindow::helpOpensOverTheCharts()
{
    FrameFixture f;
    f.write(QStringLiteral("zaveza1.txt"), "Guida");
    app::MainWindow window(f.controls, f.store);
    window.setActions(f.actions);
    f.program.LoadWindow();
    f.program.InitialiseProgram();
    f.state.modes.setMainChartShown(true);
    f.controls.Picture2.bringToFront();
    for (platform::Control* chart : f.controls.Picture1)
        chart->bringToFront();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.widgetFor(QStringLiteral("Command9")), Qt::LeftButton);

    QWidget* report = window.widgetFor(QStringLiteral("Text7"));
    QVERIFY(report->isVisible());
    const QRect seen = report->geometry();
    for (const QPoint p :
         {seen.center(), seen.topLeft() + QPoint(5, 5), seen.bottomRight() - QPoint(30, 5)}) {
        QWidget* top = window.childAt(p);
        QVERIFY(top);
        QVERIFY2(top == report || report->isAncestorOf(top), qPrintable(top->objectName()));
    }
}

void TestAppWindow::savedPlacesComeBackAsTheyWere_data()
{
    QTest::addColumn<QString>("form"); // height, left, top, width of the main window
    QTest::addColumn<int>("top");      // of the first chart window
    QTest::addColumn<int>("left");

    // The chart windows lie beyond the window's design size, inside the saved one.
    QTest::newRow("demo arrangement") << "< 10800, 0, 0, 15480" << 540 << 9480;
    QTest::newRow("beside the grid") << "< 10100, 0, 0, 12720" << 540 << 6840;
    QTest::newRow("away from the corner") << "< 10000, 1500, 600, 12800" << 300 << 6840;
}

// A restart puts the window and its chart windows where the settings say, frame and title bar
// included, with no notice; a window larger than its screen is drawn at a scale that fits it
// there, the grid's lines whole; the saved places stay as they were.
void TestAppWindow::savedPlacesComeBackAsTheyWere()
{
    QFETCH(QString, form);
    QFETCH(int, top);
    QFETCH(int, left);

    FrameFixture f;
    const QString file = arrangement(f, form, top, left);
    f.write(QStringLiteral("Divezu.cfg"), file.toLatin1());
    const QString line =
        QStringLiteral(" ZUCCHI RNC        +12,34 1234,56 17:35").leftJustified(77, u'8');
    f.store.setCell(0, 1, quotes::DayHeading());
    f.store.setCell(1, 1, line);
    app::MainWindow window(f.controls, f.store);
    window.setActions(f.actions);
    QStringList notices;
    window.actions().notice = [&](const QString& text) {
        notices << text;
        return true;
    };
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // As at start-up: the settings are read once the window is on show.
    QCOMPARE(f.settings.LoadSettings(), 13);
    QCoreApplication::processEvents();

    using platform::ScreenScale;
    const QRect screen = window.screen()->availableGeometry();
    QTRY_COMPARE(window.frameGeometry(), framePixels(f.controls.Form1));
    QVERIFY2(screen.contains(window.frameGeometry()), "the window and its title bar on the screen");
    // The scale of the grid's font at full size wherever the window fits at it.
    const double fine = ScreenScale::gridTwipsPerPixel();
    const platform::Control& saved = f.controls.Form1;
    if ((saved.left() + saved.width()) / fine <= screen.right() + 1 &&
        (saved.top() + saved.height()) / fine <= screen.bottom() + 1) {
        QCOMPARE(ScreenScale::twipsPerPixel(), fine);
        QCOMPARE(ScreenScale::fontZoom(), 1.0);
    } else {
        QVERIFY(ScreenScale::fontZoom() < 1.0);
    }
    for (int i = 0; i < 10; ++i) {
        QWidget* chart = window.widgetFor(QStringLiteral("Picture1(%1)").arg(i));
        QVERIFY(chart->isVisible());
        QCOMPARE(chart->pos(),
                 ScreenScale::pixels(QPoint(left + (i / 5) * 2925, top + (i % 5) * 1860)));
        QVERIFY2(window.rect().contains(chart->geometry()), qPrintable(chart->objectName()));
    }
    // The grid's line whole, in the font of this scale.
    QTableView* grid = window.grid1();
    QVERIFY(window.rect().contains(grid->geometry().adjusted(0, 0, 0, -grid->height() + 1)));
    QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
    QVERIFY(grid->visualRect(f.store.index(1, 1)).width() >=
            QFontMetrics(grid->font()).horizontalAdvance(line));
    QVERIFY(notices.isEmpty());
    QCOMPARE(f.settings.settingsText(), file);

    // Read again (the "default" button): nothing moves.
    const QRect before = window.frameGeometry();
    QCOMPARE(f.settings.LoadSettings(), 13);
    QCoreApplication::processEvents();
    QCOMPARE(window.frameGeometry(), before);
    QCOMPARE(f.settings.settingsText(), file);
    QVERIFY(notices.isEmpty());
}

void TestAppWindow::textWindowHoldsWholeLines_data()
{
    QTest::addColumn<int>("widthTwips");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("form"); // the main window, whose size sets the scale

    const QString design = QStringLiteral("< 7515, 3060, 1695, 9795");
    const QString large = QStringLiteral("< 10800, 0, 0, 15480");
    QTest::newRow("page rows") << 3375 << 40 << design;
    QTest::newRow("rises and falls lines") << 3375 << 41 << design;
    QTest::newRow("table records") << 4350 << 54 << design;
    QTest::newRow("report lines in a large window") << 3375 << 41 << large;
    QTest::newRow("table records in a large window") << 4350 << 54 << large;
}

// The text window shows each line of its views on one line of its own, whatever the scale: its
// narrow width holds the 40 columns of a page and the 41 of a rises line, its table width the
// 54 of a record.
void TestAppWindow::textWindowHoldsWholeLines()
{
    QFETCH(int, widthTwips);
    QFETCH(int, columns);
    QFETCH(QString, form);

    FrameFixture f;
    f.write(QStringLiteral("Divezu.cfg"), arrangement(f, form, 540, 9480).toLatin1());
    app::MainWindow window(f.controls, f.store);
    window.setActions(f.actions);
    f.program.LoadWindow();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(f.settings.LoadSettings(), 13);

    QStringList rows;
    for (int r = 0; r < 24; ++r)
        rows << QStringLiteral(" ACQUE NAMIRI     +1,25%%  %1 10:25")
                    .arg(r)
                    .leftJustified(columns, u'W');
    f.controls.Text3.setWidth(widthTwips);
    f.controls.Text3.setText(rows.join(QStringLiteral("\r\n")));
    f.controls.Text3.show();
    QCoreApplication::processEvents();

    auto* text = qobject_cast<QPlainTextEdit*>(window.widgetFor(QStringLiteral("Text3")));
    QVERIFY(text->isVisible());
    QCOMPARE(text->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(text->document()->blockCount(), rows.size());
    QCOMPARE(text->horizontalScrollBar()->maximum(), 0);
    const QFontMetricsF metrics(text->font());
    const qreal room =
        text->viewport()->width() - 2 * text->document()->documentMargin() - text->cursorWidth();
    for (QTextBlock b = text->document()->begin(); b.isValid(); b = b.next()) {
        QVERIFY2(metrics.horizontalAdvance(b.text()) <= room, qPrintable(b.text()));
        if (b.layout()->lineCount() > 0) QCOMPARE(b.layout()->lineCount(), 1);
    }
    // What the program knows of the width stays its own.
    QCOMPARE(f.controls.Text3.width(), widthTwips);
}

QTEST_MAIN(TestAppWindow)
#include "test_app_window.moc"
