/*
 * Runs the capture from served page to quote file, with the clock moved by hand. A test changes
 * the fixture's quotes, publishes them as page 334, moves the clock on and runs a cycle, then
 * reads the tick file, the grid, the state flags and the recorded messages. Changed quotes reach
 * the decoder only through publish, so it has to come before the cycle. Starting the link already
 * captures once: from 10:00 on, the two securities are in the file before a test runs a cycle of
 * its own.
 */
#include "FakeDecoder.h"
#include "RecordingMessenger.h"
#include "TempFolder.h"

#include <composer/SecurityEntry.h>
#include <link/CaptureCycle.h>
#include <platform/Events.h>
#include <platform/TextForms.h>
#include <quotes/DataCheck.h>
#include <quotes/PageParser.h>
#include <quotes/RowCapture.h>

#include <QDir>
#include <QSemaphore>
#include <QSet>
#include <QTest>

#include <atomic>
#include <cerrno>

#include <unistd.h>

using platform::Dialogs;

namespace {

const QDate monday(2026, 3, 9);
const QDate saturday(2026, 3, 14);

// Fills the values of the day layout. The closing tests add the closing reference, the previous
// reference and the volume themselves.
teletext::SecurityQuote quote(const QString& name, const QString& last, const QString& time)
{
    teletext::SecurityQuote q;
    teletext::splitName(name, q.namePart1, q.namePart2);
    q.change = QStringLiteral("+1,25");
    q.last = last;
    q.time = time;
    q.open = QStringLiteral("1,200");
    q.low = QStringLiteral("1,190");
    q.high = QStringLiteral("1,260");
    q.official = QStringLiteral("1,230");
    q.reference = QStringLiteral("1,220");
    return q;
}

// The whole capture for one test: a decoder serving page 334 with a few securities, and the
// link, parser, row capture and cycle frame around it.
struct CycleFixture {
    explicit CycleFixture(const QDateTime& at) : clock(at)
    {
        dde.registerServer(&server);
        server.fillAll(at.date(), at.time());
        // These pages are emptied, not removed: the decoder still finds their topics, so every
        // page can be linked while page 334 alone carries securities. A test that needs several
        // subpages sets them again.
        for (int p : {335, 336, 337, 338, 339, 314, 315})
            server.setPage(p, {});
        for (int p = 303; p <= 310; ++p)
            server.setPage(p, {});
        server.setPage(316, {});
        quotes << quote(QStringLiteral("ALFA"), QStringLiteral("1,250"), QStringLiteral("10:00"))
               << quote(QStringLiteral("BETA"), QStringLiteral("2,500"), QStringLiteral("10:00"));
        // Needs the quotes filled in above, and replaces the page 334 that fillAll made with one
        // that lists them.
        publish(at.time());
        // Questions asked while linking are answered without a user. The test with a foreign page
        // date relies on this Yes to get its link.
        messenger.dialogs.setDefaultAnswer(Dialogs::Yes);
        state.todayText = platform::dayMonthText(at.date());
    }

    // Page 334 with the securities, dated `pageDate` and timed `pageTime`.
    void publish(const QTime& pageTime, const QString& pageDate = QString(), bool closing = false)
    {
        // The page is built anew each time, so a security taken out of the quotes also disappears
        // from it. Entries stand two rows apart: the first at row 7, the second at row 9.
        auto page = FakeDecoder::makePage(334, 1);
        if (closing) page[0].put(5, 30, QStringLiteral("C.Val."));
        for (int i = 0; i < quotes.size(); ++i) {
            if (closing)
                teletext::putClosingEntry(page[0], 7 + 2 * i, quotes[i]);
            else
                teletext::putDayEntry(page[0], 7 + 2 * i, quotes[i]);
        }
        page[0].put(22, 12,
                    pageDate.isEmpty() ? clock.date().toString(QStringLiteral("dd-MM")) : pageDate);
        page[0].put(22, 17, QStringLiteral(" ") + pageTime.toString(QStringLiteral("hh:mm")));
        server.setPage(334, page);
        // Runs the pending events, so that what setPage has signalled can be handled before the
        // caller starts a cycle.
        platform::yieldEvents();
    }

