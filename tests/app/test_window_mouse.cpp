/*
 * Drives a shown main window with simulated mouse and keyboard input and checks which help text
 * the pointer brings up, what a drag, a double click and a disabled control do, and that the help
 * line stays without focus. MouseWindow joins the frame fixture to a real window: at() turns a
 * control name and a point in twips into window pixels, and move() sends the pointer there. Events
 * go to the window, not to a widget, so the stacking, hiding and disabling of controls decide who
 * receives them. Results are read back from the Text4 control and its line edit. Each checking
 * test builds its own MouseWindow, so nothing carries over between tests or data rows.
 */
#include "FrameFixture.h"

#include <app/MainWindow.h>
#include <platform/widgets/ScreenScale.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <memory>

using platform::ScreenScale;

namespace {

// The frame's own actions on a shown window, with mouse events sent to the window as the
// platform sends them: to whatever control is under the pointer.
struct MouseWindow {
    // The order matters: the help texts are filled and the actions set before the window is shown,
    // so that the first move, at the end of this constructor, already finds both.
    MouseWindow()
    {
        f.help.FillHelpTexts();
        window = std::make_unique<app::MainWindow>(f.controls, f.store);
        window->setActions(f.actions);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The pointer starts over the window's background, so the first move is a move.
        move(at(QStringLiteral("Form1"), QPoint(9700, 100)));
    }

    // The native handle exists only once the window has been created, which show() brings about,
    // so this is called after it.
    QWindow* handle() const { return window->windowHandle(); }
    QWidget* widget(const QString& name) const { return window->widgetFor(name); }

    // A point given in twips inside a control (centre when negative), in window pixels.
    QPoint at(const QString& name, QPoint twips = {-1, -1}) const
    {
        // Form1 is the window itself, so its point needs no mapping. There is no centre case here:
        // callers must pass an explicit point, as the default of -1, -1 would be converted as it
        // stands.
        if (name == QStringLiteral("Form1")) return ScreenScale::pixels(twips);
        QWidget* w = widget(name);
        // Only x decides: a negative x asks for the centre whatever y is.
        const QPoint local = twips.x() < 0 ? w->rect().center() : ScreenScale::pixels(twips);
        return w->mapTo(window.get(), local);
    }

    void move(QPoint p) { QTest::mouseMove(handle(), p); }
    // Reads the text from the shown widget, while f.controls.Text4.text() reads it from the
    // control. Comparing both tells whether a text that reached the control also reached the
    // screen.
    QString helpLine() const
    {
        return qobject_cast<QLineEdit*>(widget(QStringLiteral("Text4")))->text();
    }

    // Declared before the window because the window is built on its controls and store. Members
    // are destroyed in reverse order, so the window goes first, while both still exist.
    FrameFixture f;
    std::unique_ptr<app::MainWindow> window;
};

} // namespace

class TestWindowMouse : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hoverShowsTheControlsHelp_data();
    void hoverShowsTheControlsHelp();
    void helpLineIsWrittenOncePerControl();
    void draggedWindowShowsNoHelp();
    void longHelpFitsTheLine();
    void doubleClickIsOneClick_data();
    void doubleClickIsOneClick();
    void disabledControlTakesNoClick();
    void helpLineTakesNoFocus();
};

