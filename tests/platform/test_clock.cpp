/*
 * Steps a ManualClock and lets an EventClock jump, so that hours and zone changes are tested
 * without waiting for real time. The data rows give a start in UTC and the local readings of the
 * seconds after it, which hold in one zone, so that zone is set before a row runs. The event clock
 * runs inside a real QEventLoop, where its own timers decide how far it moves.
 */
#include <platform/Clock.h>

#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <ctime>

using namespace platform;

namespace {

// The Z at the end of the texts makes the result a UTC time; without it Qt would read them as
// local time.
QDateTime utc(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

} // namespace

// The clock keeps the UTC offset between changes of the zone's rules; these cases cross a
// day and both daylight-saving changes of the zone the program is used in.
class TestClock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this ahead of the other cases. tzset makes the C library read the changed
    // variable.
    void initTestCase()
    {
        qputenv("TZ", "Europe/Rome");
        tzset();
    }

    void textsAroundDayAndOffsetChanges_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<QDate>>("dates");
        const QDate fri(2026, 12, 25);
        const QDate sat(2026, 12, 26);
        QTest::newRow("midnight, Friday to Saturday")
            << utc("2026-12-25T22:59:58Z")
            << QStringList{"23:59:58", "23:59:59", "00:00:00", "00:00:01"}
            << QList<QDate>{fri, fri, sat, sat};
        const QDate march(2026, 3, 29);
        QTest::newRow("summer time begins")
            << utc("2026-03-29T00:59:58Z")
            << QStringList{"01:59:58", "01:59:59", "03:00:00", "03:00:01"}
            << QList<QDate>{march, march, march, march};
        const QDate october(2026, 10, 25);
        // At 01:00:00Z the offset falls from two hours to one, so 02:00:00 follows 02:59:59
        // although the instants keep rising.
        QTest::newRow("summer time ends")
            << utc("2026-10-25T00:59:58Z")
            << QStringList{"02:59:58", "02:59:59", "02:00:00", "02:00:01"}
            << QList<QDate>{october, october, october, october};
    }
    void textsAroundDayAndOffsetChanges()
    {
        QFETCH(QDateTime, start);
        QFETCH(QStringList, texts);
        QFETCH(QList<QDate>, dates);
        ManualClock clock(start);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QString at = QStringLiteral("step %1").arg(i);
            QVERIFY2(clock.clockText() == texts.at(i), qPrintable(at + " " + clock.clockText()));
            QCOMPARE(clock.date(), dates.at(i));
            QCOMPARE(clock.time().toString(QStringLiteral("hh:mm:ss")), texts.at(i));
            // The seconds follow the time shown, not the time passed: at 03:00:00 in the March row
            // they are 10800, though 7200 seconds have gone by since midnight.
            QCOMPARE(clock.secondsSinceMidnight(), clock.time().msecsSinceStartOfDay() / 1000.0);
            QCOMPARE(clock.isWeekday(), dates.at(i).dayOfWeek() <= 5);
            // The date and time agree with what the C library makes of the same instant.
            const QDateTime now = clock.now();
            QCOMPARE(now.date(), clock.date());
            QCOMPARE(now.time(), clock.time());
            clock.advance(1.0);
        }
        // Set back to the start, the clock reads the old offset again.
        clock.setDateTime(start);
        QCOMPARE(clock.clockText(), texts.first());
        QCOMPARE(clock.date(), dates.first());
    }

    void eventClockJumpsToTheNextTimerWhenIdle()
    {
        EventClock clock(utc("2026-12-22T07:05:00Z"));
        std::unique_ptr<ClockTimer> often(clock.createTimer(nullptr));
        std::unique_ptr<ClockTimer> rarely(clock.createTimer(nullptr));
        QSignalSpy oftenTicks(often.get(), &ClockTimer::timeout);
        QList<double> rareTimes;
        QObject::connect(rarely.get(), &ClockTimer::timeout,
                         [&] { rareTimes.append(clock.elapsed()); });
        often->setInterval(1000);
        rarely->setInterval(22000);

        QEventLoop loop;
        // Slots run in the order they were connected, so the third time is already in the list
        // when this one counts.
        QObject::connect(rarely.get(), &ClockTimer::timeout, &loop, [&] {
            if (rareTimes.size() == 3) loop.quit();
        });
        loop.exec();

        QCOMPARE(rareTimes, (QList<double>{22.0, 44.0, 66.0}));
        // The tick due at 66 s, the same instant as the third rare one, is counted too.
        QCOMPARE(oftenTicks.size(), 66);
        QCOMPARE(clock.clockText(), QStringLiteral("08:06:06"));
    }

    void eventClockStandsStillWhileTheProgramWorks()
    {
        EventClock clock(utc("2026-12-22T07:05:00Z"));
        std::unique_ptr<ClockTimer> timer(clock.createTimer(nullptr));
        timer->setInterval(1000);
        // A single pass that does not wait for events must leave the time alone, even with a timer
        // running.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCOMPARE(clock.elapsed(), 0.0);
        // With no timer running there is nothing to jump to.
        timer->setInterval(0);
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
        QCOMPARE(clock.elapsed(), 0.0);
    }
};

QTEST_GUILESS_MAIN(TestClock)
#include "test_clock.moc"
