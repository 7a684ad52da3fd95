#include "../views/QuoteLines.h"
#include "TempFolder.h"

#include <app/DemoFolder.h>
#include <app/HeadlessRun.h>
#include <app/Kevro.h>
#include <platform/Events.h>

#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

// The assembled program started at 10:00 with its actions bound; no decoder serves.
struct Started {
    Started()
    {
        kevro.bindActions(actions);
        kevro.program.LoadWindow();
        kevro.program.InitialiseProgram();
        kevro.messages.setPrinter([this](const QString& line) { shown << line; });
    }
    TempFolder t;
    platform::ManualClock clock{QDateTime(QDate(2026, 3, 9), QTime(10, 0))};
    platform::ScriptedDialogs dialogs;
    platform::InProcessDde dde;
    app::Kevro kevro{clock, dialogs, &dde, t.dir.path()};
    app::FormActions actions;
    QStringList shown;
};

// A decoder that serves every page, for a page slot to hold a link.
struct AnyPageDecoder : platform::DdeServer {
    QString serviceName() const override { return QStringLiteral("decoder"); }
    bool hasTopic(const QString&) const override { return true; }
    std::optional<QByteArray> request(const QString&, const QString&) override
    {
        return QByteArray();
    }
};

} // namespace

// The assembled program: the actions of the window reach the parts that handle them.
class TestKevro : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void foreignListIsLoadedWithTheWindow()
    {
        TempFolder t;
        QVERIFY(
            t.folder.rewrite(QStringLiteral("kevro.tlx"), QStringLiteral("NOKIA\r\nSIEMENS\r\n")));
        platform::ManualClock clock(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
        platform::ScriptedDialogs dialogs;
        platform::InProcessDde dde;
        app::Kevro kevro(clock, dialogs, &dde, t.dir.path());
        kevro.program.LoadWindow();
        QCOMPARE(kevro.controls.List3.caption(), QStringLiteral("NOKIA\r\nSIEMENS\r\n"));
    }

    // The window load puts the parts at their start: the text window closed at page slot 1,
    // the portfolio hidden and out of insert mode, the chart transfer off.
    void windowLoadSetsTheStartValues()
    {
        Started s;
        app::Kevro& kevro = s.kevro;
        kevro.pageWindow.pageSlot = 5;
        kevro.state.modes.setTextView(views::PageWindow::Rises);
        kevro.controls.Text3.show();
        kevro.portfolioView.PortfolioButtonClick();
        QVERIFY(kevro.controls.Grid2.isVisible());
        kevro.state.modes.setPortfolioInsertMode(true);
        kevro.state.modes.setChartTransferOn(true);

        kevro.program.LoadWindow();
        QCOMPARE(kevro.pageWindow.pageSlot, 1);
        QCOMPARE(kevro.state.modes.textView(), int(views::PageWindow::Closed));
        QVERIFY(!kevro.controls.Text3.isVisible());
        QVERIFY(!kevro.controls.Grid2.isVisible());
        QVERIFY(!kevro.state.modes.portfolioInsertMode());
        QVERIFY(!kevro.state.modes.chartTransferOn());
    }

    // The main initialisation starts the charts, the mover lists and the grid afresh.
    void initialisationResetsTheParts()
    {
        Started s;
        app::Kevro& kevro = s.kevro;
        const QString optionCaption = kevro.controls.Command11.caption();
        kevro.state.modes.setSelectedWindow(3);
        kevro.controls.Command11.setCaption(QStringLiteral("Opz 2"));
        kevro.state.modes.setPortfolioInsertMode(true);
        kevro.movers.offer(pricedLine(QStringLiteral("ENEL"), QStringLiteral("+2,00"),
                                      QStringLiteral("6,12"), QStringLiteral("11:02")));
        QCOMPARE(kevro.movers.rises().size(), 1);
        kevro.store.setCell(0, 0, QStringLiteral("x"));

        kevro.program.InitialiseProgram();
        QCOMPARE(kevro.state.modes.selectedWindow(), 0);
        QCOMPARE(kevro.controls.Command11.caption(), optionCaption);
        QVERIFY(!kevro.state.modes.portfolioInsertMode());
        QVERIFY(kevro.movers.rises().isEmpty());
        QCOMPARE(kevro.store.cell(0, 0), QStringLiteral("Num."));
    }

    // The switch to pre-opening data clicks the portfolio button while the portfolio shows,
    // and turns the chart transfer off.
    void dataModeSwitchReachesThePortfolioAndTheTransfer()
    {
        Started s;
        app::Kevro& kevro = s.kevro;
        kevro.portfolioView.PortfolioButtonClick();
        kevro.portfolioView.PortfolioButtonClick(); // enlarged: the next click hides it
        QVERIFY(kevro.controls.Grid2.isVisible());
        kevro.state.modes.setTransferButtonOn(true);
        kevro.state.modes.setChartTransferOn(true);
        s.shown.clear();

        kevro.program.SwitchDataMode();
        QCOMPARE(kevro.state.modes.dataMode(), 1);
        QVERIFY(!kevro.controls.Grid2.isVisible());
        QVERIFY(!kevro.state.modes.chartTransferOn());
        QVERIFY(!kevro.state.modes.transferButtonOn());
        QVERIFY(!kevro.controls.Command10.isBold());
        QVERIFY2(s.shown.join(u'\n').contains(QStringLiteral("Trasferimento Excel disabiltato !")),
                 qPrintable(s.shown.join(u'\n')));
    }

    // A start-up over a grid list and a quote file of an earlier day warns of old data.
    void startOverOldQuotesWarns()
    {
        TempFolder t;
        QVERIFY(t.folder.rewrite(QStringLiteral("Divezu.lst"), QStringLiteral("lines\r\n")));
        QVERIFY(t.folder.rewrite(QStringLiteral("Divezu.txt"), QString(540, u'x')));
        QFile quotes(t.folder.path(QStringLiteral("Divezu.txt")));
        QVERIFY(quotes.open(QIODevice::ReadWrite));
        QVERIFY(quotes.setFileTime(QDateTime(QDate(2026, 3, 6), QTime(17, 0)),
                                   QFileDevice::FileModificationTime));
        quotes.close();
        platform::ManualClock clock(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
        platform::ScriptedDialogs dialogs;
        platform::InProcessDde dde;
        app::Kevro kevro(clock, dialogs, &dde, t.dir.path());
        kevro.program.LoadWindow();
        kevro.program.InitialiseProgram();
        QCOMPARE(dialogs.informations.size(), 1);
        QVERIFY(dialogs.informations.first().startsWith(
            QStringLiteral("ATTENZIONE ! SOLO se possiedi la scheda devi cancellare")));
    }

    // A Start clicked while the start-up ran gets its capture cycle at once.
    void startClickedDuringStartUpRunsACycle()
    {
        TempFolder t;
        platform::ManualClock clock(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
        platform::ScriptedDialogs dialogs;
        platform::InProcessDde dde;
        app::Kevro kevro(clock, dialogs, &dde, t.dir.path());
        kevro.program.LoadWindow();
        QObject::connect(&kevro.program, &app::Program::portfolioSetupDue,
                         [&kevro] { kevro.state.linkActive = true; });
        QSignalSpy cycles(&kevro.cycle, &ddelink::CaptureCycle::windowLocked);
        kevro.program.InitialiseProgram();
        QCOMPARE(cycles.count(), 1);
    }

    // Closing ends the page links.
    void closingEndsThePageLinks()
    {
        Started s;
        app::Kevro& kevro = s.kevro;
        AnyPageDecoder decoder;
        s.dde.registerServer(&decoder);
        platform::DdeConversation& page = kevro.link.slot(1);
        page.setTopic(QStringLiteral("decoder|page"));
        QVERIFY2(page.setLinkKind(platform::LinkKind::Cold), qPrintable(page.lastError()));
        s.dialogs.setDefaultAnswer(platform::Dialogs::Yes);
        QVERIFY(!kevro.program.CloseProgram());
        QVERIFY(!page.isLinked());
    }

    void actionsReachTheirHandlers()
    {
        Started s;
        auto& [t, clock, dialogs, dde, kevro, actions, shown] = s;
        for (const char* name : {"Label3", "Command8", "Command16", "Command17"})
            QVERIFY2(actions.click.value(QString::fromLatin1(name)), name);
        actions.click.value(QStringLiteral("Label3"))();
        actions.click.value(QStringLiteral("Command17"))();
        QVERIFY(shown.join(u'\n').contains(QStringLiteral("NON Trovo VTPlus !")));
        QVERIFY(
            shown.join(u'\n').contains(QStringLiteral("Prima devi avviare e fermare il link !")));
        QCOMPARE(kevro.controls.Label3.caption(), QStringLiteral("Start"));

        actions.click.value(QStringLiteral("Command8"))(); // answered No: no script
        QVERIFY(dialogs.questions.last().startsWith(
            QStringLiteral("Sei sicuro di voler creare uno script ?")));
        QVERIFY(!t.folder.exists(QStringLiteral("Divezu.vts")));
    }

    void freshDemoFolderGetsChartsAndHistory()
    {
        TempFolder t;
        platform::ManualClock clock(QDateTime(QDate(2026, 3, 9), QTime(8, 5)));
        platform::ScriptedDialogs dialogs;
        platform::InProcessDde dde;
        app::DemoMarket market;
        for (int i = 0; i < 20; ++i)
            market.names << QStringLiteral("TITOLO %1").arg(i, 2, 10, QLatin1Char('0'));
        int asked = 0;
        market.closingOn = [&](const QDate& day) {
            ++asked;
            QStringList prices;
            for (int i = 0; i < 20; ++i)
                prices << QStringLiteral("%1,%2").arg(i + 1).arg(day.day(), 2, 10,
                                                                 QLatin1Char('0'));
            return prices;
        };
        {
            app::Kevro kevro(clock, dialogs, &dde, t.dir.path());
            app::SeedDemoFolder(kevro, market, clock.date(), 5);
        }
        const QStringList settings = *t.folder.readLines(QStringLiteral("Divezu.cfg"));
        QCOMPARE(settings.size(), 13);
        QVERIFY(settings[1].startsWith(QStringLiteral(">TITOLO 00       ,")));
        QVERIFY(settings[10].startsWith(QStringLiteral(">TITOLO 18       ,")));
        // The five market days before a Monday, oldest first, one record per security.
        const QStringList history = *t.folder.readLines(QStringLiteral("divezu.dax"));
        QCOMPARE(history.size(), 5 * 21);
        QCOMPARE(history[0], QStringLiteral(">02/03/2026"));
        QCOMPARE(history[1], QStringLiteral("TITOLO 00          1,02"));
        QCOMPARE(history[4 * 21], QStringLiteral(">06/03/2026"));
        QCOMPARE(asked, 5);

        // The settings are the program's own: a restart reads them; a seeded folder stays.
        app::Kevro kevro(clock, dialogs, &dde, t.dir.path());
        kevro.program.LoadWindow();
        kevro.program.InitialiseProgram();
        QCOMPARE(kevro.chartSlots[9].securityKey, QStringLiteral("TITOLO 18       "));
        QCOMPARE(kevro.chartSlots[10].securityKey, kevro.chartSlots[0].securityKey);
        app::SeedDemoFolder(kevro, market, clock.date(), 5);
        QCOMPARE(asked, 5);
    }

    // A run without a window clicks at the clock times it was given, through the handlers a
    // mouse click reaches, in time order, then closes at the end time.
    void headlessRunClicksOnTime()
    {
        Started s;
        auto& [t, clock, dialogs, dde, kevro, actions, shown] = s;
        dialogs.setDefaultAnswer(platform::Dialogs::Yes);

        QStringList reached;
        actions.click[QStringLiteral("Command1")] = [&] {
            reached << QStringLiteral("Command1 ") + clock.clockText();
        };
        app::StartOptions options;
        options.headless = true;
        options.clicks = {{QStringLiteral("Command8"), QTime(10, 0, 30)},
                          {QStringLiteral("Command1"), QTime(10, 0, 10)},
                          {QStringLiteral("Command1"), QTime(10, 0, 20)}};
        options.until = QTime(10, 1);
        bool quit = false;
        app::HeadlessRun run(kevro, actions, options, [&] { quit = true; });

        while (!quit && clock.time() < QTime(10, 5)) {
            clock.advance(0.5);
            platform::yieldEvents();
        }
        QCOMPARE(reached, QStringList({QStringLiteral("Command1 10:00:10"),
                                       QStringLiteral("Command1 10:00:20")}));
        // Command8 asked its question, got Yes and wrote the script.
        QVERIFY(dialogs.questions.first().startsWith(
            QStringLiteral("Sei sicuro di voler creare uno script ?")));
        QVERIFY(t.folder.exists(QStringLiteral("Divezu.vts")));
        QCOMPARE(run.pendingClicks(), 0);
        QVERIFY(quit);
        QVERIFY(clock.time() >= QTime(10, 1));
        QVERIFY(shown.join(u'\n').contains(QStringLiteral("Chiusura programma in corso")));
    }

    void headlessClickOnlyWhereAMouseReaches_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QStringList>("setup"); // hide:NAME, show:NAME, disable:NAME
        QTest::addColumn<bool>("clicked");
        const QString kill = QStringLiteral("Command1");
        QTest::newRow("shown button") << kill << QStringList() << true;
        // Hidden while the link runs: a timed "kill" must not empty the files of a capture.
        QTest::newRow("hidden button")
            << kill << QStringList{QStringLiteral("hide:Command1")} << false;
        QTest::newRow("label of a hidden main chart")
            << QStringLiteral("Label10") << QStringList{QStringLiteral("hide:Picture2")} << false;
        QTest::newRow("label of a shown main chart")
            << QStringLiteral("Label10") << QStringList{QStringLiteral("show:Picture2")} << true;
        QTest::newRow("button shown only while linked")
            << QStringLiteral("Command16") << QStringList{QStringLiteral("hide:Command16")}
            << false;
        // Disabled for a capture cycle that never ends here: the click waits.
        QTest::newRow("disabled label")
            << QStringLiteral("Label3") << QStringList{QStringLiteral("disable:Label3")} << false;
        QTest::newRow("label of a disabled main chart")
            << QStringLiteral("Label10")
            << QStringList{QStringLiteral("show:Picture2"), QStringLiteral("disable:Picture2")}
            << false;
    }

    // A timed click does what a mouse could do at that time: nothing to a hidden control (and
    // the output says so), and it waits while the control is disabled.
    void headlessClickOnlyWhereAMouseReaches()
    {
        QFETCH(QString, control);
        QFETCH(QStringList, setup);
        QFETCH(bool, clicked);
        Started s;
        auto& [t, clock, dialogs, dde, kevro, actions, shown] = s;
        int reached = 0;
        actions.click[control] = [&] { ++reached; };
        for (const QString& step : setup) {
            platform::Control* c = kevro.controls.find(step.section(u':', 1));
            QVERIFY(c);
            if (step.startsWith(QStringLiteral("hide:"))) c->hide();
            if (step.startsWith(QStringLiteral("show:"))) c->show();
            if (step.startsWith(QStringLiteral("disable:"))) c->setEnabled(false);
        }

        app::StartOptions options;
        options.headless = true;
        options.clicks = {{control, QTime(10, 0, 10)}};
        app::HeadlessRun run(kevro, actions, options, [] {});
        while (clock.time() < QTime(10, 1)) {
            clock.advance(0.5);
            platform::yieldEvents();
        }
        QCOMPARE(reached, clicked ? 1 : 0);
        const bool hidden = setup.join(u',').contains(QStringLiteral("hide:"));
        QCOMPARE(shown.filter(QStringLiteral("not made")).size(), hidden ? 1 : 0);
        QCOMPARE(run.pendingClicks(), hidden || clicked ? 0 : 1);
    }
};

QTEST_GUILESS_MAIN(TestKevro)
#include "test_kevro.moc"
