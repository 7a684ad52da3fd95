#include <app/StartOptions.h>

#include <QTest>

class TestStartOptions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void demoDefaults_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("day");
        QTest::newRow("weekday") << QDate(2026, 12, 22) << QDate(2026, 12, 22);
        QTest::newRow("saturday") << QDate(2026, 12, 26) << QDate(2026, 12, 28);
        QTest::newRow("sunday") << QDate(2026, 12, 27) << QDate(2026, 12, 28);
    }
    void demoDefaults()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, day);
        const app::StartOptions o =
            app::parseStartOptions({QStringLiteral("--demo")}, today, QTime(14, 0));
        QVERIFY(o.error.isEmpty());
        QVERIFY(o.scaledClock());
        QCOMPARE(o.date, day);
        QCOMPARE(o.clock, QTime(8, 5));
        QCOMPARE(o.speed, 20.0);
    }

    void clockOptionsWithoutDemo()
    {
        const app::StartOptions real =
            app::parseStartOptions({}, QDate(2026, 12, 22), QTime(14, 0));
        QVERIFY(!real.scaledClock());
        const app::StartOptions scaled =
            app::parseStartOptions({QStringLiteral("--clock"), QStringLiteral("09:00:00"),
                                    QStringLiteral("--speed"), QStringLiteral("5")},
                                   QDate(2026, 12, 22), QTime(14, 0));
        QVERIFY(scaled.error.isEmpty());
        QVERIFY(scaled.scaledClock());
        QCOMPARE(scaled.date, QDate(2026, 12, 22));
        QCOMPARE(scaled.clock, QTime(9, 0));
        QCOMPARE(scaled.speed, 5.0);
    }

    void maxSpeedRunsOnTheEventClock()
    {
        const app::StartOptions o = app::parseStartOptions(
            {QStringLiteral("--demo"), QStringLiteral("--speed"), QStringLiteral("max")},
            QDate(2026, 12, 22), QTime(14, 0));
        QVERIFY(o.error.isEmpty());
        QVERIFY(o.eventClock);
        QVERIFY(o.scaledClock());
        QCOMPARE(o.clock, QTime(8, 5));
    }

    void headlessRun()
    {
        const app::StartOptions o = app::parseStartOptions(
            {QStringLiteral("--headless"), QStringLiteral("--demo"), QStringLiteral("--start"),
             QStringLiteral("--until"), QStringLiteral("18:15:00"), QStringLiteral("--data-dir"),
             QStringLiteral("/tmp/x"), QStringLiteral("--seed"), QStringLiteral("7")},
            QDate(2026, 12, 22), QTime(14, 0));
        QVERIFY(o.error.isEmpty());
        QVERIFY(o.headless && o.start && o.demo);
        QCOMPARE(o.until, QTime(18, 15));
        QCOMPARE(o.dataDir, QStringLiteral("/tmp/x"));
        QCOMPARE(o.seed, quint64(7));
    }

    void refusedArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown") << QStringList{QStringLiteral("--bogus")};
        QTest::newRow("missing value") << QStringList{QStringLiteral("--data-dir")};
        QTest::newRow("bad clock")
            << QStringList{QStringLiteral("--clock"), QStringLiteral("25:00:00")};
        QTest::newRow("bad date") << QStringList{QStringLiteral("--date"),
                                                 QStringLiteral("2026-13-01")};
        QTest::newRow("bad speed") << QStringList{QStringLiteral("--speed"), QStringLiteral("0")};
        QTest::newRow("speed word")
            << QStringList{QStringLiteral("--speed"), QStringLiteral("fast")};
        QTest::newRow("record without demo")
            << QStringList{QStringLiteral("--record"), QStringLiteral("/tmp/r")};
        QTest::newRow("until without headless")
            << QStringList{QStringLiteral("--until"), QStringLiteral("10:00:00")};
    }
    void refusedArguments()
    {
        QFETCH(QStringList, arguments);
        QVERIFY(
            !app::parseStartOptions(arguments, QDate(2026, 12, 22), QTime(14, 0)).error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStartOptions)
#include "test_start_options.moc"
