#include <TeletextService.h>
#include <TempFolder.h>
#include <app/Kevro.h>
#include <app/MainWindow.h>
#include <platform/Events.h>

#include <QAbstractButton>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace {

// Counts the times some widgets are painted: while a capture cycle holds the window, and in
// all. The window paints what changed in rounds, one for each repaint request it serves: a
// widget painted in parts in one round (what a panel hidden over it uncovered, and the rest)
// counts once.
class PaintLog : public QObject {
public:
    PaintLog(const platform::ControlSet& c, QWidget* w) : controls(c), window(w)
    {
        window->installEventFilter(this);
    }
    void watch(const QString& name, QWidget* w)
    {
        names.insert({w, name});
        w->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Installed before the window's hold: it sees the requests the hold lets through.
        if (watched == window) {
            if (e->type() == QEvent::UpdateRequest) ++round;
            return false;
        }
        if (e->type() != QEvent::Paint) return false;
        const QString& name = names.at(watched);
        if (lastRound[name] == round) return false;
        lastRound[name] = round;
        ++all[name];
        if (controls.changing()) ++held[name];
        if (!static_cast<QWidget*>(watched)->isEnabled()) ++greyed[name];
        return false;
    }
    void newCycle()
    {
        all.clear();
        held.clear();
        greyed.clear();
    }
    const platform::ControlSet& controls;
    QWidget* window;
    std::map<QObject*, QString> names;
    std::map<QString, int> all;
    std::map<QString, int> held;
    std::map<QString, int> greyed; // painted disabled
    std::map<QString, int> lastRound;
    int round = 0;
};

// The program in its window with the decoder stand-in in-process, on a manual clock that
// only moves between the steps of the test.
struct PaintDay {
    PaintDay() : clock(QDateTime(QDate(2024, 3, 13), QTime(10, 0)))
    {
        dialogs.setDefaultAnswer(platform::Dialogs::Yes);
        teletext::TeletextOptions options;
        options.date = clock.date();
        options.clock = clock.time();
        QString error;
        service = teletext::TeletextService::create(options, clock, &error);
        if (!service) {
            failure = error;
            return;
        }
        dde.registerServer(service->server());
        kevro = std::make_unique<app::Kevro>(clock, dialogs, &dde, temp.dir.path());
        kevro->messages.setShortestShow(1.0);
        window = std::make_unique<app::MainWindow>(kevro->controls, kevro->store);
        kevro->bindActions(actions);
        // A label that stays enabled during a cycle; the click only says when it came.
        actions.click.insert(QStringLiteral("Label2"), [this] {
            ++clicks;
            if (!kevro->state.captureIdle) ++clicksInCycle;
            if (onClick) onClick();
        });
        window->setActions(actions);
        kevro->program.LoadWindow();
        window->show();
    }

    bool ready() const { return window != nullptr; }

    void runFor(double seconds)
    {
        const double end = clock.elapsed() + seconds;
        while (clock.elapsed() < end) {
            clock.advance(0.25);
            platform::yieldEvents();
        }
    }

    // Runs the day until a capture cycle is over; `inCycle` runs at its first yield, with the
    // toolbar locked.
    bool runOneCycle(const std::function<void()>& inCycle)
    {
        bool began = false;
        bool ran = false;
        const QMetaObject::Connection c = QObject::connect(
            &kevro->cycle, &ddelink::CaptureCycle::windowLocked, window.get(), [&] {
                if (began) return;
                began = true;
                QMetaObject::invokeMethod(
                    window.get(),
                    [&] {
                        ran = true;
                        inCycle();
                    },
                    Qt::QueuedConnection);
            });
        const double end = clock.elapsed() + 60.0;
        while (clock.elapsed() < end && !(began && kevro->state.captureIdle)) {
            clock.advance(0.25);
            platform::yieldEvents();
        }
        QObject::disconnect(c);
        return ran && kevro->state.captureIdle;
    }

    QPoint centreOf(const QString& name) const
    {
        QWidget* w = window->widgetFor(name);
        return w->mapTo(window.get(), w->rect().center());
    }

