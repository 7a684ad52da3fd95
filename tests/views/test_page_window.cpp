/*
 * Drives the text window beside the grid through its cycle of views and checks the caption, text,
 * width and link that each step leaves. A fixture joins the real grid, charts and mover lists to
 * an in-process page server, fake page slots and a recording messenger. Tests reach a view by
 * clicking forward from the reset state, so the number of clicks is also the number of the view.
 * Texts come from the server, the mover reports, the page slots or callbacks set by the test, and
 * have to be in place before the click that shows them. Clicks on a name are judged by the charts
 * they draw.
 */
#include "FakePageSlots.h"
#include "GridParts.h"
#include "QuoteLines.h"
#include "RecordingMessenger.h"

#include <composer/Subpage.h>
#include <platform/Events.h>
#include <quotes/RowCapture.h>
#include <views/PageWindow.h>

#include <QTest>

namespace {

// Serves the index page of one channel, the way the decoder does, and a new version of it
// whenever a test asks.
class IndexServer : public platform::DdeServer {
public:
    QString serviceName() const override { return QStringLiteral("vtplus"); }
    bool hasTopic(const QString& topic) const override
    {
        // Any other channel's topic is refused, which is what the wrong-channel case relies on.
        return topic == QLatin1String("system") || topic == QLatin1String("C52_314");
    }
    std::optional<QByteArray> request(const QString& topic, const QString&) override
    {
        // The system topic exists but has no data here; the item name is ignored, since a topic
        // holds a single page.
        if (topic != QLatin1String("C52_314")) return std::nullopt;
        return page.toLatin1();
    }
    // Stores the page before the signal goes out, so a client that asks again on hearing it gets
    // the new version. Called before the server is registered, it just sets the page that the
    // first link will find.
    void publish(const QString& title)
    {
        teletext::Subpage s;
        s.put(2, 1, title);
        page = s.text();
        Q_EMIT topicChanged(QStringLiteral("C52_314"));
    }
    QString page;
};

// The messenger declared here hides the one in GridParts: the window reports to the recording one,
// while the charts keep the silent one they were built with.
struct PageFixture : GridParts {
    PageFixture() : GridParts(QDateTime(QDate(2026, 3, 9), QTime(11, 30, 5)))
    {
        // The blanks around the channel are deliberate: the link test expects the topic C52_314,
        // so they must not end up in it.
        controls.Text2.setText(QStringLiteral(" C52_ "));
        // With the history off, the fifth view shows its hint instead of a listing; a test that
        // wants the listing turns it on first.
        state.modes.setHistoryShown(false);
        window.ResetView();
        // A record of each security the tests chart, so every chart they pick is drawn.
        QString records;
        // MakeTickRecord takes a whole grid line, so the records are made with pricedLine too;
        // each is closed by a line break.
        for (const char* name : {"ALFA", "DELTA", "ENEL", "GAMMA"})
            records += quotes::MakeTickRecord(
                           pricedLine(QLatin1String(name), QStringLiteral("+1,00"),
                                      QStringLiteral("6,12"), QStringLiteral("11:02"))) +
                       quotes::lineBreak;
        t.folder.append(files.tickFile(), records);
        state.dataFileLength = 1000;
    }

    // Clicks forward and returns the caption found after each click. Many tests call it just to
    // reach a view: from a reset window 3 clicks end on the rises, and from view 2 another 3 end
    // on view 5, the history.
    QStringList captionsOfClicks(int clicks)
    {
        QStringList captions;
        for (int i = 0; i < clicks; ++i) {
            window.NextView();
            captions << controls.Command4.caption();
        }
        return captions;
    }

