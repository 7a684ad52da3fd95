/*
 * Tests the simulated teletext pages and the parts that pass them on: DDE server, recorder,
 * replayer, injected faults and command-line options. A test builds a settable clock first, then a
 * Simulator, Replayer or TeletextService on that clock, moves the clock and looks at the page text
 * again. The clock is the state these objects share, so the order of clock moves and reads is what
 * a test is made of. Page text is one long string of fixed-width rows, and the pagecut functions
 * cut fields out of it by character position, so a shift of a single character makes these checks
 * fail.
 */
#include "PageCut.h"

#include <ExchangePages.h>
#include <FaultFilter.h>
#include <Recorder.h>
#include <Replayer.h>
#include <Simulator.h>
#include <TeletextOptions.h>
#include <TeletextServer.h>
#include <TeletextService.h>

#include <platform/Clock.h>
#include <platform/Dde.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace teletext;

namespace {

// An ordinary trading day whose previous day is one too: closingLayout expects page 303 to show
// 12-03 and, one row below, 11-03.
const QDate tuesday(2024, 3, 12);
// A day without trading in the same week: the pages keep the closing layout of Friday 15-03 from
// morning on.
const QDate saturday(2024, 3, 16);

QDateTime at(const char* hhmmss, const QDate& d = tuesday)
{
    return QDateTime(d, QTime::fromString(QLatin1String(hhmmss), QStringLiteral("HH:mm:ss")));
}

// The switch to the closing layout includes 17:40:00 itself and has no upper end within the day.
// Early morning hours count as not closing, even though the night pages carry the previous close.
bool closingAt(const QTime& t)
{
    return t >= QTime(17, 40);
}

// Both bounds count, so 899 to 904 gives six characters: a blank and HH:mm, such as " 11:07". The
// blank belongs to the field and must be part of the expected strings.
QString pageClockOf(const QString& page334)
{
    return pagecut::chars(page334, 899, 904);
}

// Moves a manual clock on second by second, letting the timers' ticks run.
void runFor(platform::ManualClock& clock, int seconds)
{
    // The clock goes on by one second at a time so that handlers run while it shows the second
    // they are meant for. One jump of the whole span would let them see only the final time.
    for (int i = 0; i < seconds; ++i) {
        clock.advance(1.0);
        QCoreApplication::processEvents();
    }
}

} // namespace

