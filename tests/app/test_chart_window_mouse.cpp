/*
 * Starts the assembled program in a shown window over a small folder of quotes and history, then
 * checks what mouse events do to its charts and movable windows. Each test builds its own
 * ChartWindow, which writes the folder, runs the start-up and shows the window, in that order. The
 * tests aim at controls in twips or at their centres, send the events in window pixels, and read
 * the outcome from widgets, controls and chart state.
 */
#include "TempFolder.h"

#include <app/Kevro.h>
#include <app/MainWindow.h>
#include <platform/widgets/ScreenScale.h>
#include <quotes/QuoteText.h>

#include <QLabel>
#include <QtTest>

using platform::ScreenScale;

namespace {

// Builds one fixed-width record: 16 characters of name, 6 of price, 9 around the change, 5 of
// time, 3 blanks, then two fields of 7 with a blank between, 54 in all. Only price and time differ
// from record to record.
QString tick(const QString& price, const QString& time)
{
    using quotes::rightAligned;
    return quotes::padRight(QStringLiteral("ENEL"), 16) + rightAligned(price, 6) +
           QStringLiteral("   +0,50 ") + time + QStringLiteral("   ") +
           rightAligned(QStringLiteral("1,000"), 7) + QStringLiteral(" ") +
           rightAligned(QStringLiteral("2,000"), 7);
}

// The assembled program in its shown window, with the charts on ENEL; mouse events go to the
// window as the platform sends them, to whatever is under the pointer.
struct ChartWindow {
    ChartWindow()
    {
        t.folder.rewrite(QStringLiteral("Divezu.cfg"),
                         QStringLiteral("#C52_\r\n>ENEL,2880,6840\r\n"));
        t.folder.rewrite(QStringLiteral("Divezu.lst"), QString());
        QString text;
        for (const QString& r : records)
            text += r + quotes::lineBreak;
        t.folder.rewrite(QStringLiteral("Divezu.txt"), text);
        t.folder.rewrite(QStringLiteral("divezu.dax"),
                         QStringLiteral(">14/03/2000\r\nENEL              1,500\r\n"
                                        ">15/03/2000\r\nENEL              1,600\r\n"));
        kevro.bindActions(actions);
        // Emptied before the window is given the actions, because the load and the initialisation
        // are called directly below.
        actions.firstActivation = {};
        window.setActions(actions);
        kevro.program.LoadWindow();
        kevro.program.InitialiseProgram();
        // Window 0 clear of the others, which overlap at their design places.
        kevro.controls.Form1.setPlace(0, 0, 17000, 10000);
        // In twips, the right edge is 13500 + 2895 = 16395 and the bottom 7000 + 1815 = 8815, both
        // inside the form.
        kevro.controls.Picture1[0]->setPlace(13500, 7000, 2895, 1815);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Starts the pointer at a known place outside window 0, wherever an earlier test left it.
        move(at(QStringLiteral("Picture1(9)")));
    }

    // Null until the window has its native window, so use it only after show().
    QWindow* handle() { return window.windowHandle(); }
    QWidget* widget(const QString& name) { return window.widgetFor(name); }
    // A point in twips inside a control (its centre when negative), in window pixels.
    QPoint at(const QString& name, QPoint twips = {-1, -1})
    {
        QWidget* w = widget(name);
        // Only x is tested for the centre default; the result is local to the control until mapTo
        // shifts it to the window.
        const QPoint local = twips.x() < 0 ? w->rect().center() : ScreenScale::pixels(twips);
        return w->mapTo(&window, local);
    }
    void move(QPoint p) { QTest::mouseMove(handle(), p); }
    void click(const QString& name) { QTest::mouseClick(handle(), Qt::LeftButton, {}, at(name)); }
    void drag(QPoint from, QPoint by)
    {
        move(from);
        QTest::mousePress(handle(), Qt::LeftButton, {}, from);
        // A drag by (40, 20) passes (10, 5), (20, 10) and (30, 15) before the full distance, so
        // the release adds no movement of its own.
        for (int step = 1; step <= 4; ++step)
            move(from + by * step / 4);
        QTest::mouseRelease(handle(), Qt::LeftButton, {}, from + by);
    }
    // Read from the widget, so the text must have travelled from the program's control to the
    // screen.
    QString readout() { return qobject_cast<QLabel*>(widget(QStringLiteral("Label9")))->text(); }

    const QStringList records = {tick(QStringLiteral("1,500"), QStringLiteral("09:10")),
                                 tick(QStringLiteral("1,600"), QStringLiteral("09:20")),
                                 tick(QStringLiteral("1,550"), QStringLiteral("09:30"))};
    // Built in this order and destroyed in reverse: the program uses the clock, dialogs and folder
    // above it, and the window uses the program's controls and store.
    TempFolder t;
    platform::ManualClock clock{QDateTime(QDate(2026, 3, 9), QTime(11, 0))};
    platform::ScriptedDialogs dialogs;
    platform::InProcessDde dde;
    app::Kevro kevro{clock, dialogs, &dde, t.dir.path()};
    app::MainWindow window{kevro.controls, kevro.store};
    app::FormActions actions;
};

int yellowPixels(QWidget* w)
{
    // Counts exact yellow only; pixels blended with the background at the edge of a line or letter
    // do not match.
    const QImage image = w->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == QColor(255, 255, 0)) ++n;
    return n;
}

} // namespace