    // A file that cannot be read counts as empty, which lets a test ask for the size before
    // anything was written.
    QString tickFile() const { return t.folder.readAll(files.tickFile()).value_or(QString()); }

    // Members are built in the order written here. The link, the capture, the parser, the check
    // and the cycle take the objects above them, so they have to stay below what they use.
    platform::ManualClock clock;
    platform::InProcessDde dde;
    FakeDecoder server;
    QList<teletext::SecurityQuote> quotes;
    TempFolder t;
    quotes::CaptureState state;
    quotes::QuoteFiles files;
    quotes::QuoteGridModel store;
    quotes::ChartSlotTable slots;
    quotes::PortfolioTable portfolio;
    quotes::MoverLists movers;
    platform::ControlSet controls;
    RecordingMessenger messenger;
    ddelink::DecoderLink link{&dde, state, files, controls, messenger, clock, t.folder};
    quotes::RowCapture capture{state, slots, portfolio, clock};
    quotes::PageParser parser{state, store, movers, capture, link, controls, messenger, clock};
    quotes::DataCheck check{state, store, link, controls, clock};
    ddelink::CaptureCycle cycle{link,   parser,   check,     state, files,
                                movers, controls, messenger, clock, t.folder};
};

} // namespace

// Each test builds its own CycleFixture, so no file, clock or state passes from one to the next. A
// slot ending in _data supplies the rows for the test of the same name, which then runs once per
// row.
class TestCaptureCycle : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ticksAreSavedFrom0910()
    {
        // One second before 09:10 the link fills the grid but writes no record. At 09:10:01 the
        // same path writes to the file.
        CycleFixture f(QDateTime(monday, QTime(9, 9, 59)));
        f.link.StartStopLink();
        QVERIFY(f.state.linkActive);
        QCOMPARE(f.store.line(1).mid(1, 4), QStringLiteral("ALFA"));
        QVERIFY(f.tickFile().isEmpty());

        f.quotes[0].last = QStringLiteral("1,260");
        f.clock.setTime(QTime(9, 10, 1));
        f.publish(QTime(9, 10));
        f.cycle.RunCaptureCycle();
        const QString ticks = f.tickFile();
        // A record is 54 characters and a line break, so 56 means a single one: ALFA with its new
        // price. BETA, unchanged since the link, adds nothing.
        QCOMPARE(ticks.size(), 56);
        QVERIFY(ticks.startsWith(QStringLiteral("ALFA            ")));
        QVERIFY(ticks.endsWith(QStringLiteral("\r\n")));
        QCOMPARE(f.controls.Label1.caption(), QStringLiteral("56"));
        QCOMPARE(f.messenger.statuses.last(),
                 QStringLiteral("Salvati  1 titoli post apertura  alle ore 09:10:01    [ "
                                "Elaborazione in 0.00 sec]"));
        QCOMPARE(f.state.pendingStatus, f.messenger.statuses.last());
    }

    void unchangedPagesWriteNothing()
    {
        CycleFixture f(QDateTime(monday, QTime(10, 0)));
        f.link.StartStopLink();
        // These two records come from StartStopLink itself. The cycle below reads the same pages
        // and must leave both the file and the status line as they are.
        QCOMPARE(f.tickFile().size(), 2 * 56);
        const int statuses = static_cast<int>(f.messenger.statuses.size());
        f.clock.advance(22);
        f.cycle.RunCaptureCycle();
        QCOMPARE(f.tickFile().size(), 2 * 56);
        QCOMPARE(f.messenger.statuses.size(), statuses);
        QVERIFY(f.state.pendingStatus.isEmpty());
        // Controls locked during the cycle are enabled again after it.
        for (platform::Control* c : f.controls.lockedDuringCycle())
            QVERIFY(c->isEnabled());
        QVERIFY(f.state.captureIdle);
    }

    void wholeGridFeedFollowsOnlyCyclesThatSaved()
    {
        CycleFixture f(QDateTime(monday, QTime(10, 0)));
        int sends = 0;
        f.state.modes.setWholeGridFeedOn(true);
        // Connected before the link starts, so a signal from the first capture counts as well. The
        // steps therefore compare against a count taken just before their own cycle.
        QObject::connect(&f.cycle, &ddelink::CaptureCycle::wholeGridDue, [&] { ++sends; });
        f.link.StartStopLink();

        struct Step {
            const char* what;
            QString last; // BETA's new price, or empty for none
            bool on;
            int sent;
        };
        // The steps build on each other in one fixture. The third saves 2,700 with the feed off,
        // and the fourth expects one signal, not two: what was saved in the meantime is not made
        // up for.
        const Step steps[] = {
            {"a changed price is saved and sent", QStringLiteral("2,600"), true, 1},
            {"nothing changed, nothing saved", QString(), true, 0},
            {"saved, but the feed is off", QStringLiteral("2,700"), false, 0},
            {"saved again with the feed on", QStringLiteral("2,800"), true, 1},
        };
        for (const Step& s : steps) {
            f.state.modes.setWholeGridFeedOn(s.on);
            if (!s.last.isEmpty()) f.quotes[1].last = s.last;
            // Published even when no price changed, so the second step shows that a page served
            // again with the same content does not count as a save.
            f.publish(QTime(10, 0));
            f.clock.advance(22);
            const int before = sends;
            f.cycle.RunCaptureCycle();
            QVERIFY2(sends - before == s.sent, s.what);
        }
    }

    void timerDrivesCyclesAndGuardsReentry()
    {
        CycleFixture f(QDateTime(monday, QTime(10, 0)));
        f.link.StartStopLink();
        // The interval is in milliseconds while advance takes seconds, so advance(22) is one full
        // tick. Running the events afterwards lets the timer itself start the cycle, with no
        // direct call in this test.
        QCOMPARE(f.link.timer().interval(), 22000);
        f.quotes[1].last = QStringLiteral("2,600");
        f.publish(QTime(10, 0));

        f.state.captureIdle = false; // a cycle still runs: the tick does nothing
        f.clock.advance(22);
        platform::yieldEvents();
        QCOMPARE(f.tickFile().size(), 2 * 56);

        // The price published before the skipped tick is not lost: the next tick finds the capture
        // idle and writes it, taking the file from 112 to 168 characters.
        f.state.captureIdle = true;
        f.clock.advance(22);
        platform::yieldEvents();
        QCOMPARE(f.tickFile().size(), 3 * 56);
    }

    void captureGoesOnPastMidnight()
    {
        CycleFixture f(QDateTime(monday, QTime(23, 59, 50)));
        f.link.StartStopLink();
        f.quotes[1].last = QStringLiteral("2,600");
        f.publish(QTime(23, 59));
        // The due time falls at 00:00:08 of the next day, four seconds before this tick. Compared
        // as bare times of day, 00:00:12 would look earlier than 23:59:53 and the cycle would not
        // run. The page still says 09-03 while the clock has reached the 10th, hence the message.
        f.clock.advance(22); // 00:00:12, the due time was 23:59:53 + 15
        platform::yieldEvents();
        // The cycle ran: it reports the pages as yesterday's now.
        QVERIFY(
            f.messenger.messages.contains(QStringLiteral("Dati del 09-03 ? La Borsa e' Chiusa ?")));
    }

    void clockChecks_data()
    {
        // The computer's clock stands at 11:00 in each row. A page 20 minutes behind counts as
        // stalled, one 10 minutes behind is accepted, and one 5 minutes ahead blames the
        // computer's clock. On a Saturday the same 20 minutes raise no message.
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("pageTime");
        QTest::addColumn<QString>("message");
        QTest::newRow("decoder stalled")
            << monday << QTime(10, 40) << QStringLiteral(" 10:40 ? Vtplus e' bloccato ?");
        QTest::newRow("page ahead")
            << monday << QTime(11, 5) << QStringLiteral("11:00 ? Regola l'ora del computer !");
        QTest::newRow("in step") << monday << QTime(10, 50) << QString();
        QTest::newRow("weekend") << saturday << QTime(10, 40) << QString();
    }
    void clockChecks()
    {
        QFETCH(QDate, day);
        QFETCH(QTime, pageTime);
        QFETCH(QString, message);
        CycleFixture f(QDateTime(day, QTime(11, 0)));
        // Replaces the page timed 11:00 from the fixture before the link starts, so the first
        // capture already meets the page time under test.
        f.publish(pageTime);
        f.link.StartStopLink();
        QStringList expected;
        if (!message.isEmpty()) expected << message;
        // Compares the whole list, so an unexpected second message fails the test as much as a
        // missing one.
        QCOMPARE(f.messenger.messages, expected);
    }

    void preOpeningMessages_data()
    {
        // Mode 0 is the normal one and mode 1 the pre-opening one. Each is reported at the hour
        // when the other belongs: at 08:30 mode 0 gets the message and mode 1 stays silent, while
        // at 09:11 mode 1 is told that pre-opening is over.
        QTest::addColumn<QTime>("at");
        QTest::addColumn<int>("dataMode");
        QTest::addColumn<QString>("message");
        QTest::newRow("normal mode in pre-opening")
            << QTime(8, 30) << 0 << QStringLiteral("Pre Apertura, Passa su 'A'");
        QTest::newRow("pre-opening mode after 09:10")
            << QTime(9, 11) << 1 << QStringLiteral("Pre apertura terminata, passa su 'N'");
        QTest::newRow("pre-opening mode in time") << QTime(8, 30) << 1 << QString();
    }
    void preOpeningMessages()
    {
        QFETCH(QTime, at);
        QFETCH(int, dataMode);
        QFETCH(QString, message);
        CycleFixture f(QDateTime(monday, at));
        f.publish(at);
        // Has to be set before StartStopLink, since the first capture already gives the message.
        f.state.modes.setDataMode(dataMode);
        f.link.StartStopLink();
        QStringList expected;
        if (!message.isEmpty()) expected << message;
        QCOMPARE(f.messenger.messages, expected);
    }

    void foreignPageDateIsReportedEachCycle()
    {
        CycleFixture f(QDateTime(monday, QTime(10, 0)));
        // The time agrees with the clock and only the date differs, 06-03 against 09-03, so the
        // message can come from the date alone.
        f.publish(QTime(10, 0), QStringLiteral("06-03"));
        f.link.StartStopLink(); // the date question is answered Yes
        QVERIFY(
            f.messenger.messages.contains(QStringLiteral("Dati del 06-03 ? La Borsa e' Chiusa ?")));
        QVERIFY(f.state.linkActive);
    }

    void closingWaitsForEveryValue()
    {
        CycleFixture f(QDateTime(monday, QTime(17, 50)));
        f.quotes[0].closingReference = QStringLiteral("1,255");
        f.quotes[1].closingReference.clear(); // not published yet: "-"
        for (auto& q : f.quotes) {
            q.previousReference = QStringLiteral("1,220");
            q.volume = QStringLiteral("1200");
        }
        // The last argument switches the page to the closing layout: its heading gets "C.Val." and
        // the securities are written as closing entries. The capture recognises this and sets
        // closingLayout.
        f.publish(QTime(17, 50), QString(), true);
        f.link.StartStopLink();
        QVERIFY(f.state.closingLayout);
        // The first walk stores the lines; the next one sees the "-" in the stored line.
        f.clock.advance(22);
        f.cycle.RunCaptureCycle();
        QVERIFY(f.state.closingRelink);
        QCOMPARE(f.messenger.stayMessages.last(),
                 QStringLiteral("Attendi completamento dati chiusura (ore 18:10)"));

        f.quotes[1].closingReference = QStringLiteral("2,480");
        f.publish(QTime(17, 51), QString(), true);
        f.clock.advance(22);
        f.cycle.RunCaptureCycle(); // the stored line still had the "-"
        f.clock.advance(22);
        // Two cycles are needed after the value appears: the first replaces the stored line, the
        // second checks that line, finds no "-" and drops the relink flag.
        f.cycle.RunCaptureCycle();
        QVERIFY(!f.state.closingRelink);
    }

    // A closing value still missing reopens every page after the cycle: a page that got
    // more subpages since it was opened is asked for all of them, every slot is linked anew.
    void closingRelinkReopensEveryPage()
    {
        CycleFixture f(QDateTime(monday, QTime(17, 50)));
        for (auto& q : f.quotes) {
            q.previousReference = QStringLiteral("1,220");
            q.volume = QStringLiteral("1200");
        }
        f.quotes[0].closingReference = QStringLiteral("1,255");
        f.quotes[1].closingReference.clear(); // not published yet: "-"
        for (int p = 303; p <= 310; ++p)
            f.server.setPage(p, FakeDecoder::makePage(p, 2));
        f.publish(QTime(17, 50), QString(), true);
        f.link.StartStopLink();
        QVERIFY(f.state.closingLayout);
        const int firstMulti = 7; // slots 7..14 hold pages 303..310
        QCOMPARE(f.link.slot(firstMulti).item(), QStringLiteral("1,2"));

        for (int p = 303; p <= 310; ++p)
            f.server.setPage(p, FakeDecoder::makePage(p, 3));
        // Lets the topic changes be handled before the count is taken, so requests they cause do
        // not pass for reopened slots.
        platform::yieldEvents();
        const int before = f.server.requests;
        f.clock.advance(22);
        f.cycle.RunCaptureCycle();
        QVERIFY(f.state.closingRelink);
        // Every page slot was opened again: each asked the decoder for its page.
        QVERIFY2(f.server.requests - before >= quotes::PageSlots::pageSlotCount,
                 qPrintable(QString::number(f.server.requests - before)));
        for (int k = 1; k <= quotes::PageSlots::pageSlotCount; ++k)
            QVERIFY2(f.link.slot(k).isLinked(), qPrintable(QString::number(k)));
        // The item changes from "1,2" to "1,3" because reopening a slot looks at the number of
        // subpages again.
        for (int k = firstMulti; k < firstMulti + 8; ++k)
            QCOMPARE(f.link.slot(k).item(), QStringLiteral("1,3"));

        // Once every value is there, a cycle opens nothing again.
        f.quotes[1].closingReference = QStringLiteral("2,480");
        f.publish(QTime(17, 51), QString(), true);
        f.clock.advance(22);
        f.cycle.RunCaptureCycle();
        f.clock.advance(22);
        f.cycle.RunCaptureCycle();
        QVERIFY(!f.state.closingRelink);
        for (int p = 303; p <= 310; ++p)
            f.server.setPage(p, FakeDecoder::makePage(p, 4));
        platform::yieldEvents();
        f.clock.advance(22);
        f.cycle.RunCaptureCycle();
        // The pages now have four subpages, yet the slot still asks for three. Had the cycle
        // reopened it, the item would be "1,4".
        QCOMPARE(f.link.slot(firstMulti).item(), QStringLiteral("1,3"));
    }

    // A security's line that moves to other grid rows and back is the same price: it is
    // written once, even when the cycle in between wrote nothing for it.
    void aRowThatShiftsAndComesBackIsNoNewRecord()
    {
        CycleFixture f(QDateTime(monday, QTime(10, 0)));
        f.link.StartStopLink();
        // Counts the lines of one security. The blank after the name keeps ALFA from matching a
        // longer name that begins the same way.
        const auto records = [&f](const QString& name) {
            int n = 0;
            for (const QString& r : platform::WorkFolder::splitLines(f.tickFile()))
                if (r.startsWith(name + u' ')) ++n;
            return n;
        };
        QCOMPARE(records(QStringLiteral("ALFA")), 1);
        QCOMPARE(records(QStringLiteral("BETA")), 1);

        // A new security ahead of them moves both a row down...
        f.quotes.prepend(quote(QStringLiteral("AAAA"), QStringLiteral("3,000"),
                               QStringLiteral("10:00")));
        f.publish(QTime(10, 0));
        f.clock.advance(22);
        f.cycle.RunCaptureCycle();
        QCOMPARE(f.store.line(2).mid(1, 4), QStringLiteral("ALFA"));
        // ...and its going back moves them up again.
        f.quotes.removeFirst();
        f.publish(QTime(10, 0));
        f.clock.advance(22);
        f.cycle.RunCaptureCycle();
        QCOMPARE(f.store.line(1).mid(1, 4), QStringLiteral("ALFA"));
        // Row 1 held ALFA, then AAAA, then ALFA again. Comparing each row with its own last
        // content would write ALFA a second time, so the last record has to be remembered by
        // security and not by row.
        QCOMPARE(records(QStringLiteral("ALFA")), 1);
        QCOMPARE(records(QStringLiteral("BETA")), 1);
        QCOMPARE(records(QStringLiteral("AAAA")), 1);
    }

    void failedAppendKeepsRecordsForTheNextCycle()
    {
        CycleFixture f(QDateTime(monday, QTime(10, 0)));
        // A folder where the quote file should be: every append fails.
        QVERIFY(QDir(f.t.dir.path()).mkdir(f.files.tickFile()));
        // The first capture already tries to append both securities. The failure leaves the saved
        // count at 0 and the status line unwritten, and the records wait in memory.
        f.link.StartStopLink();
        QVERIFY(f.messenger.messages.contains(QStringLiteral(
            "Impossibile salvare i dati su Divezu.txt ! Riprovo al prossimo aggiornamento")));
        QCOMPARE(f.state.savedNormalCount, 0);
        QVERIFY(f.messenger.statuses.isEmpty());

        QVERIFY(QDir(f.t.dir.path()).rmdir(f.files.tickFile()));
        f.quotes[1].last = QStringLiteral("2,600");
        f.publish(QTime(10, 0));
        f.clock.advance(22);
        f.cycle.RunCaptureCycle();
        // Three records: ALFA and BETA from the failed append, then BETA at 2,600. The waiting
        // BETA record at 2,500 is written too, not replaced by the newer price.
        QCOMPARE(f.tickFile().size(), 3 * 56);
        // The status line counts the held-back records with the new one.
        QCOMPARE(f.state.savedNormalCount, 3);
        QVERIFY(f.messenger.statuses.last().startsWith(
            QStringLiteral("Salvati  3 titoli post apertura  alle ore 10:00:22")));
    }

    void chartsDrawWhileTheDiskTakesTheRecords_data()
    {
        QTest::addColumn<int>("syncError");
        QTest::newRow("the disk takes them") << 0;
        QTest::newRow("the disk refuses them at the sync") << EIO;
    }
    // Checks that the cycle signals the charts while the sync of the file is still under way. The
    // hook blocks until the drawing slot releases the semaphore, which works only if the sync runs
    // on another thread than the cycle; on the same one the wait would run out after 5 seconds and
    // leave drewFirst false.
    void chartsDrawWhileTheDiskTakesTheRecords()
    {
        QFETCH(int, syncError);
        CycleFixture f(QDateTime(monday, QTime(10, 0)));
        f.link.StartStopLink();
        const QString before = f.tickFile();
        QCOMPARE(before.size(), 2 * 56);

        // The sync waits until the charts have drawn (or gives up, and the test fails).
        QSemaphore drawn;
        // Atomic because the hook writes it during the sync and the test reads it on its own
        // thread.
        std::atomic<bool> drewFirst = false;
        // Set after the link has started, so the first two records are synced without the hook. It
        // returns 0 for success or an error number, and the failing row returns EIO without
        // syncing.
        f.t.folder.setDataSync([&](int fd) {
            drewFirst = drawn.tryAcquire(1, 5000);
            if (syncError != 0) return syncError;
            return ::fdatasync(fd) == 0 ? 0 : errno;
        });
        QStringList fileAtEachDraw;
        // Notes what the file holds at each drawing and then lets the sync go on. The file is read
        // first, so the noted content is that from before the sync has ended.
        QObject::connect(&f.cycle, &ddelink::CaptureCycle::recordsToDraw, &f.cycle, [&] {
            fileAtEachDraw << f.tickFile();
            drawn.release();
        });
        f.quotes[1].last = QStringLiteral("2,600");
        f.publish(QTime(10, 0));
        f.clock.advance(22);
        // Drops the status line from the link's start, so what is found below belongs to this
        // cycle.
        f.messenger.statuses.clear();
        f.cycle.RunCaptureCycle();
        QVERIFY(drewFirst);
        // The new record is in the file at the first drawing, before it is known whether the disk
        // keeps it. If nothing was drawn, value(0) gives an empty text and the comparison fails
        // without reading past the list.
        QCOMPARE(fileAtEachDraw.value(0).size(), 3 * 56);
        if (syncError == 0) {
            QCOMPARE(fileAtEachDraw.size(), 1);
            QCOMPARE(f.tickFile().size(), 3 * 56);
            QCOMPARE(f.state.savedNormalCount, 1);
            QCOMPARE(f.controls.Label1.caption(), QString::number(3 * 56));
            QVERIFY(f.messenger.statuses.last().startsWith(QStringLiteral("Salvati  1 titoli")));
            return;
        }
        // Refused: the record goes out of the file again, the charts draw the file as it is,
        // nothing is reported saved, and the next cycle writes the record.
        QCOMPARE(f.tickFile(), before);
        // The second drawing takes back the first: the charts had shown a record that is no longer
        // in the file.
        QCOMPARE(fileAtEachDraw.size(), 2);
        QCOMPARE(fileAtEachDraw.value(1), before);
        QCOMPARE(f.state.savedNormalCount, 0);
        QCOMPARE(f.controls.Label1.caption(), QString::number(2 * 56));
        QVERIFY(f.messenger.statuses.isEmpty());
        QVERIFY(f.messenger.messages.contains(QStringLiteral(
            "Impossibile salvare i dati su Divezu.txt ! Riprovo al prossimo aggiornamento")));
        // An empty function takes the failing hook away, so the next cycle can save the record
        // held back.
        f.t.folder.setDataSync({});
        f.clock.advance(22);
        f.cycle.RunCaptureCycle();
        QCOMPARE(f.tickFile().size(), 3 * 56);
        QCOMPARE(f.state.savedNormalCount, 1);
    }

    void decoderLostAndBack()
    {
        CycleFixture f(QDateTime(monday, QTime(10, 0)));
        f.link.StartStopLink();
        QVERIFY(f.link.allPagesLinked());
        // Taken after the start so that the last check can tell whether linking again asked the
        // user anything; it has to happen without a question.
        const qsizetype questionsAtStart = f.messenger.dialogs.questions.size();
        const QString lost =
            QStringLiteral("Perso il collegamento con VTplus ! Riprovo ad ogni aggiornamento");
        const QString back = QStringLiteral("VTplus di nuovo collegato !");

        // The decoder goes away: its conversations are lost.
        f.dde.unregisterServer(&f.server);
        platform::yieldEvents();
        for (int cycle = 0; cycle < 3; ++cycle) {
            f.clock.advance(22);
            f.cycle.RunCaptureCycle();
        }
        // Three cycles run without the decoder, but the loss is reported once, not at every retry.
        QCOMPARE(f.messenger.messages.count(lost), 1);
        QVERIFY(!f.link.allPagesLinked());
        QVERIFY(f.state.linkActive);
        // The walk went on with the last pages: the grid keeps its rows.
        QCOMPARE(f.store.line(1).mid(1, 4), QStringLiteral("ALFA"));

        // Back, with a new price: the next cycle links every page again on its own, the one
        // after records the new price.
        f.dde.registerServer(&f.server);
        f.quotes[0].last = QStringLiteral("1,270");
        f.publish(QTime(10, 2));
        for (int cycle = 0; cycle < 2; ++cycle) {
            f.clock.advance(22);
            f.cycle.RunCaptureCycle();
        }
        QVERIFY(f.link.allPagesLinked());
        QCOMPARE(f.messenger.messages.count(back), 1);
        QCOMPARE(f.messenger.messages.count(lost), 1);
        QCOMPARE(f.messenger.dialogs.questions.size(), questionsAtStart);
        const QStringList records = f.tickFile().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(records.size(), 3);
        // Three different records out of three: linking again does not write the old prices a
        // second time, and only ALFA at 1,270 is new.
        QCOMPARE(QSet<QString>(records.cbegin(), records.cend()).size(), 3);
        QVERIFY(records.last().startsWith(QStringLiteral("ALFA             1,270")));
    }

    void decoderFrozenDuringARelink()
    {
        CycleFixture f(QDateTime(monday, QTime(10, 0)));
        // Page 305 shows " 1/1" although it has several: every cycle ends in a relink.
        auto stuck = FakeDecoder::makePage(305, 1);
        // makePage writes no counter for a single subpage, so the misleading " 1/1" is put in by
        // hand.
        stuck[0].put(1, 35, QStringLiteral(" 1/1"));
        f.server.setPage(305, stuck);
        f.server.setPage(306, FakeDecoder::makePage(306, 3));
        f.link.StartStopLink();
        QCOMPARE(f.link.slotItem(10), QStringLiteral("1,3"));
        const QString page306 = f.link.slotText(10);
        QVERIFY(f.state.relinkRequested);

        // Frozen through two relinks: nothing of the slots changes but their link.
        f.server.frozen = true;
        for (int cycle = 0; cycle < 2; ++cycle) {
            f.clock.advance(22);
            f.cycle.RunCaptureCycle();
            QCOMPARE(f.link.slotText(10), page306);
            QCOMPARE(f.link.slotItem(10), QStringLiteral("1,3"));
            QVERIFY(f.state.relinkRequested);
        }
        QVERIFY(!f.link.allPagesLinked());

        f.server.frozen = false;
        f.quotes[1].last = QStringLiteral("2,600");
        f.publish(QTime(10, 1));
        for (int cycle = 0; cycle < 2; ++cycle) {
            f.clock.advance(22);
            f.cycle.RunCaptureCycle();
        }
        QVERIFY(f.link.allPagesLinked());
        QCOMPARE(f.link.slotItem(10), QStringLiteral("1,3"));
        // Each of the three subpages gives 1008 characters, so 3024 shows that page 306 came back
        // whole after the freeze.
        QCOMPARE(f.link.slotText(10).size(), 3 * 1008);
        const QStringList records = f.tickFile().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(QSet<QString>(records.cbegin(), records.cend()).size(), records.size());
        QVERIFY2(records.last().startsWith(QStringLiteral("BETA             2,600")),
                 qPrintable(records.join(u'|')));
    }

    void tornLastLineIsSetAsideBeforeTheFirstAppend()
    {
        CycleFixture f(QDateTime(monday, QTime(10, 0)));
        const QString whole = QString(54, u'W') + QStringLiteral("\r\n");
        // The file starts with one whole line of 56 characters and a fragment without a line
        // break. Appending straight after it would join the fragment and the next record into one
        // broken line.
        QVERIFY(f.t.folder.rewrite(f.files.tickFile(), whole + QStringLiteral("ALFA  1,2")));
        f.link.StartStopLink();
        QVERIFY(f.messenger.messages.contains(QStringLiteral(
            "Ultima riga di Divezu.txt incompleta: spostata in Divezu.txt.frammenti !")));
        QCOMPARE(*f.t.folder.readAll(QStringLiteral("Divezu.txt.frammenti")),
                 QStringLiteral("ALFA  1,2\r\n"));
        // The whole line stays and the first capture adds two records, 168 characters in all. The
        // fragment has left the file, and the saved count below covers the two new records only.
        QCOMPARE(f.tickFile().size(), 3 * 56);
        QVERIFY(f.tickFile().startsWith(whole + QStringLiteral("ALFA ")));
        QCOMPARE(f.state.savedNormalCount, 2);
    }
};

// Runs the tests on a QCoreApplication, without a display. The moc file is included because the
// class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCaptureCycle)
#include "test_capture_cycle.moc"