void TestWindowMouse::hoverShowsTheControlsHelp_data()
{
    // Each row names the control to hover over, the point inside it, the steps that prepare the
    // state, and the number of the help text expected in Text4.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QPoint>("twips"); // inside the control; negative: its centre
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<int>("help");

    const QPoint centre(-1, -1);
    // These controls need no preparation: each is hovered at its centre in the state the window
    // starts with.
    const struct {
        const char* control;
        int help;
    } toolbar[] = {
        {"Label3", 1},     {"Label1", 2},     {"Label2", 3},     {"Command3", 4},
        {"Text2", 5},      {"Command1", 6},   {"Command8", 16},  {"Command9", 17},
        {"Command6", 9},   {"Command7", 14},  {"Command4", 7},   {"Command11", 24},
        {"Command5", 10},  {"Command12", 29}, {"Command2", 8},   {"Command15", 34},
        {"Command10", 20}, {"Command13", 27}, {"Command14", 28}, {"Command17", 46},
    };
    for (const auto& t : toolbar)
        QTest::newRow(t.control) << QString::fromLatin1(t.control) << centre << QStringList()
                                 << t.help;
    // Controls that are hidden at rest, shown here; their left part lies over a lower control.
    QTest::newRow("Label4") << QStringLiteral("Label4") << QPoint(100, 100)
                            << QStringList{QStringLiteral("show:Label4")} << 19;
    QTest::newRow("Label6") << QStringLiteral("Label6") << QPoint(100, 100)
                            << QStringList{QStringLiteral("show:Label6")} << 31;
    QTest::newRow("Command16") << QStringLiteral("Command16") << QPoint(100, 100)
                               << QStringList{QStringLiteral("show:Command16")} << 45;

    // The same point on which MouseWindow leaves the pointer, so text 13 has to stand after a
    // second move to it.
    QTest::newRow("Form1 background")
        << QStringLiteral("Form1") << QPoint(9700, 100) << QStringList() << 13;
    QTest::newRow("Text4") << QStringLiteral("Text4") << centre << QStringList() << 21;
    // Grid1 has no single text. Stopped it gives 12, over the heading too, with the link running
    // 18, and with the main chart shown 44.
    QTest::newRow("Grid1 stopped")
        << QStringLiteral("Grid1") << QPoint(2000, 1000) << QStringList() << 12;
    QTest::newRow("Grid1 heading")
        << QStringLiteral("Grid1") << QPoint(2000, 100) << QStringList() << 12;
    QTest::newRow("Grid1 link running") << QStringLiteral("Grid1") << QPoint(2000, 1000)
                                        << QStringList{QStringLiteral("link")} << 18;
    QTest::newRow("Grid1 main chart shown") << QStringLiteral("Grid1") << QPoint(2000, 400)
                                            << QStringList{QStringLiteral("main chart")} << 44;
    QTest::newRow("Grid2 stopped")
        << QStringLiteral("Grid2") << centre << QStringList{QStringLiteral("show:Grid2")} << 26;
    QTest::newRow("Grid2 link running")
        << QStringLiteral("Grid2") << centre
        << QStringList{QStringLiteral("show:Grid2"), QStringLiteral("link")} << 32;
    // The ten chart windows share text 11. Each is brought to the front first, so that no other
    // control covers its centre.
    for (int i = 0; i < 10; ++i) {
        const QString name = QStringLiteral("Picture1(%1)").arg(i);
        QTest::newRow(qPrintable(name))
            << name << centre << QStringList{QStringLiteral("front:") + name} << 11;
    }
    // The same window as in the loop above, but with the chart transfer on the text changes from
    // 11 to 23.
    QTest::newRow("Picture1(3) transfer on")
        << QStringLiteral("Picture1(3)") << centre
        << QStringList{QStringLiteral("front:Picture1(3)"), QStringLiteral("transfer")} << 23;
    // The chart windows stand over the main chart's right part; here it is in front.
    const QStringList chart{QStringLiteral("main chart"), QStringLiteral("front:Picture2")};
    // Picture2 chooses its text by the height of the pointer: y 1000 gives 35 and y 4250, in the
    // row below, gives 40.
    QTest::newRow("Picture2 upper part")
        << QStringLiteral("Picture2") << QPoint(3000, 1000) << chart << 35;
    QTest::newRow("Picture2 historical part")
        << QStringLiteral("Picture2") << QPoint(3000, 4250) << chart << 40;
    QTest::newRow("Label7") << QStringLiteral("Label7") << centre << chart << 36;
    // Text 10 is also the one of Command5 in the toolbar table; two controls may share a number.
    QTest::newRow("Label8") << QStringLiteral("Label8") << centre << chart << 10;
    QTest::newRow("Label9") << QStringLiteral("Label9") << centre << chart << 38;
    QTest::newRow("Label10") << QStringLiteral("Label10") << centre << chart << 39;
    QTest::newRow("Label11") << QStringLiteral("Label11") << centre << chart << 47;
    QTest::newRow("Text3") << QStringLiteral("Text3") << centre
                           << QStringList{QStringLiteral("show:Text3")} << 33;
    QTest::newRow("Text7") << QStringLiteral("Text7") << centre
                           << QStringList{QStringLiteral("show:Text7")} << 22;
    QTest::newRow("List3") << QStringLiteral("List3") << QPoint(1000, 100)
                           << QStringList{QStringLiteral("show:List3")} << 42;
}

