#include "DemoSession.h"

#include <TempFolder.h>
#include <app/MainWindow.h>

#include <QtTest>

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
};

QTEST_MAIN(TestWindowDemo)
#include "test_window_demo.moc"
