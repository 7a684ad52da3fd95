#include "DemoSession.h"

#include <Simulator.h>
#include <TempFolder.h>
#include <app/DemoFolder.h>
#include <app/MainWindow.h>
#include <quotes/QuoteText.h>

#include <QTableView>
#include <QtTest>

namespace {

// Pixels of a widget's picture in a colour, or (with `other`) in any other colour.
int pixelsOf(QWidget* w, QColor colour, bool other = false)
{
    const QImage image = w->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixelColor(x, y) == colour) != other) ++n;
    return n;
}

// The sample count at the end of a chart window's time line, or of the main chart's title.
int countAtEnd(const QString& line)
{
    return line.mid(line.lastIndexOf(u' ') + 1).toInt();
}

// The demo folder in its window on a scaled day: charts seeded, mouse events sent to the
// window as the platform sends them.
struct ChartDay {
    ChartDay(const QString& dir, const QTime& start)
        : demo(dir, QDateTime(QDate(2024, 3, 13), start))
    {
        if (!demo.ready()) return;
        kevro = demo.kevro.get();
        const teletext::Simulator market(demo.clock, 1);
        app::SeedDemoFolder(*kevro,
                            {market.securityNames(),
                             [&market](const QDate& day) { return market.closingPrices(day); }},
                            demo.clock.date(), 30);
        window = std::make_unique<app::MainWindow>(kevro->controls, kevro->store);
        kevro->bindActions(actions);
        window->setActions(actions);
        kevro->program.LoadWindow();
        window->show();
    }
    QWidget* widget(const QString& name) { return window->widgetFor(name); }
    QPoint centre(const QString& name)
    {
        QWidget* w = widget(name);
        return w->mapTo(window.get(), w->rect().center());
    }
    void click(const QString& name)
    {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, centre(name));
    }
    // A click on the name of grid row `row` (from 1).
    void clickGridRow(int row)
    {
        auto* grid = qobject_cast<QTableView*>(widget(QStringLiteral("Grid1")));
        const QRect cell = grid->visualRect(grid->model()->index(row - 1, 1));
        const QPoint p = grid->viewport()->mapTo(window.get(), cell.center());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, p);
    }
    platform::Canvas& chart(int i) { return kevro->charts.window(i); }
    QString key(int slot) { return kevro->chartSlots[static_cast<size_t>(slot)].securityKey; }

    DemoSession demo;
    app::Kevro* kevro = nullptr;
    app::FormActions actions;
    std::unique_ptr<app::MainWindow> window;
};

} // namespace