void TestWindowMouse::hoverShowsTheControlsHelp()
{
    QFETCH(QString, control);
    QFETCH(QPoint, twips);
    QFETCH(QStringList, setup);
    QFETCH(int, help);

    MouseWindow w;
    // Steps run in the order of the list, after the window is shown. What follows the first colon
    // is the control's name, so "front:Picture1(3)" gives "Picture1(3)"; a step without a colon,
    // such as "link", has an empty argument and is matched whole.
    for (const QString& step : setup) {
        const QString arg = step.section(u':', 1);
        if (step.startsWith(QStringLiteral("show:")))
            w.f.controls.find(arg)->show();
        else if (step.startsWith(QStringLiteral("front:")))
            w.f.controls.find(arg)->bringToFront();
        else if (step == QStringLiteral("main chart"))
            w.f.state.modes.setMainChartShown(true);
        else if (step == QStringLiteral("link"))
            w.f.state.linkActive = true;
        else if (step == QStringLiteral("transfer"))
            w.f.state.modes.setChartTransferOn(true);
    }
    // The constructor's move left the background's text in the line, so for the other controls the
    // text compared below must come from this move.
    w.move(w.at(control, twips));
    QCOMPARE(w.f.controls.Text4.text(), w.f.help.helpText(help));
    QCOMPARE(w.helpLine(), w.f.help.helpText(help));
}

void TestWindowMouse::helpLineIsWrittenOncePerControl()
{
    MouseWindow w;
    // The spy is attached after the constructor's move, so the text written by that one is not
    // counted.
    QSignalSpy written(w.widget(QStringLiteral("Text4")), SIGNAL(textChanged(QString)));
    const QPoint kill = w.at(QStringLiteral("Command1"));
    // The offsets run -1, 0, 1, -1, 0: each move differs from the one before, so it is a real
    // move, yet all five stay on the same button.
    for (int i = 0; i < 5; ++i)
        w.move(kill + QPoint(i % 3 - 1, 0));
    QCOMPARE(written.size(), 1);
    QCOMPARE(w.f.controls.Text4.text(), w.f.help.helpText(6));

    // Over the window, back over the same button, then along the toolbar: once for each.
    w.move(w.at(QStringLiteral("Form1"), QPoint(9700, 100)));
    w.move(kill);
    w.move(kill + QPoint(1, 0));
    w.move(w.at(QStringLiteral("Command8")));
    // One change from the loop, then one each for the background, Command1 again and Command8; the
    // move by a single pixel adds none, so 1 + 3 = 4.
    QCOMPARE(written.size(), 4);
}