class TestChartWindowMouse : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startUpDrawsTheWindows()
    {
        ChartWindow w;
        // The settings put ENEL in window 0; the start-up draws it in yellow on dark blue.
        QWidget* chart = w.widget(QStringLiteral("Picture1(0)"));
        QVERIFY(chart->isVisible());
        QVERIFY(yellowPixels(chart) > 100);
        // The last record's price, 1,550, is drawn with a point for the comma.
        QCOMPARE(w.kevro.charts.window(0).textLines().value(0),
                 QStringLiteral(" ENEL 1.550 +0.50% "));
        QCOMPARE(chart->grab().toImage().pixelColor(2, chart->height() - 3), QColor(0, 0, 128));
    }

    void readoutFollowsThePointer()
    {
        ChartWindow w;
        w.click(QStringLiteral("Picture1(0)"));
        w.click(QStringLiteral("Command15"));
        QVERIFY(w.widget(QStringLiteral("Picture2"))->isVisible());
        const double step = w.kevro.charts.mainXStep;
        // Three records share 7700 twips, about 2567 each.
        QCOMPARE(step, 7700.0 / 3);
        // The plot starts at x = 700, so 2.5 steps further, at 7116, is the middle of the third
        // record.
        w.move(w.at(QStringLiteral("Picture2"), QPoint(static_cast<int>(700 + 2.5 * step), 1000)));
        QCOMPARE(w.readout(), QStringLiteral("[ 3 ]  ") + w.records[2]);
        // Over the historical part before any history was loaded: nothing.
        w.move(w.at(QStringLiteral("Picture2"), QPoint(2000, 4250)));
        QCOMPARE(w.readout(), QString());
    }

    void doubleClickOnTheHistoryRestartsIt()
    {
        ChartWindow w;
        w.click(QStringLiteral("Picture1(0)"));
        w.click(QStringLiteral("Command15"));
        w.click(QStringLiteral("Label11"));
        QCOMPARE(w.kevro.controls.Label11.caption(), QStringLiteral("Sto=1"));
        // Two days share the same 7700 twips, 3850 each; 700 + 5775 = 6475 is the middle of the
        // second.
        const QPoint second = w.at(QStringLiteral("Picture2"), QPoint(700 + 3 * 7700 / 4, 5000));
        w.move(second);
        QCOMPARE(w.readout(), QStringLiteral("[ 2 ]  ENEL 15/03/2000   1,600"));
        QTest::mouseDClick(w.handle(), Qt::LeftButton, {}, second);
        QCOMPARE(w.kevro.charts.history.firstDate, QStringLiteral("15/03/2000"));
        QCOMPARE(w.kevro.charts.history.pointCount(), 1);
        // Brings back the day that the double click cut off.
        w.click(QStringLiteral("Label8"));
        QCOMPARE(w.kevro.charts.history.pointCount(), 2);
    }

    // The chart window moves only in mode 2, the page window already in mode 1, the report window
    // and main chart even in mode 0.
    void dragRules_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("moves");
        QTest::newRow("mov 0, chart window") << 0 << "Picture1(0)" << false;
        QTest::newRow("mov 1, chart window") << 1 << "Picture1(0)" << false;
        QTest::newRow("mov 1, page window") << 1 << "Text3" << true;
        QTest::newRow("mov 2, chart window") << 2 << "Picture1(0)" << true;
        QTest::newRow("mov 2, page window") << 2 << "Text3" << true;
        QTest::newRow("mov 0, report window") << 0 << "Text7" << true;
        QTest::newRow("mov 0, main chart") << 0 << "Picture2" << true;
        QTest::newRow("mov 1, main chart") << 1 << "Picture2" << true;
    }
    void dragRules()
    {
        QFETCH(int, mode);
        QFETCH(QString, window);
        QFETCH(bool, moves);
        ChartWindow w;
        w.kevro.state.modes.setMainChartShown(true);
        w.kevro.controls.Text3.show();
        // Apart, so each is reached where it lies.
        w.kevro.controls.Picture2.setPlace(240, 1320, 9135, 4300);
        w.kevro.controls.Text3.setPlace(10000, 6000, 3375, 2655);
        w.kevro.controls.Text7.show();
        w.kevro.controls.Text7.setPlace(10000, 1000, 3000, 3000);
        // Each click raises the mode by one from 0; the comparison after the loop proves that the
        // clicks arrived.
        for (int i = 0; i < mode; ++i)
            w.click(QStringLiteral("Command7"));
        QCOMPARE(w.kevro.drag.dragMode, mode);
        platform::Control* c = w.kevro.controls.find(window);
        const QPoint before(c->left(), c->top());
        w.drag(w.at(window), QPoint(40, 20));
        const QPoint moved = QPoint(c->left(), c->top()) - before;
        QCOMPARE(moved.isNull(), !moves);
        // Control places are in twips, so the shift is converted before it is compared with the
        // pointer's pixels.
        if (moves) QCOMPARE(ScreenScale::pixels(moved), QPoint(40, 20));
    }
};

QTEST_MAIN(TestChartWindowMouse)
#include "test_chart_window_mouse.moc"
