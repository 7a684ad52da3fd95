/*
 * Feeds argument lists to a CommandLine and compares what the read methods, the error text and the
 * help text give back. Reading takes two stages: parse splits the words into options, values and
 * an argument, then a read method turns a value into a date, time, speed or seed, and either stage
 * can fail and leave an error. The values end in a ClockStart, whose choice of clock is tested on
 * its own, without a command line. The last cases try prepareWritableFolder on folders made in a
 * temporary directory.
 */
#include <platform/Clock.h>
#include <platform/CommandLine.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using platform::ClockStart;
using platform::CommandLine;

namespace {

// As the fastest speed this lifts the upper limit, since no finite number exceeds it.
const double noLimit = std::numeric_limits<double>::infinity();

// A program with the shared clock and seed options and one of its own.
struct Line {
    CommandLine line{QStringLiteral("prog"), QStringLiteral("Does a thing.")};
    // The arguments decide whether --speed takes max and which number is the highest it takes. The
    // defaults allow max and speeds up to 10000.
    explicit Line(bool eventClock = true, double fastest = 10000)
    {
        line.addSeedOption();
        line.addClockOptions(eventClock, fastest);
        line.addValue(QStringLiteral("until"), QStringLiteral("HH:MM:SS"),
                      QStringLiteral("Ends at this time."));
        line.addSwitch(QStringLiteral("quiet"), QStringLiteral("Prints nothing."));
    }
};

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A row holds the words, the two settings of the clock options, whether reading succeeds, and
    // the four values expected in the ClockStart. Where reading fails, the expected values are
    // fillers that are not compared. An option that is not given leaves a null date or time, a
    // speed of 0 and no event clock.
    void clockOptions_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("eventClockAllowed");
        QTest::addColumn<double>("fastest");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("clock");
        QTest::addColumn<double>("speed");
        QTest::addColumn<bool>("eventClock");
        const QDate day(2026, 12, 22);
        const QTime nine(9, 0);
        QTest::newRow("none given")
            << QStringList{} << true << 10000.0 << true << QDate() << QTime() << 0.0 << false;
        QTest::newRow("all three")
            << QStringList{"--date", "2026-12-22", "--clock", "09:00:00", "--speed", "5"} << true
            << 10000.0 << true << day << nine << 5.0 << false;
        QTest::newRow("values after equals signs")
            << QStringList{"--date=2026-12-22", "--clock=09:00:00", "--speed=2.5"} << true
            << 10000.0 << true << day << nine << 2.5 << false;
        QTest::newRow("the last value counts")
            << QStringList{"--speed", "5", "--speed", "7"} << true << 10000.0 << true << QDate()
            << QTime() << 7.0 << false;
        // The word max sets the event clock and leaves the speed at 0, so the two fields together
        // tell it from a start without --speed.
        QTest::newRow("max where allowed") << QStringList{"--speed", "max"} << true << 10000.0
                                           << true << QDate() << QTime() << 0.0 << true;
        QTest::newRow("max where not allowed") << QStringList{"--speed", "max"} << false << noLimit
                                               << false << QDate() << QTime() << 0.0 << false;
        // The upper limit itself is accepted and 10001 is refused. At the other end 0 is refused,
        // so the range is open below and closed above.
        QTest::newRow("the fastest allowed") << QStringList{"--speed", "10000"} << true << 10000.0
                                             << true << QDate() << QTime() << 10000.0 << false;
        QTest::newRow("faster than allowed") << QStringList{"--speed", "10001"} << true << 10000.0
                                             << false << QDate() << QTime() << 0.0 << false;
        QTest::newRow("no upper limit") << QStringList{"--speed", "50000"} << false << noLimit
                                        << true << QDate() << QTime() << 50000.0 << false;
        QTest::newRow("zero speed") << QStringList{"--speed", "0"} << true << 10000.0 << false
                                    << QDate() << QTime() << 0.0 << false;
        QTest::newRow("negative speed") << QStringList{"--speed", "-3"} << false << noLimit << false
                                        << QDate() << QTime() << 0.0 << false;
        QTest::newRow("speed as a word") << QStringList{"--speed", "fast"} << true << 10000.0
                                         << false << QDate() << QTime() << 0.0 << false;
        QTest::newRow("day out of range") << QStringList{"--date", "2026-13-01"} << true << 10000.0
                                          << false << QDate() << QTime() << 0.0 << false;
        QTest::newRow("day in another order")
            << QStringList{"--date", "22-12-2026"} << true << 10000.0 << false << QDate() << QTime()
            << 0.0 << false;
        QTest::newRow("hour out of range") << QStringList{"--clock", "25:00:00"} << true << 10000.0
                                           << false << QDate() << QTime() << 0.0 << false;
        // The seconds are required; 09:00 is not filled up to 09:00:00.
        QTest::newRow("time without seconds") << QStringList{"--clock", "09:00"} << true << 10000.0
                                              << false << QDate() << QTime() << 0.0 << false;
        QTest::newRow("value missing") << QStringList{"--date"} << true << 10000.0 << false
                                       << QDate() << QTime() << 0.0 << false;
        QTest::newRow("unknown option") << QStringList{"--fast"} << true << 10000.0 << false
                                        << QDate() << QTime() << 0.0 << false;
        // The switch --quiet takes no value, so "today" is left over as a word, and this command
        // line has declared no argument to hold it.
        QTest::newRow("a word that is no option")
            << QStringList{"--quiet", "today"} << true << 10000.0 << false << QDate() << QTime()
            << 0.0 << false;
    }
    void clockOptions()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, eventClockAllowed);
        QFETCH(double, fastest);
        QFETCH(bool, ok);
        Line l(eventClockAllowed, fastest);
        ClockStart start;
        // Some rows fail in parse and others in readClockStart. The && keeps the second from
        // running on a line that did not parse, and the test asks for the same outcome from both.
        const bool read = l.line.parse(args) && l.line.readClockStart(start);
        QCOMPARE(read, ok);
        // Success and an empty error must go together, in both directions.
        QCOMPARE(l.line.error().isEmpty(), ok);
        if (!ok) return;
        QTEST(start.date, "date");
        QTEST(start.clock, "clock");
        QTEST(start.speed, "speed");
        QTEST(start.eventClock, "eventClock");
    }

    // A value that does not read names its option and the form it needs.
    void refusalsSayWhatIsNeeded_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        QTest::newRow("date") << QStringList{"--date", "x"}
                              << QStringLiteral("--date needs YYYY-MM-DD");
        QTest::newRow("clock") << QStringList{"--clock", "x"}
                               << QStringLiteral("--clock needs HH:MM:SS");
        QTest::newRow("speed") << QStringList{"--speed", "x"}
                               << QStringLiteral("--speed needs max or a number between 0 and "
                                                 "10000");
        QTest::newRow("seed") << QStringList{"--seed", "x"}
                              << QStringLiteral("--seed needs a whole number");
        QTest::newRow("a time of the program")
            << QStringList{"--until", "x"} << QStringLiteral("--until needs HH:MM:SS");
        // The order of the read calls decides which error is reported, not the order of the words:
        // --until comes first on the line, but the test reads the clock start first.
        QTest::newRow("the first of two") << QStringList{"--until", "x", "--date", "x"}
                                          << QStringLiteral("--date needs YYYY-MM-DD");
    }
    void refusalsSayWhatIsNeeded()
    {
        QFETCH(QStringList, args);
        Line l;
        ClockStart start;
        quint64 seed = 0;
        QTime until;
        // Parsing succeeds with x as a value, because the form of a value is checked when it is
        // read.
        QVERIFY(l.line.parse(args));
        // The && chain stops at the first read that fails, so error() still holds that one's text.
        // In the seed row readClockStart succeeds with nothing given, readSeed fails and readTime
        // is not called.
        QVERIFY(!(l.line.readClockStart(start) && l.line.readSeed(seed) &&
                  l.line.readTime(QStringLiteral("until"), QStringLiteral("hh:mm:ss"),
                                  QStringLiteral("HH:MM:SS"), until)));
        QTEST(l.line.error(), "error");
        // The refusal puts the program's name before the error and adds a line pointing to --help.
        // It is static, so it needs no parsed command line.
        QCOMPARE(CommandLine::refusal(QStringLiteral("prog"), l.line.error()),
                 QStringLiteral("prog: %1\nEvery option with its meaning: prog --help\n")
                     .arg(l.line.error()));
    }

    // A program that writes one file takes its name as the one word that is no option.
    void oneArgument_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("required");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("error");
        QTest::newRow("the word") << QStringList{"--quiet", "out.ts"} << true << true
                                  << QStringLiteral("out.ts") << QString();
        // The 3 belongs to --seed and so does not count as a second word.
        QTest::newRow("the word first") << QStringList{"out.ts", "--seed", "3"} << true << true
                                        << QStringLiteral("out.ts") << QString();
        // The error names the word that was too many, not the first one, which had its place.
        QTest::newRow("a second word")
            << QStringList{"out.ts", "more.ts"} << true << false << QString()
            << QStringLiteral("Unexpected argument 'more.ts'.");
        QTest::newRow("missing") << QStringList{"--quiet"} << true << false << QString()
                                 << QStringLiteral("OUTPUT is missing.");
        QTest::newRow("missing where optional")
            << QStringList{"--quiet"} << false << true << QString() << QString();
        // Asking for help lifts the need for the argument; otherwise a user could not get help
        // without naming a file.
        QTest::newRow("help needs no word")
            << QStringList{"--help"} << true << true << QString() << QString();
    }
    void oneArgument()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, required);
        Line l;
        l.line.addArgument(QStringLiteral("OUTPUT"), QStringLiteral("The file."), required);
        QTEST(l.line.parse(args), "ok");
        QTEST(l.line.error(), "error");
        // The argument is compared where parsing succeeded. In the optional row nothing was given
        // and it must be empty.
        if (l.line.error().isEmpty()) QTEST(l.line.argument(), "argument");
        // The usage line names the argument whether or not it is required, and whether or not
        // parsing succeeded.
        QVERIFY(l.line.helpText().startsWith(QStringLiteral("Usage: prog [options] OUTPUT\n")));
    }

    // A program that sets its own time takes --date and --clock but no --speed.
    void startOptionsAlone()
    {
        CommandLine line{QStringLiteral("prog"), QStringLiteral("Makes a thing.")};
        line.addStartOptions();
        ClockStart start;
        QVERIFY(
            line.parse({QStringLiteral("--date=2024-03-13"), QStringLiteral("--clock=10:05:00")}));
        QVERIFY(line.readClockStart(start));
        QCOMPARE(start.date, QDate(2024, 3, 13));
        QCOMPARE(start.clock, QTime(10, 5));
        QCOMPARE(start.speed, 0.0);
        // The same object is parsed a second time. Here --speed is an unknown option, so parse
        // itself fails and no read method is needed to find out.
        QVERIFY(!line.parse({QStringLiteral("--speed"), QStringLiteral("2")}));
        QVERIFY(!line.helpText().contains(QStringLiteral("--speed")));
    }

    void valuesAndSwitches()
    {
        Line l;
        QVERIFY(l.line.parse({QStringLiteral("--seed"), QStringLiteral("7"),
                              QStringLiteral("--quiet"), QStringLiteral("-h")}));
        // Starts at a number other than the expected 7, so the comparison shows that readSeed
        // wrote it.
        quint64 seed = 1;
        QVERIFY(l.line.readSeed(seed));
        QCOMPARE(seed, quint64(7));
        QVERIFY(l.line.isSet(QStringLiteral("quiet")));
        QVERIFY(l.line.helpAsked());
        Line none;
        QVERIFY(none.line.parse({}));
        QVERIFY(!none.line.helpAsked());
        // Without --seed the read still succeeds, so a caller can put its default in the variable
        // beforehand.
        QVERIFY(none.line.readSeed(seed));
        QCOMPARE(seed, quint64(7)); // left as it was
    }

    // Every option shows with its value's form and its meaning, under a usage line that
    // names the program plainly.
    void helpListsEveryOption()
    {
        Line l(true, 10000);
        const QString help = l.line.helpText();
        QVERIFY2(help.startsWith(QStringLiteral("Usage: prog [options]\nDoes a thing.\n")),
                 qPrintable(help));
        QVERIFY(help.endsWith(u'\n'));
        const QStringList lines = help.split(u'\n');
        for (const QString& option :
             {QStringLiteral("-h, --help "), QStringLiteral("--seed <N> "),
              QStringLiteral("--date <YYYY-MM-DD> "), QStringLiteral("--clock <HH:MM:SS> "),
              QStringLiteral("--speed <X|max> "), QStringLiteral("--until <HH:MM:SS> "),
              QStringLiteral("--quiet ")}) {
            // The blank after the option keeps its name and value form whole: a line with a longer
            // form in that place would not match.
            const auto line = std::find_if(lines.begin(), lines.end(), [&](const QString& s) {
                return s.trimmed().startsWith(option.trimmed() + u' ');
            });
            QVERIFY2(line != lines.end(), qPrintable(option));
            // Looks at what stands after the option on the same line and wants more than five
            // characters there, so a meaning that began on the next line would fail.
            QVERIFY2(line->mid(line->indexOf(option) + option.size()).trimmed().size() > 5,
                     qPrintable(*line)); // a meaning follows the option
        }
        // Simplifying turns line breaks and runs of blanks into single blanks, so the words are
        // found even where the help wraps between them.
        QVERIFY(help.simplified().contains(QStringLiteral("up to 10000")));
        // With the event clock not allowed, the word max must not turn up anywhere in the help.
        QVERIFY(!Line(false, noLimit).line.helpText().contains(QStringLiteral("max")));
    }

    void clocksOfTheStart()
    {
        ClockStart none;
        QVERIFY(!none.given());
        // With nothing given the program runs on the real clock.
        QVERIFY(dynamic_cast<platform::RealClock*>(none.createClock().get()));

        ClockStart scaled;
        scaled.clock = QTime(9, 30);
        QVERIFY(scaled.given());
        // Fills in what was not given. The clock was set to 09:30 above and stays, while the null
        // date and the speed of 0 take the values passed here.
        scaled.fill(QDate(2026, 12, 22), QTime(14, 0), 20);
        QCOMPARE(scaled.date, QDate(2026, 12, 22));
        QCOMPARE(scaled.clock, QTime(9, 30)); // given, so kept
        QCOMPARE(scaled.speed, 20.0);
        const auto clock = scaled.createClock();
        const auto* s = dynamic_cast<platform::ScaledClock*>(clock.get());
        QVERIFY(s);
        QCOMPARE(s->speed(), 20.0);
        QCOMPARE(clock->date(), QDate(2026, 12, 22));
        // The clock is already running at 20 times real speed, so an exact comparison would fail.
        // The 15 minutes allowed here are 45 real seconds.
        QVERIFY(clock->time() >= QTime(9, 30) && clock->time() < QTime(9, 45));

        ClockStart max;
        max.eventClock = true;
        max.fill(QDate(2026, 12, 22), QTime(8, 5), 20);
        QCOMPARE(max.speed, 0.0); // the event clock has no speed
        const auto event = max.createClock();
        QVERIFY(dynamic_cast<platform::EventClock*>(event.get()));
        // No event loop has run, so the event clock still stands at its start and can be compared
        // exactly.
        QCOMPARE(event->now(), QDateTime(QDate(2026, 12, 22), QTime(8, 5)));
    }

    void writableFolders_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("why");
        QTest::newRow("there already") << QStringLiteral("") << QString();
        QTest::newRow("made when missing") << QStringLiteral("new/deeper") << QString();
        QTest::newRow("a file in the way")
            << QStringLiteral("file") << QStringLiteral("it is a file, not a folder");
        QTest::newRow("beneath a file")
            << QStringLiteral("file/sub") << QStringLiteral("it cannot be created");
        // Not even root makes files there.
        QTest::newRow("not writable")
            << QStringLiteral("/proc") << QStringLiteral("no file can be written in it");
    }
    void writableFolders()
    {
        QFETCH(QString, path);
        QFETCH(QString, why);
        QTemporaryDir temp;
        // Made for all rows: it stands in the way in two of them, and it is the one entry expected
        // in the folder that is there already.
        QFile file(temp.filePath(QStringLiteral("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // An absolute path such as /proc is used as it is; the others are taken inside the
        // temporary directory.
        const QString folder = path.startsWith(u'/') ? path : QDir(temp.path()).filePath(path);
        const QString reason = platform::prepareWritableFolder(folder);
        // Compares the beginning alone, so the reason may go on after the expected words.
        QVERIFY2(reason.startsWith(why), qPrintable(reason));
        if (!why.isEmpty()) return;
        // Hidden entries are listed below as well, so a leftover test file with a leading dot
        // would show.
        QVERIFY(QFileInfo(folder).isDir());
        // The check leaves nothing behind.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 path.isEmpty() ? QStringList{QStringLiteral("file")} : QStringList{});
        // A null path must come back with a reason too.
        QVERIFY(!platform::prepareWritableFolder(QString()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