void TestWindowMouse::draggedWindowShowsNoHelp()
{
    MouseWindow w;
    w.f.state.modes.setMainChartShown(true);
    const QPoint grab = w.at(QStringLiteral("Picture2"), QPoint(3000, 1000));
    w.move(grab);
    QCOMPARE(w.f.controls.Text4.text(), w.f.help.helpText(35));
    // A marker that is no help text: if a move during the drag wrote help, it would be replaced
    // and the comparison after the release would fail.
    w.f.controls.Text4.setText(QStringLiteral("quiet"));

    QWidget* chart = w.widget(QStringLiteral("Picture2"));
    const int left = chart->x();
    QTest::mousePress(w.handle(), Qt::LeftButton, {}, grab);
    // Four moves of 10 pixels with the button held. The chart must end exactly 40 pixels further
    // right, so it follows the pointer one to one and the grabbed spot stays under it.
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(w.handle(), grab + QPoint(10 * step, 0));
    QTest::mouseRelease(w.handle(), Qt::LeftButton, {}, grab + QPoint(40, 0));
    QCOMPARE(chart->x(), left + 40);
    QCOMPARE(w.f.controls.Text4.text(), QStringLiteral("quiet"));

    // The first move after the release writes the help again, although the pointer has not left
    // Picture2 since the text was last shown. The drag must therefore not leave the control marked
    // as already explained.
    w.move(grab + QPoint(41, 0));
    QCOMPARE(w.f.controls.Text4.text(), w.f.help.helpText(35));
}

// Every help text shows whole in the help line of the window at its default size.
void TestWindowMouse::longHelpFitsTheLine()
{
    MouseWindow w;
    auto* line = qobject_cast<QLineEdit*>(w.widget(QStringLiteral("Text4")));
    QVERIFY(line->width() > ScreenScale::pixels(9000));
    // Numbers run from 1 to helpTextCount inclusive. A number without a text is passed over, as it
    // has nothing to fit.
    for (int n = 1; n <= app::HelpViewer::helpTextCount; ++n) {
        const QString text = w.f.help.helpText(n);
        if (text.isEmpty()) continue;
        w.f.controls.Text4.setText(text);
        // The font is read after each setText, so a line that changes its font with its text is
        // measured with the one in use. Six pixels of the width are kept spare, and the message
        // names the number of the text that fails.
        QVERIFY2(QFontMetrics(line->font()).horizontalAdvance(text) < line->width() - 6,
                 qPrintable(QString::number(n)));
        // Keeps the fit from being reached by shrinking the font until it cannot be read.
        QVERIFY2(line->font().pointSizeF() >= 6.0, qPrintable(QString::number(n)));
    }
}

void TestWindowMouse::doubleClickIsOneClick_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("label") << QStringLiteral("Label3");
    QTest::newRow("button") << QStringLiteral("Command1");
    QTest::newRow("grid") << QStringLiteral("Grid1");
}

void TestWindowMouse::doubleClickIsOneClick()
{
    QFETCH(QString, control);
    MouseWindow w;
    int clicks = 0;
    int doubleClicks = 0;
    // The counters take the place of the handlers in the window's own actions, so the real action
    // behind, say, Command1 does not run. Grid1 reports its clicks through grid1Click, which feeds
    // the same counter.
    app::FormActions& a = w.window->actions();
    a.click[control] = [&] { ++clicks; };
    a.doubleClick[control] = [&] { ++doubleClicks; };
    a.grid1Click = [&](int) { ++clicks; };

    // The grid is clicked at y 600, below the y 100 that the hover rows use for its heading; the
    // other controls are clicked at their centre.
    const QPoint p =
        w.at(control, control == QStringLiteral("Grid1") ? QPoint(2000, 600) : QPoint(-1, -1));
    // A double click consists of two presses and two releases, so a window that counted each press
    // would reach 2 here.
    QTest::mouseDClick(w.handle(), Qt::LeftButton, {}, p);
    QCOMPARE(clicks, 1);
    if (control != QStringLiteral("Grid1")) QCOMPARE(doubleClicks, 1);

    // A plain click after it is a click again.
    QTest::mouseClick(w.handle(), Qt::LeftButton, {}, p, 1000);
    // The last argument of mouseClick is a delay of 1000 milliseconds, which parts this press from
    // the earlier pair so that it is not joined to them as another double click. The count goes
    // from 1 to 2.
    QCOMPARE(clicks, 2);
}

