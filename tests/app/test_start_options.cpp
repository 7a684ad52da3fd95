/*
 * Checks how a command line becomes a StartOptions value, without opening a window. The current
 * day and time are passed in as arguments, so date-dependent defaults can be tested with fixed
 * values. Accepted command lines are checked for an empty error and then field by field, while
 * refused ones only have to yield some error text. Two tests run on data tables, which Qt Test
 * pairs with their test functions through the _data suffix.
 */
#include <app/StartOptions.h>

#include <QDir>
#include <QStandardPaths>
#include <QTest>

class TestStartOptions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void demoDefaults_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("day");
        // A weekday is kept as it is, while both weekend days move forward to the Monday: Saturday
        // 26 and Sunday 27 December 2026 each give the 28th.
        QTest::newRow("weekday") << QDate(2026, 12, 22) << QDate(2026, 12, 22);
        QTest::newRow("saturday") << QDate(2026, 12, 26) << QDate(2026, 12, 28);
        QTest::newRow("sunday") << QDate(2026, 12, 27) << QDate(2026, 12, 28);
    }
    void demoDefaults()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, day);
        // The time passed in is 14:00, yet the demo must start at 08:05: its clock does not follow
        // the time of day.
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
        // With no arguments the program stays on the real clock; giving a time and a speed is
        // enough for a scaled one, even without the demo.
        const app::StartOptions real =
            app::parseStartOptions({}, QDate(2026, 12, 22), QTime(14, 0));
        QVERIFY(!real.scaledClock());
        const app::StartOptions scaled =
            app::parseStartOptions({QStringLiteral("--clock"), QStringLiteral("09:00:00"),
                                    QStringLiteral("--speed"), QStringLiteral("5")},
                                   QDate(2026, 12, 22), QTime(14, 0));
        QVERIFY(scaled.error.isEmpty());
        QVERIFY(scaled.scaledClock());
        // No --date is given, so the day passed in is used unchanged.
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
        // The word max selects the event clock instead of a numeric speed, and scaledClock() must
        // still hold. The demo's start time is unaffected.
        QVERIFY(o.eventClock);
        QVERIFY(o.scaledClock());
        QCOMPARE(o.clock, QTime(8, 5));
    }

    void headlessRun()
    {
        // Switches without a value stand between options that take one, so a value read from the
        // wrong position would show up in the fields below.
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

    // Each row should break one rule only, so that its refusal can be traced to that rule. The
    // test does not compare the error text, so a row that is wrong in two ways would still pass if
    // one of the two checks were lost.
    void refusedArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown") << QStringList{QStringLiteral("--bogus")};
        QTest::newRow("missing value") << QStringList{QStringLiteral("--data-dir")};
        // Here the value is present but empty, unlike the row above, where the list ends after the
        // option.
        QTest::newRow("empty data folder")
            << QStringList{QStringLiteral("--data-dir"), QString()};
        QTest::newRow("a word that is no option") << QStringList{QStringLiteral("demo")};
        // The text has the right shape but is out of range: hour 25 here, month 13 in the next
        // row.
        QTest::newRow("bad clock")
            << QStringList{QStringLiteral("--clock"), QStringLiteral("25:00:00")};
        QTest::newRow("bad date") << QStringList{QStringLiteral("--date"),
                                                 QStringLiteral("2026-13-01")};
        // Zero is a number but no usable speed; the next row tries a word other than max.
        QTest::newRow("bad speed") << QStringList{QStringLiteral("--speed"), QStringLiteral("0")};
        QTest::newRow("speed word")
            << QStringList{QStringLiteral("--speed"), QStringLiteral("fast")};
        // The folder is given, so what is missing is the demo that a recording needs.
        QTest::newRow("record without demo")
            << QStringList{QStringLiteral("--record"), QStringLiteral("/tmp/r")};
        QTest::newRow("until without headless")
            << QStringList{QStringLiteral("--until"), QStringLiteral("10:00:00")};
        const QString headless = QStringLiteral("--headless");
        const QString click = QStringLiteral("--click");
        // This click is well formed; only --headless is absent. The click rows below include it,
        // so that they fail on the click itself.
        QTest::newRow("click without headless")
            << QStringList{click, QStringLiteral("Command14@18:10:00")};
        QTest::newRow("click on no control")
            << QStringList{headless, click, QStringLiteral("Command99@18:10:00")};
        // Being a known control is not enough: Text4 is refused, while timedClicks() shows
        // Command14, Label3 and an indexed Picture1 accepted.
        QTest::newRow("click on a control without a click")
            << QStringList{headless, click, QStringLiteral("Text4@18:10:00")};
        // A bare control name lacks the @ and time; the next row has both, but with an hour that
        // does not exist.
        QTest::newRow("click without time")
            << QStringList{headless, click, QStringLiteral("Label3")};
        QTest::newRow("click at no time")
            << QStringList{headless, click, QStringLiteral("Label3@25:00:00")};
        QTest::newRow("click without value") << QStringList{headless, click};
    }

    void timedClicks()
    {
        // The option may be repeated, and each occurrence adds one entry.
        const app::StartOptions o =
            app::parseStartOptions({QStringLiteral("--headless"), QStringLiteral("--click"),
                                    QStringLiteral("Command14@18:10:00"), QStringLiteral("--click"),
                                    QStringLiteral("Picture1(3)@09:30:00"),
                                    QStringLiteral("--click"), QStringLiteral("Label3@18:05:00")},
                                   QDate(2026, 12, 22), QTime(14, 0));
        QVERIFY2(o.error.isEmpty(), qPrintable(o.error));
        // The times are deliberately out of order: 18:10, 09:30, 18:05. The list must keep the
        // order of the command line, not sort by time, and the index in Picture1(3) stays part of
        // the name.
        QCOMPARE(o.clicks, QList<app::TimedClick>({{QStringLiteral("Command14"), QTime(18, 10)},
                                                   {QStringLiteral("Picture1(3)"), QTime(9, 30)},
                                                   {QStringLiteral("Label3"), QTime(18, 5)}}));
    }

    // The demo writes into a folder of its own, never into the folder it was started from.
    void dataFolders()
    {
        // Moves the standard locations to Qt's test folders for the rest of the process, so the
        // expected path is not the user's real data folder. It has to come before the first parse
        // that derives a folder.
        QStandardPaths::setTestModeEnabled(true);
        const QDate day(2026, 12, 22);
        const QTime now(14, 0);
        const app::StartOptions demo = app::parseStartOptions({QStringLiteral("--demo")}, day, now);
        QVERIFY(demo.dataDir.endsWith(QStringLiteral("/kevro/demo")));
        QVERIFY(demo.dataDir.startsWith(
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
        // A folder given explicitly wins over the demo's own, even though --demo comes later on
        // the command line.
        const app::StartOptions given = app::parseStartOptions(
            {QStringLiteral("--data-dir"), QStringLiteral("/tmp/x"), QStringLiteral("--demo")}, day,
            now);
        QCOMPARE(given.dataDir, QStringLiteral("/tmp/x"));
        // With neither option the program works in the folder it was started from.
        QCOMPARE(app::parseStartOptions({}, day, now).dataDir, QDir::currentPath());
    }
    void refusedArguments()
    {
        QFETCH(QStringList, arguments);
        // The day and time are valid, so the error can only come from the arguments of the row.
        QVERIFY(
            !app::parseStartOptions(arguments, QDate(2026, 12, 22), QTime(14, 0)).error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStartOptions)
#include "test_start_options.moc"
