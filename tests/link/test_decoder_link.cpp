/*
 * Drives the decoder link against an in-process DDE server, a hand-set clock, scripted dialogs and
 * a temporary folder, so no real decoder, calendar or user is involved. A test typically fills the
 * fake server with pages, sets the clock or files to provoke one condition, calls StartStopLink or
 * OpenPageLinks, and then compares the questions, messages, control captions, slots and state
 * flags left behind. StartStopLink is a toggle, so the number of earlier calls decides whether the
 * next one starts or stops. The last tests cover the script file written for the decoder, which
 * needs no open link.
 */
#include "FakeDecoder.h"
#include "RecordingMessenger.h"
#include "TempFolder.h"

#include <app/StateBinder.h>
#include <link/DecoderLink.h>
#include <link/DecoderScript.h>
#include <platform/Events.h>

#include <QFile>
#include <QTest>

using platform::Dialogs;
using platform::LinkKind;

namespace {

// The weekday matters: Monday passes the closed-market check, while Saturday triggers it. Both are
// fixed dates, so results do not depend on the day the tests run.
const QDate monday(2026, 3, 9);
const QDate saturday(2026, 3, 14);

// One decoder link with everything it talks to.
struct LinkFixture {
    // The clock takes its start time here, and the server is registered before any test body runs.
    // A test that wants no decoder has to unregister it again.
    explicit LinkFixture(const QDateTime& at) : clock(at)
    {
        dde.registerServer(&server);
        // Counts the cycles the link asks for. A test that installs its own runner replaces this
        // one, and cycles then stays at 0.
        link.setCycleRunner([this] { ++cycles; });
    }
    // Gives the quote file a chosen modification time, which the start check compares with the
    // clock's day. The stamp must come after the write, since writing sets the time to now, and
    // QFile needs the file open to change it. A failing QVERIFY leaves only this helper, so the
    // calling test carries on after recording the failure.
    void touchTickFile(const QDateTime& when)
    {
        QVERIFY(t.folder.rewrite(files.tickFile(), QStringLiteral("x\r\n")));
        QFile f(t.folder.path(files.tickFile()));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
    }

    platform::ManualClock clock;
    platform::InProcessDde dde;
    FakeDecoder server;
    TempFolder t;
    quotes::CaptureState state;
    quotes::QuoteFiles files;
    platform::ControlSet controls;
    app::StateBinder binder{state.modes, files, controls}; // the captions of the modes
    RecordingMessenger messenger;
    // Declared after everything handed to its constructor, because members are built in
    // declaration order and destroyed in reverse. Moving it up would pass it objects not yet
    // constructed.
    ddelink::DecoderLink link{&dde, state, files, controls, messenger, clock, t.folder};
    // Initialised after link but before the constructor body installs the lambda that increments
    // it.
    int cycles = 0;
};

} // namespace