    // Declared before dde, so it is destroyed after it. A failing QCOMPARE leaves the test before
    // unregisterServer is reached, and dde may then still hold a pointer to this server.
    IndexServer server;
    platform::InProcessDde dde;
    FakePageSlots pages;
    RecordingMessenger messenger;
    // Comes last because it is built from references to the members above and to those of
    // GridParts, and must go before them.
    views::PageWindow window{&dde, state, movers, pages, store, grid, controls, messenger, clock};
};

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for its
// namesake. Every test builds its own fixture or lists, so no view, file or message carries over.
class TestPageWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // There are six views, so the seventh click is back at the first. No server is registered
    // here: the index view still takes its turn, and the window stays visible without a page.
    void sevenClicksCycleThroughTheViews()
    {
        PageFixture f;
        f.pages.texts[1] = QStringLiteral("page 334");
        f.controls.List3.show();
        QCOMPARE(f.captionsOfClicks(7), (QStringList{"indici", "tabelle", "rialzi", "ribassi",
                                                     "storic", "334", "indici"}));
        QCOMPARE(f.state.modes.textView(), int(views::PageWindow::IndexPage));
        QVERIFY(f.controls.Text3.isVisible());
        QVERIFY(!f.controls.List3.isVisible());
    }

    // The two mover rows see the waiting text because buildReports has not run. The history row
    // depends on the fixture having switched the history off.
    void eachViewShowsItsText_data()
    {
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("text");
        QTest::newRow("rises before any cycle")
            << 3 << 3375 << QStringLiteral("Maggiori rialzi (Attendi aggiornamento)");
        QTest::newRow("falls before any cycle")
            << 4 << 3375 << QStringLiteral("Maggiori ribassi (Attendi aggiornamento)");
        QTest::newRow("history with the historical chart off")
            << 5 << 3375 << QStringLiteral("\r\n\r\n Prina devi attivare\r\n Sto=1 sul grafico !");
        QTest::newRow("captured page") << 6 << 3375 << QStringLiteral("page 334");
    }
    void eachViewShowsItsText()
    {
        QFETCH(int, clicks);
        QFETCH(int, width);
        QFETCH(QString, text);
        PageFixture f;
        f.pages.texts[1] = QStringLiteral("page 334");
        f.captionsOfClicks(clicks);
        QCOMPARE(f.controls.Text3.width(), width);
        QCOMPARE(f.controls.Text3.text(), text);
    }

    // Follows one window through several loads. The callbacks capture count and samples by
    // reference, so changing those variables is enough for the next rebuild to show new values.
    void samplesTableAndHistoryListingComeFromTheCharts()
    {
        PageFixture f;
        views::PageWindow::ChartTexts charts;
        int count = 2;
        QString samples = QStringLiteral("A\r\nB\r\n");
        charts.sampleCount = [&] { return count; };
        charts.sampleText = [&] { return samples; };
        charts.historyListing = [] { return QStringLiteral("listing"); };
        f.window.setChartTexts(charts);

        f.captionsOfClicks(2);
        QCOMPARE(f.controls.Text3.width(), 4350);
        const QStringList lines = f.controls.Text3.text().split(QStringLiteral("\r\n"));
        // Date and time come from the manual clock, set to 9 March 2026, 11:30:05. The month
        // between the two checked pieces is left open.
        QVERIFY2(lines[0].contains(QStringLiteral(" 09-")) &&
                     lines[0].endsWith(QStringLiteral("-2026    11:30:05")),
                 qPrintable(lines[0]));
        // The last, empty entry comes from the line break that ends the samples.
        QCOMPARE(lines.mid(1), (QStringList{"Rilevate n. 2 Quotazioni:",
                                            "Nome titolo   quotazione   %   Ore       Min     Max",
                                            "A", "B", ""}));

        // A later load of the slot on show rebuilds the table and keeps the end in view; a
        // load of another slot leaves it.
        count = 3;
        samples += QStringLiteral("C\r\n");
        // Slot 4 is not on show, so the added line C must not appear yet, although the callback
        // would already return it.
        f.window.SamplesLoaded(4);
        QVERIFY(!f.controls.Text3.text().contains(QStringLiteral("C\r\n")));
        f.window.SamplesLoaded(0);
        QVERIFY(f.controls.Text3.text().contains(QStringLiteral("Rilevate n. 3 Quotazioni:")));
        QCOMPARE(f.controls.Text3.selectionStart(), f.controls.Text3.text().size());
        // Once the main chart is shown, the table belongs to slot 10 instead of slot 0.
        f.state.modes.setMainChartShown(true);
        samples += QStringLiteral("D\r\n");
        f.window.SamplesLoaded(10);
        QVERIFY(f.controls.Text3.text().endsWith(QStringLiteral("D\r\n")));

        // The window is still on view 2, so three more clicks reach view 5, now with the history
        // switched on.
        f.state.modes.setHistoryShown(true);
        f.captionsOfClicks(3);
        QCOMPARE(f.controls.Text3.text(), QStringLiteral("listing"));
    }