    // A press and release on a control, waiting for the next yield as the user's do.
    void queueClick(const QString& name)
    {
        QWidget* w = window->widgetFor(name);
        const QPointF at = w->rect().center();
        QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, at,
                                                       w->mapToGlobal(at), Qt::LeftButton,
                                                       Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, at,
                                                       w->mapToGlobal(at), Qt::LeftButton,
                                                       Qt::NoButton, Qt::NoModifier));
    }

    TempFolder temp;
    platform::ManualClock clock;
    platform::ScriptedDialogs dialogs;
    platform::InProcessDde dde;
    std::unique_ptr<teletext::TeletextService> service;
    std::unique_ptr<app::Kevro> kevro;
    app::FormActions actions;
    std::unique_ptr<app::MainWindow> window;
    QString failure;
    int clicks = 0;
    int clicksInCycle = 0;
    std::function<void()> onClick;
};

// The window shown, the program ready, the link started with a click on Start and a second of
// the day gone by: where every test below starts. Check QTest::currentTestFailed() after it.
void startTheDay(PaintDay& day)
{
    QVERIFY2(day.ready(), qPrintable(day.failure));
    QVERIFY(QTest::qWaitForWindowExposed(day.window.get()));
    QTRY_VERIFY(day.kevro->controls.Form1.caption().contains(QStringLiteral("Divezu")));
    QTRY_VERIFY(!day.kevro->messages.isWaiting());
    QTest::mouseClick(day.window->windowHandle(), Qt::LeftButton, {},
                      day.centreOf(QStringLiteral("Label3")));
    QVERIFY(day.kevro->state.linkActive);
    day.runFor(1.0);
}

} // namespace

