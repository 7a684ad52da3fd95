#include <SheetsServer.h>
#include <TeletextService.h>
#include <TempFolder.h>
#include <app/Kevro.h>
#include <app/MainWindow.h>
#include <platform/Events.h>
#include <spreadsheet/SpreadsheetLink.h>

#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The demo in its window on a clock that runs 20 times faster than the person at the mouse,
// with the decoder and the spreadsheet stand-ins in-process. Mouse events go to the window
// as the platform sends them.
struct ToolbarDay {
    static constexpr double speed = 20.0;

    ToolbarDay() : clock(QDateTime(QDate(2024, 3, 13), QTime(8, 20)))
    {
        clock.setSpeed(speed);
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
        sheets = std::make_unique<sheets::SheetsServer>(temp.dir.path(), clock);
        for (const QString& name :
             spreadsheet::SpreadsheetLink::feedWorkbooks(quotes::QuoteFiles().baseName))
            sheets->openWorkbook(name);
        dde.registerServer(sheets.get());
        kevro = std::make_unique<app::Kevro>(clock, dialogs, &dde, temp.dir.path());
        // As the program does with a window: a message stays a real second on the panel.
        kevro->messages.setShortestShow(1.0);
        window = std::make_unique<app::MainWindow>(kevro->controls, kevro->store);
        kevro->bindActions(actions);
        window->setActions(actions);
        kevro->program.LoadWindow();
        window->show();
    }

    bool ready() const { return window != nullptr; }

    void click(const QString& name)
    {
        QWidget* w = window->widgetFor(name);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          w->mapTo(window.get(), w->rect().center()));
    }

    // Moves the clock on in small steps, letting the events of every step run.
    void runFor(double seconds)
    {
        const double end = clock.elapsed() + seconds;
        while (clock.elapsed() < end) {
            clock.advance(0.25);
            platform::yieldEvents();
        }
    }

    TempFolder temp;
    platform::ManualClock clock;
    platform::ScriptedDialogs dialogs;
    platform::InProcessDde dde;
    std::unique_ptr<teletext::TeletextService> service;
    std::unique_ptr<sheets::SheetsServer> sheets;
    std::unique_ptr<app::Kevro> kevro;
    app::FormActions actions;
    std::unique_ptr<app::MainWindow> window;
    QString failure;
};

// A click of the user and how to tell that the program took it.
struct UserClick {
    QString control;
    std::function<QString()> reading; // what the click changes
};

} // namespace

// The toolbar answers while the link runs: a click is taken at the first try whatever the
// capture cycle is doing at that moment.
class TestWindowToolbar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clicksAreTakenAtTheFirstTry_data()
    {
        QTest::addColumn<bool>("wholeGridFeed");
        QTest::newRow("pre-opening") << false;
        QTest::newRow("pre-opening, whole-grid feed on") << true;
    }

    void clicksAreTakenAtTheFirstTry()
    {
        QFETCH(bool, wholeGridFeed);
        ToolbarDay day;
        QVERIFY2(day.ready(), qPrintable(day.failure));
        app::Kevro& kevro = *day.kevro;
        QVERIFY(QTest::qWaitForWindowExposed(day.window.get()));
        QTRY_VERIFY(kevro.controls.Form1.caption().contains(QStringLiteral("Divezu")));
        QTRY_VERIFY(!kevro.messages.isWaiting());
        QVERIFY(day.kevro->folder.rewrite(kevro.files.portfolioFile(1), QString()));

        day.click(QStringLiteral("Label3"));
        QVERIFY(kevro.state.linkActive);
        QVERIFY(kevro.state.lastRow > 300);
        if (wholeGridFeed) {
            day.click(QStringLiteral("Command2"));
            day.click(QStringLiteral("Command2"));
            QCOMPARE(kevro.controls.Command2.caption(), QStringLiteral("dde2"));
            QVERIFY(kevro.state.modes.wholeGridFeedOn());
        }

        const auto caption = [&](const char* name) {
            return [&kevro, name] {
                return kevro.controls.find(QString::fromLatin1(name))->caption();
            };
        };
        const auto shown = [&kevro] {
            return kevro.controls.Picture2.isVisible() ? QStringLiteral("shown")
                                                       : QStringLiteral("hidden");
        };
        const auto view = [&kevro] {
            return QString::number(kevro.state.modes.textView()) +
                   (kevro.controls.Text3.isVisible() ? QStringLiteral(" shown") : QString());
        };
        // Some cycles of the timer between a Stop and the next Start, which runs one at once.
        QList<UserClick> script;
        for (int i = 0; i < 8; ++i)
            script.append(
                {{QStringLiteral("Command4"), view}, {QStringLiteral("Command15"), shown}});
        // The whole-grid feed stays on; without it, the feed button cycles too.
        if (!wholeGridFeed)
            for (int i = 0; i < 3; ++i)
                script.append({QStringLiteral("Command2"), caption("Command2")});
        script.append({QStringLiteral("Label3"), caption("Label3")}); // Stop
        script.append({QStringLiteral("Label3"), caption("Label3")}); // Start

        // The user clicks every 3.1 clock seconds (0.155 real seconds), so the clicks fall on
        // every moment of the 22-second cycle: inside a cycle's messages too. The next click
        // waits for what the last one does (a message of its own, a cycle run by Start).
        std::unique_ptr<platform::ClockTimer> user(day.clock.createTimer(nullptr));
        bool clicking = false;
        int clicks = 0;
        int adviceSeen = 0; // clicks made while the pre-opening advice was on the panel
        QStringList missed;
        QWidget* panel = day.window->widgetFor(QStringLiteral("Text5"));
        QObject::connect(user.get(), &platform::ClockTimer::timeout, user.get(), [&] {
            if (clicking) return;
            clicking = true;
            const UserClick& c = script[clicks % script.size()];
            if (panel->isVisible() &&
                kevro.controls.Text5.text() == QStringLiteral("Pre Apertura, Passa su 'A'"))
                ++adviceSeen;
            const QString before = c.reading();
            day.click(c.control);
            if (c.reading() == before)
                missed << QStringLiteral("%1 at %2").arg(c.control, day.clock.clockText());
            ++clicks;
            clicking = false;
        });
        user->setInterval(3100);
        const QString firstTitle = kevro.controls.Form1.caption();
        day.runFor(400.0);
        user->setInterval(0);

        QVERIFY2(clicks >= 50, qPrintable(QString::number(clicks)));
        QVERIFY2(missed.isEmpty(), qPrintable(missed.join(QStringLiteral(", "))));
        // The message of every cycle is there to be read, the feed's own one taking turns
        // with it.
        QVERIFY2(adviceSeen >= clicks / (wholeGridFeed ? 5 : 2),
                 qPrintable(QStringLiteral("%1 of %2").arg(adviceSeen).arg(clicks)));
        // The link ran its cycles in between: the window title follows every one.
        QVERIFY(kevro.controls.Form1.caption() != firstTitle);
        if (wholeGridFeed) QVERIFY(kevro.state.modes.wholeGridFeedOn());
    }
};

QTEST_MAIN(TestWindowToolbar)
#include "test_window_toolbar.moc"