    void indexPageFollowsTheDecoder()
    {
        PageFixture f;
        // Published before registration, so this version is read when the link is made, not
        // through a change signal.
        f.server.publish(QStringLiteral("INDICI 1"));
        f.dde.registerServer(&f.server);
        f.window.NextView();
        QVERIFY(f.window.indexLink().isLinked());
        QCOMPARE(f.window.indexLink().topic(), QStringLiteral("vtplus|C52_314"));
        QCOMPARE(f.controls.Text3.text(), f.server.page);

        f.server.publish(QStringLiteral("INDICI 2"));
        // The signal has been emitted, but the window keeps the old version until events are
        // processed.
        QVERIFY(f.controls.Text3.text().contains(QStringLiteral("INDICI 1")));
        platform::yieldEvents(); // hot-link data arrive with the events
        QVERIFY(f.controls.Text3.text().contains(QStringLiteral("INDICI 2")));

        // Another view drops the link; new versions no longer reach the window.
        f.window.NextView();
        QVERIFY(!f.window.indexLink().isLinked());
        // Events are run after this as well; without that the check below would pass even if the
        // link were still alive.
        f.server.publish(QStringLiteral("INDICI 3"));
        platform::yieldEvents();
        QVERIFY(!f.controls.Text3.text().contains(QStringLiteral("INDICI")));
        QVERIFY(f.messenger.messages.isEmpty());
        f.dde.unregisterServer(&f.server);
    }

