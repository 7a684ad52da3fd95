// The window at the speed of real time against the simulated decoder: how long a click on
// Start takes to the end of the first capture cycle, with the grid on screen, and how soon a
// click on the grid is answered while a cycle runs. Prints one line per Start.
// Usage: bench_window_cycle [starts]   (QT_QPA_PLATFORM=offscreen, or under Xvfb)

#include <TeletextService.h>
#include <app/Kevro.h>
#include <app/MainWindow.h>
#include <platform/Clock.h>
#include <platform/Dde.h>
#include <platform/Dialogs.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    const int starts = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    // A Wednesday during trading hours, so every page carries prices.
    platform::ScaledClock clock(QDateTime(QDate(2024, 3, 13), QTime(10, 0)), 1.0);
    platform::ScriptedDialogs dialogs;
    dialogs.setDefaultAnswer(platform::Dialogs::Yes);
    teletext::TeletextOptions options;
    options.date = clock.date();
    options.clock = clock.time();
    auto service = teletext::TeletextService::create(options, clock);
    platform::InProcessDde dde;
    dde.registerServer(service->server());

    QTemporaryDir dir;
    app::Kevro kevro(clock, dialogs, &dde, dir.path());
    app::MainWindow window(kevro.controls, kevro.store);
    app::FormActions actions;
    kevro.bindActions(actions);
    window.setActions(std::move(actions));
    kevro.program.LoadWindow();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    QTest::qWait(200);

    QWidget* start = window.widgetFor(QStringLiteral("Label3"));
    QTableView* grid = window.grid1();
    QElapsedTimer clickTimer;
    double clickAnsweredMs = -1;
    QObject::connect(grid, &QTableView::clicked,
                     [&] { clickAnsweredMs = clickTimer.nsecsElapsed() / 1e6; });

    for (int n = 1; n <= starts; ++n) {
        // A click on the grid posted while the walk writes row 100, answered at whatever
        // yield comes next.
        clickAnsweredMs = -1;
        bool posted = false;
        auto clickMidWalk = [&] {
            if (posted || kevro.state.lastRow < 100) return;
            posted = true;
            const QPoint at = grid->visualRect(grid->model()->index(2, 1)).center();
            const QPoint global = grid->viewport()->mapToGlobal(at);
            clickTimer.start();
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(grid->viewport(),
                                            new QMouseEvent(type, at, global, Qt::LeftButton,
                                                            type == QEvent::MouseButtonPress
                                                                ? Qt::LeftButton
                                                                : Qt::NoButton,
                                                            Qt::NoModifier));
        };
        const QMetaObject::Connection midWalk =
            QObject::connect(&kevro.store, &QAbstractItemModel::dataChanged, clickMidWalk);
        const QMetaObject::Connection newRows =
            QObject::connect(&kevro.store, &quotes::QuoteGridModel::rowsWaiting, clickMidWalk);
        QElapsedTimer cycle;
        cycle.start();
        const double clickedAt = clock.elapsed();
        QTest::mouseClick(start, Qt::LeftButton);
        const qint64 cycleMs = cycle.elapsed();
        const double beforeCycleMs = (kevro.state.cycleStartTime - clickedAt) * 1000.0;
        QObject::disconnect(midWalk);
        QObject::disconnect(newRows);
        std::printf("Start %d: first cycle ended after %lld ms (it began after %.0f ms; %d rows); "
                    "grid click answered in %s\n",
                    n, static_cast<long long>(cycleMs), beforeCycleMs,
                    kevro.controls.Label2.caption().toInt(),
                    !posted ? "- (no row written)"
                    : clickAnsweredMs < 0
                        ? "- (not during the cycle)"
                        : qPrintable(QString::number(clickAnsweredMs, 'f', 2) + " ms"));
        QTest::qWait(100);
        QTest::mouseClick(start, Qt::LeftButton); // Stop
        QTest::qWait(100);
    }
    return 0;
}