void TestWindowMouse::disabledControlTakesNoClick()
{
    MouseWindow w;
    QStringList reached;
    app::FormActions& a = w.window->actions();
    a.click[QStringLiteral("Label3")] = [&] { reached << QStringLiteral("Label3"); };
    a.click[QStringLiteral("Label10")] = [&] { reached << QStringLiteral("Label10"); };
    a.click[QStringLiteral("Command15")] = [&] { reached << QStringLiteral("Command15"); };
    // Records the press separately from the click, with the prefix "down ", so the list shows both
    // that each arrived and in which order.
    a.mouseDown = [&](const QString& name, int, int) { reached << QStringLiteral("down ") + name; };
    // Picture2 and Label10 belong to the main chart, so it must be shown before they can be
    // clicked.
    w.f.state.modes.setMainChartShown(true);

    w.f.controls.Label3.setEnabled(false);
    w.f.controls.Command15.setEnabled(false);
    w.f.controls.Picture2.setEnabled(false); // and so the labels inside it
    // Label10 is not disabled itself; its click must fail because Picture2, which holds it, is
    // disabled. If something does arrive, the joined list names it.
    for (const char* name : {"Label3", "Command15", "Label10", "Picture2"})
        QTest::mouseClick(w.handle(), Qt::LeftButton, {}, w.at(QString::fromLatin1(name)));
    QVERIFY2(reached.isEmpty(), qPrintable(reached.join(u',')));
    // Its help still shows.
    w.move(w.at(QStringLiteral("Label3")));
    QCOMPARE(w.f.controls.Text4.text(), w.f.help.helpText(1));

    w.f.controls.Label3.setEnabled(true);
    QTest::mouseClick(w.handle(), Qt::LeftButton, {}, w.at(QStringLiteral("Label3")));
    // The press is reported before the click. The list holds these two entries only, so nothing
    // from the clicks on disabled controls was kept back and delivered late.
    QCOMPARE(reached, QStringList({QStringLiteral("down Label3"), QStringLiteral("Label3")}));
}

// The help line only shows: neither the keyboard, nor a click, nor a closing dialog gives it
// the focus, which would select its text.
void TestWindowMouse::helpLineTakesNoFocus()
{
    MouseWindow w;
    auto* line = qobject_cast<QLineEdit*>(w.widget(QStringLiteral("Text4")));
    QVERIFY(line);
    // Activation is asynchronous, and focus can only be judged in an active window, hence the
    // wait.
    w.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
    // The line needs some text, since an empty one could never show a selection and the checks
    // below would prove nothing.
    w.f.controls.Text4.setText(w.f.help.helpText(21));

    QMessageBox box(QMessageBox::Information, QStringLiteral("Divezu"), QStringLiteral("Fatto"),
                    QMessageBox::Ok, w.window.get());
    // Queued before exec(), which blocks: the timer fires inside the dialog's own event loop and
    // closes it, so nobody has to press the button.
    QTimer::singleShot(0, &box, [&box] { box.accept(); });
    box.exec();
    // The window gets the keyboard back, and gives it to the first control that takes it.
    w.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
    QVERIFY(!line->hasFocus());
    QVERIFY(!line->hasSelectedText());

    QTest::mouseClick(w.handle(), Qt::LeftButton, {}, w.at(QStringLiteral("Text4")));
    QVERIFY(!line->hasFocus());
    // Forty steps along the tab order, checked after each one, so that a stop on the line in
    // passing is caught too, not just the place where the focus ends.
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(w.handle(), Qt::Key_Tab);
        QVERIFY(!line->hasFocus());
    }
    QVERIFY(!line->hasSelectedText());
}

// Widgets need a full QApplication, which this main provides. The moc file is included below
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestWindowMouse)
#include "test_window_mouse.moc"