    // An empty channel stands for a run without a server; the other row registers the server but
    // asks for a channel it does not have.
    void missingIndexPageIsReported_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::newRow("no decoder") << QString();
        QTest::newRow("wrong channel") << QStringLiteral("RAI1");
    }
    void missingIndexPageIsReported()
    {
        QFETCH(QString, channel);
        PageFixture f;
        f.server.publish(QStringLiteral("INDICI"));
        if (!channel.isEmpty()) {
            f.dde.registerServer(&f.server);
            f.controls.Text2.setText(channel);
        }
        f.window.NextView();
        // Comparing the whole list also proves that the message is given once.
        QCOMPARE(f.messenger.messages, QStringList{"Pagina indici inesistente !"});
        QVERIFY(!f.window.indexLink().isLinked());
        QVERIFY(f.controls.Text3.text().isEmpty());
        QCOMPARE(f.captionsOfClicks(1), QStringList{"tabelle"}); // the user cycles on
        if (!channel.isEmpty()) f.dde.unregisterServer(&f.server);
    }

    // Slots 1 to 3 hold pages 334 to 336. From slot 1 the calls go to 2, then 3, then back to 1,
    // because slot 4 was given no text.
    void label2PagesOnlyInThePageView()
    {
        PageFixture f;
        for (int s = 1; s <= 3; ++s)
            f.pages.texts[s] = QStringLiteral("page %1").arg(f.pages.numbers[s]);
        f.captionsOfClicks(5);
        f.window.NextPage(); // history listing: nothing happens
        QCOMPARE(f.window.pageSlot, 1);
        QCOMPARE(f.controls.Command4.caption(), QStringLiteral("storic"));

        f.window.NextView();
        QStringList shown;
        for (int i = 0; i < 3; ++i) {
            f.window.NextPage();
            shown << f.controls.Command4.caption() + u'=' + f.controls.Text3.text();
        }
        QCOMPARE(shown, (QStringList{"335=page 335", "336=page 336", "334=page 334"}));

        // Slot 30 is the last one there is.
        f.pages.texts[29] = QStringLiteral("x");
        // Slot 30 has text, so the return to 1 is due to the end of the range and not to an empty
        // slot.
        f.pages.texts[30] = QStringLiteral("y");
        f.window.pageSlot = 30;
        f.window.NextPage();
        QCOMPARE(f.window.pageSlot, 1);
    }

    // The caption reads the same when closed and in the first view, so textView has to be checked
    // too. The click after closing opens view 1, not view 4: closing forgets the position.
    void doubleClickCloses()
    {
        PageFixture f;
        f.captionsOfClicks(3);
        f.controls.List3.show();
        f.window.CloseWindow();
        QVERIFY(!f.controls.Text3.isVisible());
        QVERIFY(!f.controls.List3.isVisible());
        QCOMPARE(f.state.modes.textView(), 0);
        QCOMPARE(f.controls.Command4.caption(), QStringLiteral("indici"));
        QCOMPARE(f.captionsOfClicks(1), QStringList{"indici"});
    }

    // A change of exactly 1.00 either way is enough. With a decimal comma just the whole part
    // counts: +1,99 is taken as 1 and listed, -0,99 as 0 and left out.
    void moversThresholds_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("rises");
        QTest::addColumn<int>("falls");
        QTest::newRow("up 0.99") << QStringLiteral("+0.99") << 0 << 0;
        QTest::newRow("down 0.99") << QStringLiteral("-0.99") << 0 << 0;
        QTest::newRow("up 1.00") << QStringLiteral("+1.00") << 1 << 0;
        QTest::newRow("down 1.00") << QStringLiteral("-1.00") << 0 << 1;
        QTest::newRow("decimal comma counts by its whole part")
            << QStringLiteral("+1,99") << 1 << 0;
        QTest::newRow("decimal comma below one") << QStringLiteral("-0,99") << 0 << 0;
    }
    void moversThresholds()
    {
        QFETCH(QString, change);
        QFETCH(int, rises);
        QFETCH(int, falls);
        quotes::MoverLists m;
        m.offer(pricedLine(QStringLiteral("ENEL"), change, QStringLiteral("6,12"),
                           QStringLiteral("11:02")));
        QCOMPARE(m.rises().size(), rises);
        QCOMPARE(m.falls().size(), falls);
    }

    // Changes are ordered as numbers, so +10,00 precedes +2,50. Among equals the later offer comes
    // first: GAMMA was offered after ALFA and stands above it.
    void reportsRunFromTheLargestChange()
    {
        quotes::MoverLists m;
        m.buildReports();
        const QString heading = QStringLiteral("            I maggiori Rialzi:\r\n"
                                               "      %    Titolo       Quotaz  ore\r\n");
        QCOMPARE(m.risesText, heading);
        QCOMPARE(m.fallsText, QStringLiteral("            I maggiori Ribassi:\r\n"
                                             "      %    Titolo       Quotaz  ore\r\n"));

        const QString time = QStringLiteral("11:02");
        for (const auto& [name, change] : {std::pair{"ALFA", "+2,50"},
                                           {"BETA", "+10,00"},
                                           {"GAMMA", "+2,50"},
                                           {"DELTA", "-1,00"},
                                           {"EPSILON", "-7,25"}})
            m.offer(pricedLine(QString::fromLatin1(name), QString::fromLatin1(change),
                               QStringLiteral("6,12"), time));
        // The second build replaces the text of the first; appending would leave the heading there
        // twice.
        m.buildReports();
        QCOMPARE(m.risesText,
                 heading + QStringLiteral("  +10,00% BETA                 6,12 11:02\r\n"
                                          "   +2,50% GAMMA                6,12 11:02\r\n"
                                          "   +2,50% ALFA                 6,12 11:02\r\n"));
        QVERIFY(m.fallsText.indexOf(QStringLiteral("EPSILON")) <
                m.fallsText.indexOf(QStringLiteral("DELTA")));
    }

    // A click charts a security when the text at the caret is found in a grid line. The price row
    // fails on spacing: the report puts one blank between 6,12 and 11:02, pricedLine puts two.
    void clickOnANameChartsIt_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("clicked"); // caret before the first character of this
        QTest::addColumn<int>("offset");      // plus this many characters
        QTest::addColumn<bool>("captureRuns");
        QTest::addColumn<bool>("charted");
        QTest::newRow("rises, first letter") << 3 << QStringLiteral("GAMMA") << 0 << false << true;
        QTest::newRow("falls, first letter") << 4 << QStringLiteral("DELTA") << 0 << false << true;
        QTest::newRow("rises during a capture")
            << 3 << QStringLiteral("GAMMA") << 0 << true << true;
        QTest::newRow("middle of a name, snippet still in the line")
            << 3 << QStringLiteral("GAMMA") << 2 << false << true;
        QTest::newRow("snippet over the price and time, not in the grid line")
            << 3 << QStringLiteral("6,12 11:02") << 0 << false << false;
        QTest::newRow("caret at the start of the text") << 3 << QString() << 0 << false << false;
        // The samples view is given the rises report as its text, so GAMMA is there to click and
        // the view alone makes the difference.
        QTest::newRow("samples table") << 2 << QStringLiteral("GAMMA") << 0 << false << false;
    }
    void clickOnANameChartsIt()
    {
        QFETCH(int, view);
        QFETCH(QString, clicked);
        QFETCH(int, offset);
        QFETCH(bool, captureRuns);
        QFETCH(bool, charted);
        PageFixture f;
        const QStringList lines = {pricedLine(QStringLiteral("ALFA"), QStringLiteral("+0,50"),
                                              QStringLiteral("1,00"), QStringLiteral("11:02")),
                                   pricedLine(QStringLiteral("GAMMA"), QStringLiteral("+2,50"),
                                              QStringLiteral("6,12"), QStringLiteral("11:02")),
                                   pricedLine(QStringLiteral("DELTA"), QStringLiteral("-3,00"),
                                              QStringLiteral("6,12"), QStringLiteral("11:02"))};
        // Grid rows count from 1. ALFA, at +0,50, enters the grid but neither mover list, which
        // leaves GAMMA as the one rise and DELTA as the one fall.
        for (int i = 0; i < lines.size(); ++i) {
            f.store.setLine(i + 1, lines[i]);
            f.movers.offer(lines[i]);
        }
        f.movers.buildReports();
        views::PageWindow::ChartTexts charts;
        charts.sampleText = [&] { return f.movers.risesText; };
        f.window.setChartTexts(charts);
        f.captionsOfClicks(view);
        // The two flags are set as opposites, after the view is reached, so that they bear on the
        // click alone.
        f.state.linkActive = captureRuns;
        f.state.captureIdle = !captureRuns;

        const QString text = f.controls.Text3.text();
        // An empty search text means caret 0, which lies in the heading and not on a name.
        const int caret = clicked.isEmpty() ? 0 : static_cast<int>(text.indexOf(clicked)) + offset;
        f.controls.Text3.setSelection(caret);
        f.window.Text3Click();
        // Entry 10 is the main chart; its slot then tells which security was picked.
        QCOMPARE(f.drawnCharts().contains(10), charted);
        if (charted)
            QCOMPARE(f.slots[10].securityKey.trimmed(),
                     view == 4 ? QStringLiteral("DELTA") : QStringLiteral("GAMMA"));
    }

    // Unlike the mover views, the index view ignores clicks while a capture is busy. The same
    // caret is clicked twice, and captureIdle is all that changes in between.
    void indexClicksWaitForTheCapture()
    {
        PageFixture f;
        f.server.publish(QStringLiteral("   ENEL"));
        f.dde.registerServer(&f.server);
        f.store.setLine(1, pricedLine(QStringLiteral("ENEL"), QStringLiteral("+1,00"),
                                      QStringLiteral("6,12"), QStringLiteral("11:02")));
        f.window.NextView();
        const int caret = static_cast<int>(f.controls.Text3.text().indexOf(u'E'));
        f.state.captureIdle = false;
        f.controls.Text3.setSelection(caret);
        f.window.Text3Click();
        QVERIFY(f.drawnCharts().isEmpty());
        f.state.captureIdle = true;
        f.window.Text3Click();
        // The accepted click draws both the first small window and the main chart.
        QCOMPARE(f.drawnCharts(), (QList<int>{0, 10}));
        f.dde.unregisterServer(&f.server);
    }
};

// The guiless main creates a QCoreApplication, enough for the events the link needs, but no
// QWidget can be created in these tests. The moc include is required because the Q_OBJECT class is
// defined in a source file.
QTEST_GUILESS_MAIN(TestPageWindow)
#include "test_page_window.moc"