// Qt Test runs each private slot as a test, except those ending in _data, which supply the rows
// for the slot of the same name. Each test builds its own LinkFixture, so nothing carries over
// from one test or row to the next.
class TestDecoderLink : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void noDecoderStopsAtProbe()
    {
        LinkFixture f(QDateTime(monday, QTime(10, 0)));
        // With the server gone, the start must end with one message and no question: the probe
        // comes before any dialog, and linkOpenResult 1 marks an opening that was given up.
        f.dde.unregisterServer(&f.server);
        f.link.StartStopLink();
        QCOMPARE(f.messenger.messages, QStringList{QStringLiteral("NON Trovo VTPlus !")});
        QVERIFY(f.messenger.dialogs.questions.isEmpty());
        QCOMPARE(f.controls.Label3.caption(), QStringLiteral("Start"));
        QCOMPARE(f.state.linkOpenResult, 1);
        QVERIFY(!f.link.slot(0).isLinked());
    }

    void startOpensEveryPageAndRuns()
    {
        LinkFixture f(QDateTime(monday, QTime(10, 0)));
        // The 4 gives the pages four subpages, which the item "1,4" and the text size of slot 7
        // below depend on.
        f.server.fillAll(monday, QTime(10, 0), 4);
        f.link.StartStopLink();

        QVERIFY(f.messenger.dialogs.questions.isEmpty());
        QCOMPARE(f.controls.Label3.caption(), QStringLiteral("Stop"));
        QCOMPARE(f.controls.Label3.backColor(), platform::colors::red);
        QVERIFY(f.state.linkActive);
        QCOMPARE(f.cycles, 1);
        QCOMPARE(f.link.timer().interval(), 22000);
        // The controls in this list disappear while the link runs, and Command16 does the
        // opposite. The stop test checks both in the other direction.
        for (platform::Control* c : f.controls.hiddenWhileLinked())
            QVERIFY(!c->isVisible());
        QVERIFY(f.controls.Command16.isVisible());
        // Slots are numbered from 1 here, and 17 of them carry pages. pageNumber(18) giving 0
        // marks a slot without a page.
        for (int k = 1; k <= 17; ++k) {
            QCOMPARE(f.link.slot(k).linkKind(), LinkKind::Hot);
            QCOMPARE(f.link.slot(k).topic(),
                     QStringLiteral("vtplus|C52_") + QString::number(f.link.pageNumber(k)));
        }
        // Slot order is not page order: the 334 group comes first, and 303 only starts at slot 7.
        QCOMPARE(f.link.pageNumber(1), 334);
        QCOMPARE(f.link.pageNumber(7), 303);
        QCOMPARE(f.link.pageNumber(17), 316);
        QCOMPARE(f.link.pageNumber(18), 0);
        QCOMPARE(f.link.slot(7).item(), QStringLiteral("1,4"));
        // The slot holds all four subpages in one text, 1008 characters each, so 4032 in total.
        // Slot 1 asks for "1,1" although the server was filled the same way.
        QCOMPARE(f.link.slot(7).text().size(), 4 * 1008);
        QCOMPARE(f.link.slot(1).item(), QStringLiteral("1,1"));
        // Day first, then month: 9 March gives 09-03.
        QCOMPARE(f.state.pageDate, QStringLiteral("09-03"));
        QVERIFY(!f.state.relinkRequested);

        // A new page version reaches the slot at the next yield.
        auto page = FakeDecoder::makePage(305, 4);
        // Index 1 is the second subpage, so the check also shows that an update beyond the first
        // subpage arrives. Page 305 sits in slot 9, two after 303 in slot 7.
        page[1].put(10, 1, QStringLiteral("NEWVERSION"));
        f.server.setPage(305, page);
        platform::yieldEvents();
        QVERIFY(f.link.slot(9).text().contains(QStringLiteral("NEWVERSION")));
    }

    void stopKeepsLinksAndSecondStartDoesNotReopen()
    {
        LinkFixture f(QDateTime(monday, QTime(10, 0)));
        f.server.fillAll(monday, QTime(10, 0));
        f.link.StartStopLink();
        // This second call stops the link. The timer interval drops to 0, yet the slots stay
        // hot-linked.
        f.link.StartStopLink();
        QCOMPARE(f.controls.Label3.caption(), QStringLiteral("Start"));
        QCOMPARE(f.controls.Label3.backColor(), platform::colors::darkGreen);
        QVERIFY(!f.state.linkActive);
        QCOMPARE(f.link.timer().interval(), 0);
        for (platform::Control* c : f.controls.hiddenWhileLinked())
            QVERIFY(c->isVisible());
        QVERIFY(!f.controls.Command16.isVisible());
        QCOMPARE(f.link.slot(5).linkKind(), LinkKind::Hot);

        // The request count must not move across the restart, which shows that the kept links are
        // reused. The cycle runner still fires again, giving 2.
        const int before = f.server.requests;
        f.link.StartStopLink();
        QCOMPARE(f.server.requests, before);
        QCOMPARE(f.controls.Label3.caption(), QStringLiteral("Stop"));
        QCOMPARE(f.cycles, 2);
    }

    void startQuestions_data()
    {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<bool>("oldTickFile");
        QTest::addColumn<QString>("question");
        QTest::newRow("weekend") << QDateTime(saturday, QTime(10, 0)) << false
                                 << QStringLiteral(
                                        "Oggi la borsa e' chiusa, vuoi continuare lo stesso ?");
        // One second past 17:40 is enough to raise the question, whose text shows the time without
        // seconds.
        QTest::newRow("after 17:40")
            << QDateTime(monday, QTime(17, 40, 1)) << false
            << QStringLiteral("Sono le 17:40 La borsa e' chiusa, sei sicuro di voler attivare il "
                              "link ? \r\n(Meglio dalle 08:15 alle 17:30)   -  Scegli si per "
                              "indici esteri o salvare");
        QTest::newRow("old quote file")
            << QDateTime(monday, QTime(10, 0)) << true
            << QStringLiteral("ATTENZIONE ! PRIMA di avviare il link DEVI cancellare i dati "
                              "precedenti\r\ncon KILL. Vuoi continuare SENZA cancellare i dati ? "
                              "(Meglio NO)");
    }
    void startQuestions()
    {
        QFETCH(QDateTime, at);
        QFETCH(bool, oldTickFile);
        QFETCH(QString, question);
        LinkFixture f(at);
        // The pages carry the same date as the clock, so the page date check cannot add a question
        // of its own.
        f.server.fillAll(at.date(), at.time());
        if (oldTickFile) f.touchTickFile(at.addDays(-1));
        f.link.StartStopLink(); // the scripted dialogs answer No
        // Comparing the whole list also proves that a No ends the start at once: no second
        // question follows, no slot is linked and no cycle runs.
        QCOMPARE(f.messenger.dialogs.questions, QStringList{question});
        QCOMPARE(f.controls.Label3.caption(), QStringLiteral("Start"));
        QVERIFY(!f.link.slot(1).isLinked());
        QCOMPARE(f.cycles, 0);
    }

    void todaysQuoteFileAsksNothing()
    {
        LinkFixture f(QDateTime(monday, QTime(10, 0)));
        f.server.fillAll(monday, QTime(10, 0));
        // Written at 09:30 on the clock's own day, so it counts as today's data and the old-file
        // question stays away.
        f.touchTickFile(QDateTime(monday, QTime(9, 30)));
        f.link.StartStopLink();
        QVERIFY(f.messenger.dialogs.questions.isEmpty());
        QVERIFY(f.state.linkActive);
    }

    void ownQuoteFileIsTodaysOnAShiftedClock()
    {
        // A run on a clock set to another day: the quote file it wrote is today's on that
        // clock, whatever the computer's calendar says; a file from elsewhere is judged by its
        // own date.
        LinkFixture f(QDateTime(monday, QTime(10, 0)));
        // Ties the folder to the shifted clock, so that a file written through it is dated by that
        // clock and not by the computer's.
        f.t.folder.setClock(&f.clock);
        f.server.fillAll(monday, QTime(10, 0));
        // Stands in for a real cycle by appending to the quote file through the folder. Each start
        // therefore leaves a file that the next start has to judge.
        f.link.setCycleRunner(
            [&] { QVERIFY(f.t.folder.append(f.files.tickFile(), QStringLiteral("r\r\n"))); });
        f.link.StartStopLink();
        f.clock.advance(30);
        // Stop, then start again: the restart finds the file written by the first run and must ask
        // nothing.
        f.link.StartStopLink();
        f.link.StartStopLink();
        QVERIFY(f.messenger.dialogs.questions.isEmpty());
        QVERIFY(f.state.linkActive);

        // The link is running at this point, so this call stops it, and the StartStopLink after
        // the restamp is a start.
        f.link.StartStopLink();
        // Stamps the file through a plain QFile, bypassing the folder, as a file from elsewhere
        // would be. Three days before Monday is Friday 6 March, so the start asks its question.
        QFile file(f.t.folder.path(f.files.tickFile()));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime(monday.addDays(-3), QTime(17, 0)),
                                 QFileDevice::FileModificationTime));
        f.link.StartStopLink();
        QCOMPARE(f.messenger.dialogs.questions.size(), 1);
        QVERIFY(f.messenger.dialogs.questions[0].startsWith(QStringLiteral("ATTENZIONE !")));
    }

    void missingPagesAreListed()
    {
        LinkFixture f(QDateTime(monday, QTime(10, 0)));
        f.server.fillAll(monday, QTime(10, 0));
        f.server.removePage(305);
        f.server.removePage(316);
        f.link.StartStopLink();
        // All missing pages are gathered into a single question, in ascending order, rather than
        // asked about one by one.
        QCOMPARE(f.messenger.dialogs.questions,
                 QStringList{QStringLiteral("Mancano le pagine:\r\n 305\r\n 316\r\nVuoi continuare "
                                            "lo stesso ?\r\n(Continua solo se disattivate "
                                            "intenzionalmente)")});
        QCOMPARE(f.controls.Label3.caption(), QStringLiteral("Start"));
        // After a No, nothing may stay half open: the pages that were found are unlinked and their
        // texts emptied too. The range runs past the 17 slots in use to cover unused ones.
        for (int k = 1; k <= 30; ++k) {
            QVERIFY(!f.link.slot(k).isLinked());
            QVERIFY(f.link.slot(k).text().isEmpty());
        }

        f.messenger.clear();
        // The first run used the default No. This queued Yes lets the same start go through, and
        // linkOpenResult 2 records an opening accepted with pages missing, as against 1 for one
        // refused.
        f.messenger.dialogs.queueAnswer(Dialogs::Yes);
        f.link.StartStopLink();
        QCOMPARE(f.controls.Label3.caption(), QStringLiteral("Stop"));
        QCOMPARE(f.state.linkOpenResult, 2);
    }

    void automaticStart_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<qint64>("dataFileLength");
        // The answer decides only whether the automatic start is armed; the link starts either
        // way. The third row adds leftover data, which lengthens the question but changes nothing
        // else.
        QTest::newRow("yes") << Dialogs::Yes << qint64(0);
        QTest::newRow("no still starts") << Dialogs::No << qint64(0);
        QTest::newRow("yes with old data") << Dialogs::Yes << qint64(560);
    }
    void automaticStart()
    {
        QFETCH(int, answer);
        QFETCH(qint64, dataFileLength);
        LinkFixture f(QDateTime(monday, QTime(7, 55)));
        f.server.fillAll(monday, QTime(7, 55));
        f.state.dataFileLength = dataFileLength;
        f.messenger.dialogs.queueAnswer(answer);
        f.link.StartStopLink();
        QString question = QStringLiteral(
            "Sono le 07:55 e la borsa NON e' ancora aperta, Vuoi attivare il link automatico alle "
            "08:15 ?\r\n(Il programma durante il giorno salvera' automaticamente prima i dati di "
            "pre apertura e poi quelli normali)");
        // Any length above zero adds the warning to the same question, so the list still holds one
        // entry.
        if (dataFileLength > 0)
            question += QStringLiteral("\r\n\r\n     ATTENZIONE ! dovresti prima cancellare i dati "
                                       "di ieri con il comando Kill !");
        QCOMPARE(f.messenger.dialogs.questions, QStringList{question});
        QCOMPARE(f.state.autoStartPending, answer == Dialogs::Yes);
        QCOMPARE(f.messenger.messages.contains(QStringLiteral("Link Automatico attivato !")),
                 answer == Dialogs::Yes);
        QCOMPARE(f.controls.Label3.caption(), QStringLiteral("Stop"));
        QCOMPARE(f.cycles, 1);
    }

    void noAutomaticStartOnWeekend()
    {
        LinkFixture f(QDateTime(saturday, QTime(7, 0)));
        f.server.fillAll(saturday, QTime(7, 0));
        // Sets the default rather than queuing one answer, so a further question would also get
        // Yes. The count of 1 then proves that the weekend question is the only one, and that its
        // Yes does not arm the automatic start.
        f.messenger.dialogs.setDefaultAnswer(Dialogs::Yes);
        f.link.StartStopLink();
        QCOMPARE(f.messenger.dialogs.questions.size(), 1);
        QVERIFY(!f.state.autoStartPending);
        QVERIFY(f.state.linkActive);
    }

    void pageDate_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("text");
        // The clock says 9 March, so 06-03 is a valid date on the wrong day. Text that is no date
        // at all points to a wrong channel instead, and gets the other question.
        QTest::newRow("another day")
            << QStringLiteral("06-03")
            << QStringLiteral("La borsa e' chiusa ! Vuoi continuare ? (meglio NO)");
        QTest::newRow("not a date")
            << QStringLiteral("RAI 3")
            << QStringLiteral("Probabile canale  C52_  errato ! Controlla ! Vuoi continuare ? "
                              "(meglio NO)");
    }
    void pageDate()
    {
        QFETCH(QString, date);
        QFETCH(QString, text);
        LinkFixture f(QDateTime(monday, QTime(10, 0)));
        f.controls.Text2.setText(QStringLiteral(" C52_ ")); // as typed, blanks and all
        f.server.fillAll(monday, QTime(10, 0));
        // Must follow fillAll, which is itself given a date, so that the page date differs from
        // the clock.
        f.server.setDate(date, QTime(10, 0));
        f.link.StartStopLink();
        // In the channel case the typed blanks reach the message, hence the two spaces on each
        // side of C52_.
        QCOMPARE(f.messenger.dialogs.questions, QStringList{text});
        QCOMPARE(f.controls.Label3.caption(), QStringLiteral("Start"));
        QCOMPARE(f.state.linkOpenResult, 1);
        QVERIFY(!f.link.slot(1).isLinked());

        // While running, the relink only reports it and goes on.
        f.messenger.clear();
        // Set by hand to imitate a relink during a run. OpenPageLinks then sends the same text as
        // a plain message, waits for no answer, opens the slots up to 17 and ends with result 0.
        f.state.linkActive = true;
        f.link.OpenPageLinks();
        QVERIFY(f.messenger.dialogs.questions.isEmpty());
        QCOMPARE(f.messenger.messages, QStringList{text});
        QCOMPARE(f.state.linkOpenResult, 0);
        QVERIFY(f.link.slot(17).isLinked());
    }

    void subpageCount_data()
    {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("relink");
        // The character after the slash is the subpage count. 4 gives the item "1,4"; 1 gives
        // "1,1" and asks for a relink; x and 0 fall back to "1,1" without one. Only one digit is
        // read, so 1/12 behaves like 1/1.
        QTest::newRow("count of 4") << QStringLiteral(" 1/4") << QStringLiteral("1,4") << false;
        QTest::newRow("count of 1 asks a relink")
            << QStringLiteral(" 1/1") << QStringLiteral("1,1") << true;
        QTest::newRow("not a digit") << QStringLiteral(" 1/x") << QStringLiteral("1,1") << false;
        QTest::newRow("first digit only")
            << QStringLiteral(" 1/12") << QStringLiteral("1,1") << true;
        QTest::newRow("zero") << QStringLiteral(" 1/0") << QStringLiteral("1,1") << false;
    }
    void subpageCount()
    {
        QFETCH(QString, marker);
        QFETCH(QString, item);
        QFETCH(bool, relink);
        LinkFixture f(QDateTime(monday, QTime(10, 0)));
        f.server.fillAll(monday, QTime(10, 0));
        auto page = FakeDecoder::makePage(305, 1);
        // Overwrites the marker on a page made with a count of 1, so a result of "1,4" can only
        // come from the marker text.
        page[0].put(1, 35, marker);
        f.server.setPage(305, page);
        f.link.OpenPageLinks();
        QCOMPARE(f.link.slot(9).item(), item);
        // The flag is shared by all pages, so the rows expecting false also need the other pages
        // from fillAll not to ask for a relink.
        QCOMPARE(f.state.relinkRequested, relink);
    }

    void exportGate()
    {
        LinkFixture f(QDateTime(monday, QTime(18, 0)));
        int exports = 0;
        QObject::connect(&f.link, &ddelink::DecoderLink::closingExportRequested,
                         [&] { ++exports; });
        // Four calls walk through the gate in order: nothing opened yet, link still running,
        // stopped without the closing layout, and finally all conditions met. The first three each
        // give one message, and only the last emits the signal.
        f.link.ExportGate();
        f.server.fillAll(monday, QTime(18, 0));
        f.link.OpenPageLinks();
        // The flags are set directly instead of through StartStopLink, which keeps the start
        // questions out of the message and dialog lists.
        f.state.linkActive = true;
        f.link.ExportGate();
        f.state.linkActive = false;
        f.link.ExportGate();
        f.state.closingLayout = true;
        f.link.ExportGate();
        // The extra parentheses are needed because the preprocessor would otherwise split the
        // braced list at its commas into several macro arguments.
        QCOMPARE(f.messenger.messages,
                 (QStringList{QStringLiteral("Prima devi avviare e fermare il link !"),
                              QStringLiteral("Prima click Stop !"),
                              QStringLiteral("Dati non pronti !!")}));
        QCOMPARE(exports, 1);
    }

    void insertModeRefusesStart()
    {
        LinkFixture f(QDateTime(monday, QTime(10, 0)));
        f.server.fillAll(monday, QTime(10, 0));
        // With insert mode on, the start is refused with a message, and the caption stays on
        // Start.
        f.state.modes.setPortfolioInsertMode(true);
        f.link.StartStopLink();
        QCOMPARE(f.messenger.messages,
                 QStringList{QStringLiteral("Devi prima disattivare insert !")});
        QCOMPARE(f.controls.Label3.caption(), QStringLiteral("Start"));
    }

    void decoderScript_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::newRow("C52_") << QStringLiteral("C52_");
        QTest::newRow("empty") << QString();
    }
    void decoderScript()
    {
        QFETCH(QString, channel);
        LinkFixture f(QDateTime(monday, QTime(10, 0)));
        f.controls.Text2.setText(channel);
        // The writer asks for confirmation first, and without this Yes the default No would leave
        // no file to compare.
        f.messenger.dialogs.queueAnswer(Dialogs::Yes);
        ddelink::WriteDecoderScript(f.files, f.controls, f.messenger, f.t.folder);
        QCOMPARE(f.messenger.dialogs.questions,
                 QStringList{QStringLiteral("Sei sicuro di voler creare uno script ?\r\nHai "
                                            "controllato il canale Vtplus (") +
                             channel + QStringLiteral(") ?")});
        QCOMPARE(f.messenger.messages,
                 QStringList{QStringLiteral("File script Divezu.vts creato !")});
        // Lines end in CR LF. The file is later opened without text mode, so the comparison covers
        // the exact bytes on platforms that would translate line ends too.
        QByteArray expected = "VTPLUS SCRIPT\r\nTVSTATION " + channel.toLatin1() + "\r\n";
        // The script lists the same 17 pages in ascending number, unlike the slots, which begin at
        // 334. Each page gets a CLOSE before its GET.
        for (int p :
             {303, 304, 305, 306, 307, 308, 309, 310, 314, 315, 316, 334, 335, 336, 337, 338, 339})
            expected += "CLOSE " + QByteArray::number(p) + "\r\nGET " + QByteArray::number(p) +
                        " DIRECT=YES CHECK=1 REPEAT=YES\r\n";
        expected += "WAIT ALLPAGES\r\n";
        QFile file(f.t.folder.path(QStringLiteral("Divezu.vts")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), expected);
    }

    void decoderScriptNotWritten()
    {
        LinkFixture f(QDateTime(monday, QTime(10, 0)));
        // A folder path that does not exist, so creating the script fails with ENOENT even though
        // the user said Yes.
        platform::WorkFolder missing(f.t.folder.path(QStringLiteral("missing")));
        f.messenger.dialogs.queueAnswer(Dialogs::Yes);
        ddelink::WriteDecoderScript(f.files, f.controls, f.messenger, missing);
        // The system's reason is appended to the message. strerror returns text in the local
        // encoding, hence fromLocal8Bit, and building the expected text the same way keeps the
        // test independent of the system language.
        QCOMPARE(f.messenger.messages,
                 QStringList{QStringLiteral("ERRORE ! File script Divezu.vts NON creato: ") +
                             QString::fromLocal8Bit(std::strerror(ENOENT))});
    }

    void decoderScriptNoKeepsOldFile()
    {
        LinkFixture f(QDateTime(monday, QTime(10, 0)));
        QVERIFY(f.t.folder.rewrite(QStringLiteral("Divezu.vts"), QStringLiteral("old")));
        // No answer is queued, so the dialog returns No. The old content must survive, which means
        // the file may not be opened for rewriting before the question is answered.
        ddelink::WriteDecoderScript(f.files, f.controls, f.messenger, f.t.folder);
        QCOMPARE(*f.t.folder.readAll(QStringLiteral("Divezu.vts")), QStringLiteral("old"));
        QVERIFY(f.messenger.messages.isEmpty());
    }
};

// Runs the tests on a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDecoderLink)
#include "test_decoder_link.moc"

#include <cerrno>
#include <cstring>