// Qt Test runs the private slots as tests, and a slot named like a test plus _data supplies its
// rows. The tests build their own clock and page source, so none depends on what another left
// behind. QVERIFY and QCOMPARE return from the current function on failure, which ends that row at
// once; later lines may therefore rely on what was checked before them.
class TestTeletext : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Moments on both sides of the layout changes, shared by geometry, subpageMarkers and
    // specialPages. 17:35 is after the end of trading but still in the day layout; 17:50 falls
    // while closing values are coming in, and 18:30 after the last of them. A new phase of the day
    // needs a row here to be covered by all three.
    void times_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::newRow("night, previous close") << at("05:00:00");
        QTest::newRow("pre-opening") << at("08:40:00");
        QTest::newRow("trading") << at("11:00:00");
        QTest::newRow("after the bell, day layout") << at("17:35:00");
        QTest::newRow("closing, values arriving") << at("17:50:00");
        QTest::newRow("closing, complete") << at("18:30:00");
        QTest::newRow("saturday") << at("11:00:00", saturday);
    }

    void geometry_data() { times_data(); }
    void geometry()
    {
        QFETCH(QDateTime, when);
        platform::ManualClock clock(when);
        Simulator sim(clock, 7);
        for (int page : ExchangePages::servedPages()) {
            const QString text = sim.pageText(page);
            QVERIFY2(!text.isEmpty(), qPrintable(QString::number(page)));
            // Text must consist of whole subpages, because readers find subpage k by
            // multiplication alone. A single missing character would shift all that follows it.
            QCOMPARE(text.size() % pagecut::subpageLength, 0);
            for (qsizetype row = 0; row < text.size() / pagecut::rowLength; ++row) {
                const QString r = text.mid(row * pagecut::rowLength, pagecut::rowLength);
                QCOMPARE(r.right(2), QStringLiteral("\r\n"));
                // Line ends may stand only in the last two places of a row. One among the first 40
                // characters would leave the length right and still break the row in two.
                QVERIFY(!r.left(40).contains(u'\r') && !r.left(40).contains(u'\n'));
            }
            QVERIFY(text.toLatin1().size() == text.size()); // all Latin-1
        }
    }

    void subpageMarkers_data() { times_data(); }
    void subpageMarkers()
    {
        QFETCH(QDateTime, when);
        platform::ManualClock clock(when);
        Simulator sim(clock, 7);
        for (int page : ExchangePages::servedPages()) {
            const QString text = sim.pageText(page);
            const int n = static_cast<int>(text.size() / pagecut::subpageLength);
            // The blank before the digit is part of the search: it keeps "11/" from being taken
            // for the first subpage's marker. indexOf gives the first match, or -1 on a page
            // without a marker.
            const qsizetype marker = text.indexOf(QStringLiteral(" 1/"));
            // Page 314 is named apart because isSinglePage does not cover it here, although it too
            // has one subpage and no marker.
            if (ExchangePages::isSinglePage(page) || page == 314) {
                QCOMPARE(n, 1);
                QCOMPARE(marker, qsizetype(-1));
                continue;
            }
            // The upper limit of 9 matters to the check below, which reads the count from one
            // character: with " 1/6" found at marker, marker + 3 is the 6. A count of 10 would
            // read as 1.
            QVERIFY2(n >= 2 && n <= 9, qPrintable(QString::number(page)));
            QVERIFY(marker >= 0 && marker < pagecut::subpageLength);
            QCOMPARE(text.at(marker + 3).digitValue(), n);
            for (int k = 2; k <= n; ++k) {
                // Subpage k starts at (k - 1) * subpageLength, so the third of six starts after
                // two full subpages and has to contain " 3/6".
                const QString sub =
                    text.mid((k - 1) * pagecut::subpageLength, pagecut::subpageLength);
                QVERIFY(sub.contains(QStringLiteral(" %1/%2").arg(k).arg(n)));
            }
        }
    }

    void firstPageDateAndClock_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("clock");
        QTest::newRow("early morning") << at("06:30:20") << "12-03"
                                       << " 06:30";
        // Seconds are cut off, not rounded: one second before 11:08 the page still shows 11:07.
        QTest::newRow("trading") << at("11:07:59") << "12-03"
                                 << " 11:07";
        QTest::newRow("evening") << at("21:45:00") << "12-03"
                                 << " 21:45";
        // Without trading the page stays as it was left on Friday: both the date and the clock
        // stand still, whatever the hour on Saturday.
        QTest::newRow("saturday shows friday") << at("11:00:00", saturday) << "15-03"
                                               << " 18:05";
    }
    void firstPageDateAndClock()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, date);
        QFETCH(QString, clock);
        platform::ManualClock c(when);
        Simulator sim(c, 3);
        const QString text = sim.pageText(334);
        QCOMPARE(pagecut::chars(text, 894, 898), date);
        QCOMPARE(pagecut::chars(text, 899, 904), clock);
        QVERIFY(text.contains(QStringLiteral("TELEVIDEO")));
        QVERIFY(pagecut::chars(text, 12, 32).startsWith(QStringLiteral("TELEVIDEO ")));
    }

    // The rows name the expected state as well as the time, because daySchedule checks different
    // columns for each. 08:14 is the last minute before the 08:15 change, and 17:38 shows that
    // prices stay up after 17:30 until the closing layout takes over.
    void daySchedule_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("state");
        QTest::newRow("before 08:15") << at("08:14:00") << "reference";
        QTest::newRow("pre-opening") << at("08:50:00") << "preopening";
        QTest::newRow("trading") << at("12:00:00") << "priced";
        QTest::newRow("after 17:30") << at("17:38:00") << "priced";
    }
    // Every security line the reader cuts is in the state the hour calls for.
    void daySchedule()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, state);
        platform::ManualClock clock(when);
        Simulator sim(clock, 11);
        // Counts the lines that were really checked. Without the comparison at the end, pages with
        // nothing but blank lines would pass the loop untested.
        int seen = 0;
        for (int page : ExchangePages::securityPages()) {
            const QString text = sim.pageText(page);
            QVERIFY(!text.contains(QStringLiteral("C.Val.")));
            // The last argument chooses the column layout to cut by: false for the day layout,
            // true for the closing one. It must match the page, which is why the absence of
            // "C.Val." is checked first.
            for (const QString& l : pagecut::securityLines(text, page, false)) {
                if (pagecut::isBlank(l)) continue;
                ++seen;
                QVERIFY2(l.at(0) == u' ' && l.at(1) != u' ', qPrintable(l));
                // The three states differ in a few columns. Before the pre-opening the price
                // fields hold dashes and index 44 is blank; in the pre-opening the dashes stay but
                // index 44 is filled; once priced, a colon stands at index 38.
                if (state == QLatin1String("reference")) {
                    QCOMPARE(pagecut::chars(l, 27, 34), QStringLiteral("-      -"));
                    QCOMPARE(l.at(44), u' '); // no pre-opening price
                    QVERIFY(pagecut::chars(l, 71, 77).trimmed() != QStringLiteral("-"));
                } else if (state == QLatin1String("preopening")) {
                    QCOMPARE(pagecut::chars(l, 27, 34), QStringLiteral("-      -"));
                    QCOMPARE(l.at(38), u' ');
                    QVERIFY2(l.at(44) != u' ', qPrintable(l)); // the pre-opening price
                } else {
                    QVERIFY2(l.at(38) == u':', qPrintable(l));
                    QVERIFY2(pagecut::isAlignedDay(l), qPrintable(l));
                }
            }
        }
        // Also catches a security that is on no page or on two, since either would change the
        // total.
        QCOMPARE(seen, Simulator::securityCount);
    }

    void closingLayout()
    {
        // One second before the change, so that the step to 17:40 tests the boundary itself. The
        // same simulator is asked again after the clock is set, which shows that pageText follows
        // the clock without any event being processed.
        platform::ManualClock clock(at("17:39:59"));
        Simulator sim(clock, 5);
        QVERIFY(!sim.pageText(334).contains(QStringLiteral("C.Val.")));
        clock.setTime(QTime(17, 40));
        QVERIFY(sim.pageText(334).contains(QStringLiteral("C.Val.")));
        // Page 303's own headings carry the two dates the grid heading shows.
        const QString p303 = sim.pageText(303);
        // Rows are 42 characters with their line end, so 5 * 42 skips five rows and lands in the
        // sixth; the second date is at the same columns one row below.
        QCOMPARE(pagecut::chars(p303, 5 * 42 + 13, 5 * 42 + 17), QStringLiteral("12-03"));
        QCOMPARE(pagecut::chars(p303, 6 * 42 + 13, 6 * 42 + 17), QStringLiteral("11-03"));

        // Counts the securities whose closing value is still a dash. A failure is returned as a
        // number, since QVERIFY returns without a value and cannot be used in a lambda that
        // returns int: -1 stands for a line out of its columns, -2 for a wrong number of lines.
        auto missing = [&sim] {
            int rows = 0;
            int unpublished = 0;
            for (int page : ExchangePages::securityPages()) {
                for (const QString& l : pagecut::securityLines(sim.pageText(page), page, true)) {
                    if (pagecut::isBlank(l)) continue;
                    ++rows;
                    if (!pagecut::isAlignedClosing(l)) return -1;
                    if (l.at(25) == u'-') ++unpublished;
                }
            }
            return rows == Simulator::securityCount ? unpublished : -2;
        };
        QCOMPARE(missing(), Simulator::securityCount); // nothing published at 17:40
        clock.setTime(QTime(17, 52));
        const int midway = missing();
        // Values come in gradually, so 17:52 must lie strictly between none and all. The lower
        // bound also turns the error results -1 and -2 into failures.
        QVERIFY2(midway > 0 && midway < Simulator::securityCount,
                 qPrintable(QString::number(midway)));
        clock.setTime(QTime(18, 6, 30));
        QCOMPARE(missing(), 0);
    }

    void specialPages_data() { times_data(); }
    void specialPages()
    {
        QFETCH(QDateTime, when);
        platform::ManualClock clock(when);
        Simulator sim(clock, 9);
        const QString page334 = sim.pageText(334);
        const bool closing = page334.contains(QStringLiteral("C.Val."));
        QCOMPARE(closing, when.date() == saturday || closingAt(when.time()));
        // From 09:15 until the closing layout the lines are expected to be priced. Of the shared
        // times this holds for 11:00 and 17:35; at 05:00 and 08:40 only the alignment is checked.
        const bool trading = !closing && when.time() >= QTime(9, 15);
        struct Expect {
            int page;
            int lines;
        };
        for (const Expect& e : {Expect{314, 4}, Expect{315, 16}, Expect{316, 4}}) {
            // The cut needs the clock shown on page 334 and the layout in force, so page 334 is
            // read first. The simulator's clock does not move in between, and all four pages
            // belong to the same moment.
            const QStringList lines =
                pagecut::specialLines(sim.pageText(e.page), e.page, pageClockOf(page334), closing);
            // Blank lines are skipped but not counted, so the exact total proves that the expected
            // lines are there: 4 on page 314, 16 on 315 and 4 on 316.
            int real = 0;
            for (const QString& l : lines) {
                if (pagecut::isBlank(l)) continue;
                ++real;
                const QString what = QStringLiteral("%1: [%2]").arg(e.page).arg(l);
                QCOMPARE(l.size(), 77);
                QVERIFY2(l.at(0) == u' ' && l.at(1) != u' ', qPrintable(what));
                QVERIFY2(closing ? pagecut::isAlignedClosing(l) : pagecut::isAlignedDay(l),
                         qPrintable(what));
                if (trading) QVERIFY2(l.at(38) == u':', qPrintable(what));
            }
            QCOMPARE(real, e.lines);
        }
    }

    void alphabeticalOrder()
    {
        platform::ManualClock clock(at("11:00:00"));
        Simulator sim(clock, 21);
        QStringList names;
        for (int page : ExchangePages::securityPages()) {
            const QStringList lines = pagecut::securityLines(sim.pageText(page), page, false);
            for (const QString& l : lines) {
                if (pagecut::isBlank(l)) {
                    // Only pages 310 and 339 may have unused places. A blank line elsewhere would
                    // mean a hole in the list.
                    QVERIFY2(page == 310 || page == 339, qPrintable(QString::number(page)));
                    continue;
                }
                // Characters 2 to 17 are the 16 of the name field; trimming removes the padding,
                // so the result can be compared with securityNames().
                names << pagecut::chars(l, 2, 17).trimmed();
            }
        }
        // Pages are read in the order of securityPages(), so this compares the order of the list
        // across page borders as well as the names.
        QCOMPARE(names, sim.securityNames());
        // The reader compares initials, but the whole list is kept in order.
        for (qsizetype i = 1; i < names.size(); ++i)
            QVERIFY2(names[i - 1] < names[i], qPrintable(names[i - 1] + u'|' + names[i]));
        // Names fill the 16 characters cleanly: no hyphen and no double blank.
        for (const QString& n : names) {
            QVERIFY(!n.contains(u'-'));
            QVERIFY(!n.contains(QStringLiteral("  ")));
            QVERIFY(n.size() <= 16);
        }
    }

    void determinism()
    {
        platform::ManualClock clock(at("10:00:00"));
        // Two simulators with the same second argument must agree, and the third with another one
        // must differ. pageTextAt takes the time as an argument, so the clock stays at 10:00
        // throughout this loop.
        Simulator a(clock, 42);
        Simulator b(clock, 42);
        Simulator other(clock, 43);
        bool differs = false;
        for (const char* t : {"08:30:00", "10:00:00", "15:12:13", "17:55:00"}) {
            for (int page : ExchangePages::servedPages()) {
                QCOMPARE(a.pageTextAt(page, at(t)), b.pageTextAt(page, at(t)));
                // One differing page at one of the times is enough: some pages may well be equal
                // under both seeds.
                if (a.pageTextAt(page, at(t)) != other.pageTextAt(page, at(t))) differs = true;
            }
        }
        QVERIFY(differs);
        // A state reached by running the clock is the state computed at that time.
        platform::ManualClock running(at("09:09:30"));
        Simulator c(running, 42);
        // 90 seconds from 09:09:30 lead to 09:11:00. The page reached second by second must equal
        // the one computed directly for that time, so the simulator may not let its text depend on
        // how often it was asked or woken.
        runFor(running, 90);
        QCOMPARE(c.pageText(305), a.pageTextAt(305, running.now()));
    }

    void versionsChange()
    {
        platform::ManualClock clock(at("10:00:00"));
        Simulator sim(clock, 1);
        QSignalSpy spy(&sim, &PageSource::pageChanged);
        const QString before = sim.pageText(304);
        runFor(clock, 65);
        QVERIFY(spy.count() >= 17);
        QVERIFY(sim.pageText(304) != before);
        // Between 17:30 and 17:40 only the first page's clock moves.
        clock.setTime(QTime(17, 31, 0));
        // The jump from the morning to 17:31 sets off announcements of its own. They are let
        // through and thrown away, so that the spy then holds only what changes from 17:31 on.
        QCoreApplication::processEvents();
        spy.clear();
        runFor(clock, 240);
        // 240 seconds end at 17:35, still ahead of the 17:40 change. The page clock passes several
        // minutes in that time, so at least three announcements are due, and page 334 is the only
        // page allowed to make them.
        for (const QList<QVariant>& args : spy)
            QCOMPARE(args.at(0).toInt(), 334);
        QVERIFY(spy.count() >= 3);
    }

    // The simulator's watch wakes when a version is due, not every second: on the event
    // clock each wake-up is a jump, and every page is announced at the second its version
    // comes on air.
    void watchWakesWhenAVersionIsDue_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<int>("seconds");
        QTest::newRow("trading") << at("10:00:00") << 120;
        QTest::newRow("before the closing, only the clock moves") << at("17:31:00") << 240;
    }
    void watchWakesWhenAVersionIsDue()
    {
        QFETCH(QDateTime, from);
        QFETCH(int, seconds);
        platform::EventClock clock(from);
        Simulator sim(clock, 1);
        // Created without a parent, so the unique_ptr is its sole owner. Its timeout ends the loop
        // below, which would otherwise have nothing to stop it.
        std::unique_ptr<platform::ClockTimer> end(clock.createTimer(nullptr));
        QEventLoop loop;
        connect(end.get(), &platform::ClockTimer::timeout, &loop, &QEventLoop::quit);
        end->setInterval(seconds * 1000);

        QSet<qint64> wakes;
        // aboutToBlock comes when the event loop has no more to do and is going to wait. Times are
        // kept in a set, so several waits at the same instant count as one wake-up. The dispatcher
        // outlives this test; with the loop as context the connection ends with it, and the lambda
        // cannot be called on locals that are gone.
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                &loop, [&] { wakes.insert(clock.epochMs()); });
        QSet<qint64> changes;
        QStringList late;
        connect(&sim, &PageSource::pageChanged, &loop, [&](int page) {
            changes.insert(clock.epochMs());
            // The announcement must fall on the very time the version is dated. Pages are
            // collected rather than checked here, since a QVERIFY would only leave the lambda and
            // not the test.
            if (sim.versionTime(page) != clock.now())
                late << QStringLiteral("%1 at %2").arg(page).arg(clock.clockText());
        });
        loop.exec();

        QVERIFY2(late.isEmpty(), qPrintable(late.join(u", ")));
        QVERIFY(!changes.isEmpty());
        // Besides the versions: the start, the end of the run and a check a minute after
        // the last wake-up.
        QVERIFY2(wakes.size() <= changes.size() + 2 + seconds / 60,
                 qPrintable(QStringLiteral("%1 wake-ups for %2 versions")
                                .arg(wakes.size())
                                .arg(changes.size())));
    }

    // An item such as "1,6" asks for subpages from the first to the sixth. A range past the end is
    // cut to what exists, an empty item means the whole page, and a malformed item or unknown
    // topic is refused.
    void serverItems_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("subpages"); // -1: refused
        QTest::newRow("first subpage") << "C52_303"
                                       << "1,1" << 1;
        QTest::newRow("all six") << "C52_303"
                                 << "1,6" << 6;
        QTest::newRow("more than there are") << "C52_303"
                                             << "1,9" << 6;
        QTest::newRow("whole page") << "C52_303"
                                    << "" << 6;
        QTest::newRow("single page") << "C52_334"
                                     << "1,1" << 1;
        QTest::newRow("lower-case channel") << "c52_316"
                                            << "1,2" << 2;
        QTest::newRow("bad item") << "C52_303"
                                  << "uno" << -1;
        QTest::newRow("unknown page") << "C52_399"
                                      << "1,1" << -1;
        QTest::newRow("other channel") << "C53_334"
                                       << "1,1" << -1;
    }
    void serverItems()
    {
        QFETCH(QString, topic);
        QFETCH(QString, item);
        QFETCH(int, subpages);
        platform::ManualClock clock(at("11:00:00"));
        Simulator sim(clock, 1);
        TeletextServer server(&sim, QStringLiteral("C52_"));
        const std::optional<QByteArray> data = server.request(topic, item);
        if (subpages < 0) {
            QVERIFY(!data.has_value());
            return;
        }
        QVERIFY(data.has_value());
        QCOMPARE(data->size(), subpages * pagecut::subpageLength);
        const int page = topic.mid(4).toInt();
        // The good items all start at the first subpage, so the answer has to be the beginning of
        // the page text, up to the length that was served.
        QCOMPARE(QString::fromLatin1(*data), sim.pageText(page).left(data->size()));
    }

    void serverTopics()
    {
        platform::ManualClock clock(at("11:00:00"));
        Simulator sim(clock, 1);
        // Declared before the transport, so it is destroyed after it: the transport holds a
        // pointer to this server.
        TeletextServer server(&sim, QStringLiteral("C52_"));
        platform::InProcessDde dde;
        dde.registerServer(&server);
        // Service names are matched without regard to case. Topics are stricter: a page not
        // served, a number with four digits and a name without the channel are refused.
        QVERIFY(dde.connectTopic(QStringLiteral("VTPlus"), QStringLiteral("system")).has_value());
        QVERIFY(dde.connectTopic(QStringLiteral("vtplus"), QStringLiteral("C52_315")).has_value());
        QVERIFY(!dde.connectTopic(QStringLiteral("vtplus"), QStringLiteral("C52_311")));
        QVERIFY(!dde.connectTopic(QStringLiteral("vtplus"), QStringLiteral("C52_0334")));
        QVERIFY(!dde.connectTopic(QStringLiteral("vtplus"), QStringLiteral("meteo")));
        // A hot link follows the page.
        const auto id = dde.connectTopic(QStringLiteral("vtplus"), QStringLiteral("C52_305"));
        // The test of id comes first because the connection is an optional, and reading an empty
        // one is undefined.
        QVERIFY(id && dde.advise(*id, QStringLiteral("1,1")));
        QSignalSpy changed(&server, &platform::DdeServer::topicChanged);
        QSignalSpy advised(&dde, &platform::DdeTransport::advised);
        // 61 seconds take the clock over a minute change, time enough for page 305 to get a new
        // version. The link was made for "1,1", so the data sent has to be one subpage and not the
        // page.
        runFor(clock, 61);
        QVERIFY(changed.contains(QVariantList{QStringLiteral("C52_305")}));
        QVERIFY(!advised.isEmpty());
        QCOMPARE(advised.last().at(2).toByteArray().size(), pagecut::subpageLength);
    }

    void recordThenReplay()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDateTime start = at("09:08:40");
        const int span = 180;
        {
            platform::ManualClock clock(start);
            Simulator sim(clock, 5);
            Recorder recorder(&sim, dir.path(), clock);
            runFor(clock, span);
            QVERIFY(recorder.lastError().isEmpty());
            QVERIFY(recorder.writtenCount() > 17);
        }
        platform::ManualClock simClock(start);
        // The reference is asked by time, so its own clock can stay at the start while the
        // replay's clock moves.
        Simulator reference(simClock, 5);
        platform::ManualClock clock(start);
        Replayer replay(dir.path(), clock);
        QVERIFY(replay.versionCount() > 17);
        // Both ends are included: 181 moments from 09:08:40 to 09:11:40. Only the clock moves and
        // no events are processed, so the replayer has to find the version for the current time
        // when it is asked.
        for (int s = 0; s <= span; ++s) {
            for (int page : ExchangePages::servedPages())
                QVERIFY2(replay.pageText(page) == reference.pageTextAt(page, clock.now()),
                         qPrintable(QStringLiteral("%1 at %2").arg(page).arg(clock.clockText())));
            clock.advance(1.0);
        }
        // Before the first recorded version nothing is on air.
        platform::ManualClock early(at("07:00:00"));
        Replayer none(dir.path(), early);
        QVERIFY(none.pageText(334).isEmpty());
    }

    void faults_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("fault");
        QTest::newRow("missing page") << QStringList{"--missing-page", "307"} << "missing";
        QTest::newRow("stuck page") << QStringList{"--stuck-page", "303"} << "stuck";
        QTest::newRow("misaligned page") << QStringList{"--misaligned-page", "304"} << "misaligned";
        QTest::newRow("stalled clock") << QStringList{"--stall-clock", "10:30"} << "stall";
        QTest::newRow("wrong channel") << QStringList{"--wrong-channel"} << "channel";
    }
    void faults()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, fault);
        platform::ManualClock clock(at("11:00:10"));
        QString error;
        auto service = TeletextService::create(parseTeletextOptions(args), clock, &error);
        QVERIFY2(service, qPrintable(error));
        TeletextServer* server = service->server();
        // Built with 1, the seed the service must use by default for page 308 to compare equal
        // below.
        Simulator plain(clock, 1);
        auto served = [&](int page, const QString& item = QString()) {
            // value() throws if the server refuses, so a refusal cannot pass for an empty page.
            // That difference matters for the missing page, which is still a topic but has no
            // text.
            return QString::fromLatin1(server->request(server->topicOf(page), item).value());
        };
        if (fault == QLatin1String("missing")) {
            QVERIFY(server->hasTopic(QStringLiteral("C52_307")));
            QVERIFY(served(307).isEmpty());
            QCOMPARE(served(308), plain.pageText(308));
        } else if (fault == QLatin1String("stuck")) {
            // Six subpages are asked for and one comes back, marked " 1/1". The test of the
            // character after it rules out a longer number that starts with 1.
            const QString text = served(303, QStringLiteral("1,6"));
            QCOMPARE(text.size(), pagecut::subpageLength);
            const qsizetype m = text.indexOf(QStringLiteral(" 1/"));
            QVERIFY(m >= 0);
            QCOMPARE(text.at(m + 3), u'1');
            QVERIFY(!text.at(m + 4).isDigit());
        } else if (fault == QLatin1String("misaligned")) {
            // None of the filled lines on the damaged page may fit the columns, while page 305
            // shows that the fault stays on the page it was given for.
            for (const QString& l : pagecut::securityLines(served(304), 304, false))
                QVERIFY2(!pagecut::isAlignedDay(l) || pagecut::isBlank(l), qPrintable(l));
            for (const QString& l : pagecut::securityLines(served(305), 305, false))
                QVERIFY2(pagecut::isAlignedDay(l), qPrintable(l));
        } else if (fault == QLatin1String("stall")) {
            // The clock stands at 11:00:10, past the stall, so the page shows 10:30; only the time
            // is held, the date is still there.
            QCOMPARE(pageClockOf(served(334)), QStringLiteral(" 10:30"));
            QCOMPARE(pagecut::chars(served(334), 894, 898), QStringLiteral("12-03"));
            clock.setTime(QTime(10, 0));
        } else {
            const QString text = served(334);
            QVERIFY(!text.isEmpty());
            QVERIFY(!text.contains(QStringLiteral("TELEVIDEO")));
            // The field still has five characters, but no hyphen in the middle as in "12-03", so a
            // reader can tell that this is not the exchange's first page.
            const QString date = pagecut::chars(text, 894, 898);
            QCOMPARE(date.size(), 5);
            QVERIFY(date.at(2) != u'-');
        }
    }

    void stallStartsAtItsTime()
    {
        platform::ManualClock clock(at("10:20:00"));
        auto service = TeletextService::create(
            parseTeletextOptions({QStringLiteral("--stall-clock"), QStringLiteral("10:30")}),
            clock);
        QVERIFY(service);
        // Before the given time the page clock runs as usual. Afterwards it remains at 10:30 even
        // though 15 more minutes have gone by.
        QCOMPARE(pageClockOf(service->pages()->pageText(334)), QStringLiteral(" 10:20"));
        clock.setTime(QTime(10, 45));
        QCOMPARE(pageClockOf(service->pages()->pageText(334)), QStringLiteral(" 10:30"));
    }

    void quitAt()
    {
        platform::ManualClock clock(at("09:59:50"));
        auto service = TeletextService::create(
            parseTeletextOptions({QStringLiteral("--quit-at"), QStringLiteral("10:00:00")}), clock);
        QVERIFY(service);
        QSignalSpy quit(service.get(), &TeletextService::quitRequested);
        // Eight seconds lead to 09:59:58, the next five to 10:00:03 and the last five to 10:00:08.
        // The signal must come once in the middle stretch and not again, although the time remains
        // past the limit.
        runFor(clock, 8);
        QCOMPARE(quit.count(), 0);
        runFor(clock, 5);
        QCOMPARE(quit.count(), 1);
        runFor(clock, 5);
        QCOMPARE(quit.count(), 1);
    }

    void recordOption()
    {
        QTemporaryDir dir;
        platform::ManualClock clock(at("11:00:00"));
        auto service = TeletextService::create(
            parseTeletextOptions({QStringLiteral("--record"), dir.path(),
                                  QStringLiteral("--missing-page"), QStringLiteral("316")}),
            clock);
        QVERIFY(service && service->recorder());
        // What is recorded is what is served, faults included.
        QVERIFY(QDir(dir.path() + QStringLiteral("/334")).entryList(QDir::Files).size() == 1);
        const QStringList f316 = QDir(dir.path() + QStringLiteral("/316")).entryList(QDir::Files);
        // The missing page leaves a file of length 0, so a replay can tell that nothing was on
        // air. The count is checked first because first() on an empty list is undefined.
        QCOMPARE(f316.size(), 1);
        QCOMPARE(QFileInfo(dir.path() + QStringLiteral("/316/") + f316.first()).size(), 0);
    }

    void options_data()
    {
        // Rows say only whether parsing leaves an error text; the values are looked at in
        // optionValues. Refusals cover a switch without its value, values out of range, and
        // options that exclude or need one another.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("ok");
        QTest::newRow("nothing") << QStringList{} << true;
        QTest::newRow("full simulate")
            << QStringList{"--simulate", "--seed",  "9",        "--channel", "C40_", "--date",
                           "2024-03-12", "--clock", "08:00:00", "--speed",   "30",   "--verbose"}
            << true;
        QTest::newRow("replay and record")
            << QStringList{"--replay", "/tmp/a", "--record", "/tmp/b"} << true;
        QTest::newRow("all faults")
            << QStringList{"--missing-page",    "303",       "--stuck-page",  "315",
                           "--misaligned-page", "334",       "--stall-clock", "11:00",
                           "--wrong-channel",   "--quit-at", "18:00:00"}
            << true;
        QTest::newRow("seed not a number") << QStringList{"--seed", "x"} << false;
        QTest::newRow("seed missing") << QStringList{"--seed"} << false;
        QTest::newRow("bad date") << QStringList{"--date", "12-03-2024"} << false;
        QTest::newRow("bad clock") << QStringList{"--clock", "25:00:00"} << false;
        QTest::newRow("zero speed") << QStringList{"--speed", "0"} << false;
        QTest::newRow("page not served") << QStringList{"--missing-page", "311"} << false;
        QTest::newRow("unknown switch") << QStringList{"--fast"} << false;
        QTest::newRow("a word that is no option") << QStringList{"replay"} << false;
        // The channel is trimmed before it is judged, so a blank counts as empty.
        QTest::newRow("empty channel") << QStringList{"--channel", " "} << false;
        QTest::newRow("stream with a hexadecimal PID and record")
            << QStringList{"--ts", "-", "--pid", "0x240", "--record", "/tmp/b"} << true;
        QTest::newRow("stream without a file") << QStringList{"--ts"} << false;
        QTest::newRow("PID without a stream") << QStringList{"--pid", "576"} << false;
        QTest::newRow("PID of the program tables")
            << QStringList{"--ts", "-", "--pid", "0"} << false;
        QTest::newRow("PID of stuffing") << QStringList{"--ts", "-", "--pid", "8191"} << false;
        QTest::newRow("stream and replay")
            << QStringList{"--ts", "a.ts", "--replay", "/tmp/a"} << false;
    }
    void options()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, ok);
        const TeletextOptions o = parseTeletextOptions(args);
        QCOMPARE(o.error.isEmpty(), ok);
    }

    void optionValues()
    {
        const TeletextOptions o = parseTeletextOptions(
            {QStringLiteral("--replay"), QStringLiteral("/x"), QStringLiteral("--stuck-page"),
             QStringLiteral("305"), QStringLiteral("--channel"), QStringLiteral(" C40_ ")});
        // Simulation is the default and is switched off by naming another source, here a replay
        // folder and further down a stream.
        QVERIFY(!o.simulate);
        QCOMPARE(o.replayDir, QStringLiteral("/x"));
        QCOMPARE(o.channel, QStringLiteral("C40_"));
        QVERIFY(o.faults.stuckPages.contains(305));
        const TeletextOptions d = parseTeletextOptions({});
        QCOMPARE(d.channel, QStringLiteral("C52_"));
        QVERIFY(d.simulate);
        QCOMPARE(d.speed, 1.0);
        QCOMPARE(d.tsPid, -1);
        const TeletextOptions t =
            parseTeletextOptions({QStringLiteral("--ts"), QStringLiteral("/dev/dvb/adapter0/dvr0"),
                                  QStringLiteral("--pid"), QStringLiteral("0x240")});
        QVERIFY(!t.simulate);
        QCOMPARE(t.tsInput, QStringLiteral("/dev/dvb/adapter0/dvr0"));
        // The 0x prefix is understood: 0x240 is 576. Without the option the field is -1, as
        // checked above.
        QCOMPARE(t.tsPid, 0x240);
    }
};

// Gives the tests a QCoreApplication, which processEvents and the event loop need, and no GUI. The
// .moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestTeletext)
#include "test_teletext.moc"