// The assembled program in its window against the simulated decoder, driven by mouse events
// sent to the window as the platform sends them.
class TestWindowDemo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void doubleClickOnStartLeavesTheLinkRunning()
    {
        TempFolder temp;
        DemoSession demo(temp.dir.path(), QDateTime(QDate(2024, 3, 13), QTime(10, 0)));
        QVERIFY2(demo.ready(), qPrintable(demo.failure));
        app::Kevro& kevro = *demo.kevro;
        app::MainWindow window(kevro.controls, kevro.store);
        app::FormActions actions;
        kevro.bindActions(actions);
        window.setActions(std::move(actions));
        kevro.program.LoadWindow();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The first activation runs the main initialisation, which ends with its message.
        QTRY_VERIFY(kevro.controls.Form1.caption().contains(QStringLiteral("Divezu")));
        QTRY_VERIFY(!kevro.messages.isWaiting());

        QWidget* start = window.widgetFor(QStringLiteral("Label3"));
        QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {},
                           start->mapTo(&window, start->rect().center()));
        QVERIFY(kevro.state.linkActive);
        QCOMPARE(kevro.controls.Label3.caption(), QStringLiteral("Stop"));
        // The first cycle ran whole: every security of the simulated market is in the grid.
        QVERIFY2(kevro.state.lastRow > 300, qPrintable(QString::number(kevro.state.lastRow)));

        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                          start->mapTo(&window, start->rect().center()), 1000);
        QVERIFY(!kevro.state.linkActive);
    }

    // What a user sees of the charts through a morning: the ten windows and the main chart
    // drawn by the first cycle and following the next ones, a window given another security
    // by a click on it and one on the grid, and the display buttons redrawing what they change.
    void chartsFollowTheMorning()
    {
        TempFolder temp;
        ChartDay day(temp.dir.path(), QTime(10, 0));
        QVERIFY2(day.demo.ready(), qPrintable(day.demo.failure));
        app::Kevro& kevro = *day.kevro;
        QVERIFY(QTest::qWaitForWindowExposed(day.window.get()));
        QTRY_VERIFY(kevro.controls.Form1.caption().contains(QStringLiteral("Divezu")));
        QTRY_VERIFY(!kevro.messages.isWaiting());

        day.click(QStringLiteral("Label3"));
        QVERIFY(kevro.state.linkActive);
        for (int i = 0; i < 10; ++i) {
            const QString title = day.chart(i).textLines().value(0);
            QVERIFY2(title.startsWith(u' ' + day.key(i).trimmed() + u' '), qPrintable(title));
            QWidget* w = day.widget(QStringLiteral("Picture1(%1)").arg(i));
            QVERIFY(w->isVisible());
            // Drawn on the dark blue: a tenth of it at least is text and lines.
            QVERIFY2(pixelsOf(w, QColor(0, 0, 128), true) > w->width() * w->height() / 10,
                     qPrintable(QString::number(pixelsOf(w, QColor(0, 0, 128), true))));
        }
        // The main chart came up on the first window's security.
        QWidget* main = day.widget(QStringLiteral("Picture2"));
        QTRY_VERIFY(main->isVisible());
        QVERIFY(kevro.charts.mainChart().textLines().value(0).startsWith(
            QStringLiteral("    ") + day.key(0).trimmed() + u' '));
        const int first = countAtEnd(day.chart(0).textLines().last());
        QVERIFY(first > 0);

        // Later cycles: the windows and the main chart grow with the day, together.
        day.demo.runUntil(QTime(10, 4), 0.5);
        QVERIFY(day.demo.cycles >= 5);
        const int later = countAtEnd(day.chart(0).textLines().last());
        QVERIFY2(later > first, qPrintable(QStringLiteral("%1 %2").arg(first).arg(later)));
        QCOMPARE(countAtEnd(kevro.charts.mainChart().textLines().value(0)), later);

        day.click(QStringLiteral("Label3")); // Stop
        QTRY_VERIFY(!kevro.state.linkActive);
        // A window click charts its security in the main chart; with the main chart hidden, a
        // name clicked in the grid then replaces that window's security.
        day.click(QStringLiteral("Command15"));
        QVERIFY(!main->isVisible());
        day.click(QStringLiteral("Picture1(3)"));
        QCOMPARE(kevro.state.modes.selectedWindow(), 3);
        QCOMPARE(day.key(10), day.key(3));
        int row = 1;
        while (kevro.store.line(row).contains(day.key(3).trimmed()))
            ++row;
        const QString name = quotes::cut(kevro.store.line(row), quotes::line::name).trimmed();
        day.clickGridRow(row);
        QCOMPARE(day.key(3).trimmed(), name);
        QVERIFY2(day.chart(3).textLines().value(0).startsWith(u' ' + name + u' '),
                 qPrintable(day.chart(3).textLines().value(0)));
        QVERIFY(kevro.charts.mainChart().textLines().value(0).startsWith(QStringLiteral("    ") +
                                                                          name + u' '));

        // graf1: the level lines lose their dashes; Bold: thick lines in every window.
        day.click(QStringLiteral("Command11"));
        QCOMPARE(kevro.controls.Command11.caption(), QStringLiteral("graf1"));
        for (int i : {0, 3, 9})
            QVERIFY(!day.chart(i).textLines().value(1).contains(u'-'));
        day.click(QStringLiteral("Command5"));
        QVERIFY(kevro.controls.Command5.isBold());
        for (int i : {0, 3, 9})
            QCOMPARE(day.chart(i).segments().front().width, 2);
        // C: the main chart on the lighter blue.
        day.click(QStringLiteral("Command15"));
        QVERIFY(main->isVisible());
        const int navy = pixelsOf(main, QColor(0, 0, 192));
        QCOMPARE(navy, 0);
        day.click(QStringLiteral("Label10"));
        QVERIFY(pixelsOf(main, QColor(0, 0, 192)) > main->width() * main->height() / 2);
    }
};

QTEST_MAIN(TestWindowDemo)
#include "test_window_demo.moc"