// What the window paints while the link runs: a capture cycle changes the toolbar, the panel,
// the grid and the charts many times over and lets events run after each change; the window
// shows the end of the cycle, once.
class TestWindowPaints : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // While a cycle holds the toolbar locked its controls take neither the mouse nor the keys;
    // the help over them still shows. Once the cycle is over they take them again.
    void aLockedControlTakesNoInput_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("input");
        QTest::newRow("button, click") << QStringLiteral("Command4") << QStringLiteral("click");
        QTest::newRow("button, double click")
            << QStringLiteral("Command4") << QStringLiteral("double click");
        QTest::newRow("button, space key") << QStringLiteral("Command4") << QStringLiteral("space");
        QTest::newRow("button pressed before the cycle, let go in it")
            << QStringLiteral("Command4") << QStringLiteral("let go");
        QTest::newRow("another button, click")
            << QStringLiteral("Command15") << QStringLiteral("click");
        QTest::newRow("start label, click") << QStringLiteral("Label3") << QStringLiteral("click");
        QTest::newRow("start label, double click")
            << QStringLiteral("Label3") << QStringLiteral("double click");
        QTest::newRow("main chart, click") << QStringLiteral("Picture2") << QStringLiteral("click");
        QTest::newRow("label in the main chart, click")
            << QStringLiteral("Label10") << QStringLiteral("click");
    }

    void aLockedControlTakesNoInput()
    {
        QFETCH(QString, control);
        QFETCH(QString, input);
        PaintDay day;
        startTheDay(day);
        if (QTest::currentTestFailed()) return;
        app::Kevro& kevro = *day.kevro;
        QWindow* handle = day.window->windowHandle();
        QWidget* w = day.window->widgetFor(control);
        if (control == QStringLiteral("Picture2") || control == QStringLiteral("Label10")) {
            // The main chart shows on the toolbar's click, the labels inside it with it.
            QTest::mouseClick(handle, Qt::LeftButton, {}, day.centreOf(QStringLiteral("Command15")),
                              1000);
            day.runFor(1.0);
            QVERIFY(kevro.controls.Picture2.isVisible());
        }
        QVERIFY(w->isVisible());
        QCOMPARE(day.window->childAt(day.centreOf(control)), w);

        QStringList reached;
        app::FormActions& a = day.window->actions();
        a.click[control] = [&] { reached << QStringLiteral("click"); };
        a.doubleClick[control] = [&] { reached << QStringLiteral("double click"); };
        const auto down = a.mouseDown;
        a.mouseDown = [&, down](const QString& name, int x, int y) {
            if (name == control)
                reached << QStringLiteral("down");
            else if (down)
                down(name, x, y);
        };
        // Far apart in time from the user's last click: no double click with it.
        // A button the user pressed before the cycle began and lets go inside it.
        const bool heldDown = input == QStringLiteral("let go");
        if (heldDown) {
            QTest::mousePress(handle, Qt::LeftButton, {}, day.centreOf(control), 1000);
            QCOMPARE(reached, QStringList{QStringLiteral("down")});
            reached.clear();
        }
        const auto send = [&] {
            if (heldDown)
                QTest::mouseRelease(handle, Qt::LeftButton, {}, day.centreOf(control));
            else if (input == QStringLiteral("click"))
                QTest::mouseClick(handle, Qt::LeftButton, {}, day.centreOf(control), 1000);
            else if (input == QStringLiteral("double click"))
                QTest::mouseDClick(handle, Qt::LeftButton, {}, day.centreOf(control), 1000);
            else
                QTest::keyClick(w, Qt::Key_Space);
        };
        const QPoint background = day.centreOf(QStringLiteral("Label2")) + QPoint(0, 200);
        const auto helpOver = [&] {
            QTest::mouseMove(handle, background);
            QTest::mouseMove(handle, day.centreOf(control));
            return kevro.controls.Text4.text();
        };
        bool lockedInCycle = false;
        QString helpInCycle;
        QVERIFY(day.runOneCycle([&] {
            // The labels inside the main chart are locked with it.
            lockedInCycle = !kevro.controls.find(control)->isEnabled() ||
                            (control == QStringLiteral("Label10") &&
                             !kevro.controls.Picture2.isEnabled());
            send();
            helpInCycle = helpOver();
        }));
        QVERIFY(lockedInCycle);
        QVERIFY2(reached.isEmpty(), qPrintable(reached.join(u',')));
        QVERIFY(kevro.controls.find(control)->isEnabled());
        QVERIFY(!helpInCycle.isEmpty());
        QCOMPARE(helpOver(), helpInCycle);
        if (heldDown) {
            // It came up when it was locked, as a disabled button does.
            QVERIFY(!qobject_cast<QAbstractButton*>(w)->isDown());
            QTest::mouseClick(handle, Qt::LeftButton, {}, day.centreOf(control), 1000);
        } else {
            send();
        }
        QVERIFY2(reached.contains(QStringLiteral("click")), qPrintable(reached.join(u',')));
    }

    // The keyboard passes the locked toolbar by as it passes any disabled control: the one
    // that had the focus gives it on, Tab skips the others. After the cycle Tab reaches them.
    void theKeyboardPassesTheLockedToolbarBy()
    {
        PaintDay day;
        startTheDay(day);
        if (QTest::currentTestFailed()) return;
        app::Kevro& kevro = *day.kevro;
        QWindow* handle = day.window->windowHandle();
        day.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(day.window.get()));

        QStringList locked;
        for (const platform::Control* c : kevro.controls.lockedDuringCycle())
            locked << c->name();
        // The control the focus is in.
        const auto focused = [&] {
            for (QWidget* f = QApplication::focusWidget(); f; f = f->parentWidget())
                if (day.window->widgetFor(f->objectName()) == f) return f->objectName();
            return QString();
        };
        const auto tabs = [&](int count) {
            QStringList seen;
            for (int i = 0; i < count; ++i) {
                QTest::keyClick(handle, Qt::Key_Tab);
                seen << focused();
            }
            return seen;
        };
        // The grids pass Tab on, so that it walks the whole window.
        for (const char* name : {"Grid1", "Grid2"})
            qobject_cast<QAbstractItemView*>(day.window->widgetFor(QString::fromLatin1(name)))
                ->setTabKeyNavigation(false);
        day.window->widgetFor(QStringLiteral("Command4"))->setFocus(Qt::TabFocusReason);
        QCOMPARE(focused(), QStringLiteral("Command4"));
        QStringList inCycle;
        QVERIFY(day.runOneCycle([&] { inCycle = QStringList{focused()} + tabs(12); }));
        for (const QString& name : inCycle)
            QVERIFY2(!name.isEmpty() && !locked.contains(name), qPrintable(inCycle.join(u',')));

        const QStringList after = tabs(12);
        QVERIFY2(std::any_of(after.cbegin(), after.cend(),
                             [&](const QString& name) { return locked.contains(name); }),
                 qPrintable(after.join(u',')));
    }

    void aCyclePaintsTheWindowOnce_data()
    {
        QTest::addColumn<double>("walkSeconds"); // what the page walk takes on the clock
        QTest::addColumn<int>("heldPaints");     // of each changed widget, before the end
        QTest::newRow("quick cycle") << 0.0 << 0;
        // A cycle that runs longer shows how far it got once the gap is over.
        QTest::newRow("cycle longer than the gap") << 0.06 << 1;
    }

    void aCyclePaintsTheWindowOnce()
    {
        QFETCH(double, walkSeconds);
        QFETCH(int, heldPaints);
        PaintDay day;
        startTheDay(day);
        if (QTest::currentTestFailed()) return;
        app::Kevro& kevro = *day.kevro;

        PaintLog log(kevro.controls, day.window.get());
        // The window's hold on the test's clock; the log sees the repaints it lets through.
        day.window->setClock(day.clock);
        // The panel, the help line, the main chart, the file length, the grid.
        for (const char* name : {"Text5", "Text4", "Picture2", "Label1"})
            log.watch(QString::fromLatin1(name),
                      day.window->widgetFor(QString::fromLatin1(name)));
        // The toolbar the cycle locks, as far as it shows, but for the main chart, which the
        // cycle redraws.
        QStringList locked;
        for (const platform::Control* c : kevro.controls.lockedDuringCycle())
            if (c != &kevro.controls.Picture2 && c->isVisible()) locked << c->name();
        QVERIFY(locked.contains(QStringLiteral("Label3")));
        QVERIFY(locked.size() >= 6);
        for (const QString& name : locked)
            log.watch(name, day.window->widgetFor(name));
        auto* helpLine = qobject_cast<QLineEdit*>(day.window->widgetFor(QStringLiteral("Text4")));
        QVERIFY(helpLine);
        auto* grid = qobject_cast<QTableView*>(day.window->widgetFor(QStringLiteral("Grid1")));
        log.watch(QStringLiteral("Grid1"), grid->viewport());
        // What lies under the message panel, but for the grid's rows (which the cycle writes).
        QWidget* panel = day.window->widgetFor(QStringLiteral("Text5"));
        const QRect panelPlace(panel->mapTo(day.window.get(), QPoint()), panel->size());
        QStringList covered;
        // The grid's frame and scroll bars, which rows added to it change.
        QStringList gridParts;
        for (QWidget* w : day.window->findChildren<QWidget*>()) {
            if (w == panel || panel->isAncestorOf(w) || w == grid->viewport() || !w->isVisible() ||
                log.names.count(w))
                continue;
            if (!QRect(w->mapTo(day.window.get(), QPoint()), w->size()).intersects(panelPlace))
                continue;
            const QString name = QStringLiteral("under the panel: %1 %2 %3")
                                     .arg(w->metaObject()->className(), w->objectName())
                                     .arg(covered.size());
            covered << name;
            if (w == grid || grid->isAncestorOf(w)) gridParts << name;
            log.watch(name, w);
        }
        QVERIFY(!covered.isEmpty());
        // A cycle runs inside one step of the clock: what it painted is what the window
        // painted from its start to the end of that step.
        int cycles = 0;
        bool inCycle = false;
        // Rows the grid had at the end of the cycle before. A cycle that adds rows changes the
        // grid's scroll bar, whose paint may come at the next cycle's first yield.
        int rowsBefore = grid->model()->rowCount();
        bool grewBefore = false;
        std::vector<std::map<QString, int>> perCycle, heldPerCycle, greyedPerCycle;
        std::vector<bool> gridGrew;
        // The help line's text before the cycle, and whether the cycle left another one.
        QString helpBefore;
        std::vector<bool> helpChanged;
        QObject::connect(&kevro.cycle, &ddelink::CaptureCycle::windowLocked, &log, [&] {
            ++cycles;
            inCycle = true;
            log.newCycle();
            helpBefore = helpLine->text();
            day.queueClick(QStringLiteral("Label2"));
        });
        // The click is taken at the cycle's first yield; the walk's yields come after it.
        day.onClick = [&] { day.clock.advance(walkSeconds); };
        const double end = day.clock.elapsed() + 100.0;
        while (day.clock.elapsed() < end) {
            day.clock.advance(0.25);
            platform::yieldEvents();
            if (inCycle && kevro.state.captureIdle) {
                inCycle = false;
                perCycle.push_back(log.all);
                heldPerCycle.push_back(log.held);
                greyedPerCycle.push_back(log.greyed);
                helpChanged.push_back(helpLine->text() != helpBefore);
                const bool grew = grid->model()->rowCount() != rowsBefore;
                gridGrew.push_back(grew || grewBefore);
                grewBefore = grew;
                rowsBefore = grid->model()->rowCount();
            }
        }
        QVERIFY2(perCycle.size() >= 3, qPrintable(QString::number(perCycle.size())));

        for (size_t c = 0; c < perCycle.size(); ++c) {
            const auto& all = perCycle[c];
            const auto& held = heldPerCycle[c];
            const auto& greyed = greyedPerCycle[c];
            const auto count = [](const std::map<QString, int>& m, const QString& name) {
                const auto it = m.find(name);
                return it == m.end() ? 0 : it->second;
            };
            for (const auto& [widget, name] : log.names) {
                // Painted once when the cycle is over, and once more at most when it runs long.
                QVERIFY2(count(all, name) <= 1 + heldPaints,
                         qPrintable(QStringLiteral("%1: %2 paints").arg(name).arg(count(all, name))));
                QVERIFY2(count(held, name) <= heldPaints,
                         qPrintable(QStringLiteral("%1: %2 held").arg(name).arg(count(held, name))));
            }
            // The toolbar locked and unlocked within a quick cycle looks as it did: none of it
            // is painted. A cycle that runs long shows it disabled, and enabled at its end.
            for (const QString& name : locked) {
                const QString what = QStringLiteral("%1 in cycle %2").arg(name).arg(c);
                QVERIFY2(count(all, name) == 2 * heldPaints, qPrintable(what));
                QVERIFY2(count(held, name) == heldPaints, qPrintable(what));
                QVERIFY2(count(greyed, name) == heldPaints, qPrintable(what));
            }
            // The help line shows the cycle's notice when the cycle runs long, and is painted
            // at its end only for a text of its own.
            QCOMPARE(count(all, QStringLiteral("Text4")), heldPaints + (helpChanged[c] ? 1 : 0));
            // The cycle's notice on the panel shows only when the cycle runs long; at its end
            // the panel is hidden. Shown and hidden within a quick cycle, it leaves what it
            // covers as it was: nothing there is painted again.
            QCOMPARE(count(all, QStringLiteral("Text5")), heldPaints);
            QCOMPARE(count(held, QStringLiteral("Text5")), heldPaints);
            if (heldPaints == 0)
                for (const QString& name : covered)
                    if (!gridGrew[c] || !gridParts.contains(name))
                        QVERIFY2(count(all, name) == 0, qPrintable(name));
        }
        // The click waiting at the cycle's first yield was taken then.
        QCOMPARE(day.clicks, cycles);
        QCOMPARE(day.clicksInCycle, cycles);
        // What the screen shows is the window as it is.
        const auto shownAsItIs = [&] {
            return day.window->screen()
                       ->grabWindow(day.window->winId())
                       .toImage()
                       .convertToFormat(QImage::Format_RGB32) ==
                   day.window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        QTRY_VERIFY(shownAsItIs());
    }
};

QTEST_MAIN(TestWindowPaints)
#include "test_window_paints.moc"
