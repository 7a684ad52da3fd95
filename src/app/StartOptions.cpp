/*
 * Turns the command line into a StartOptions value and supplies the help text. One description of
 * the options feeds both the parser and the help. Parsing goes in stages: single values are read
 * until the first failure, then combinations of options are checked, then the data folder and
 * clock get their defaults. A failure is reported through the error field, so the caller has to
 * look at help and error before using the rest.
 */
#include "StartOptions.h"

#include <platform/WorkFolder.h>

#include <QDir>

namespace app {

QDate demoDate(const QDate& today)
{
    QDate d = today;
    // QDate counts Monday as 1 and Sunday as 7, so a Saturday moves two days and a Sunday one.
    // Only the weekday counts; a public holiday stays. An invalid date has weekday 0 and comes
    // back unchanged.
    while (d.dayOfWeek() > 5)
        d = d.addDays(1);
    return d;
}

namespace {

// kevro's options with their meaning; the clock's and the seed's are those every program reads.
void describeOptions(platform::CommandLine& line)
{
    // An option has to be declared here before parseStartOptions reads it by the same name; the
    // two spellings must stay equal.
    line.addValue(QStringLiteral("data-dir"), QStringLiteral("DIR"),
                  QStringLiteral("The folder of the program's files: the day's quotes, the"
                                 " settings, the portfolio, the history (default: the current"
                                 " folder; with --demo, a folder of the demo's own). It is made"
                                 " when missing; one that cannot be written is refused."));
    line.addSwitch(QStringLiteral("demo"),
                   QStringLiteral("Runs on a simulated market: the decoder and the spreadsheet"
                                  " stand-ins inside the program, the clock from 08:05 at speed"
                                  " 20 on today (on a weekend, the next Monday) unless --date,"
                                  " --clock or --speed say otherwise."));
    line.addSeedOption();
    line.addClockOptions(true, 10000);
    line.addValue(QStringLiteral("record"), QStringLiteral("DIR"),
                  QStringLiteral("With --demo: writes every page version the decoder serves"
                                 " into DIR, for kevro-teletext --replay DIR."));
    line.addSwitch(QStringLiteral("headless"),
                   QStringLiteral("Runs without a window: the messages go to standard output"
                                  " and every question is answered Si."));
    line.addSwitch(QStringLiteral("start"),
                   QStringLiteral("With --headless: starts the link at once, as a click on"
                                  " Start does."));
    line.addValue(QStringLiteral("until"), QStringLiteral("HH:MM:SS"),
                  QStringLiteral("With --headless: at this clock time stops the link and"
                                 " closes the program."));
    line.addValue(QStringLiteral("click"), QStringLiteral("NAME@HH:MM:SS"),
                  QStringLiteral("With --headless: clicks the control NAME (Label3, Command14,"
                                 " Picture1(3) ...) at this clock time, once the program is"
                                 " idle; may be given more than once."));
}

const QString programName = QStringLiteral("kevro");
const QString programDescription =
    QStringLiteral("Follows the Italian stock exchange from the teletext pages of a decoder\n"
                   "(kevro-teletext) on the session bus, or from a simulated market of its own.");

} // namespace

QString startHelp()
{
    platform::CommandLine line(programName, programDescription);
    describeOptions(line);
    return line.helpText();
}

const QStringList& clickableControls()
{
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const QStringList names = [] {
        QStringList n;
        for (const char* label :
             {"Label1", "Label2", "Label3", "Label4", "Label7", "Label8", "Label10", "Label11"})
            n << QString::fromLatin1(label);
        for (int i = 1; i <= 17; ++i)
            n << QStringLiteral("Command%1").arg(i);
        // The index is part of the name and runs from 0: Picture1(0) to Picture1(9).
        for (int i = 0; i < 10; ++i)
            n << QStringLiteral("Picture1(%1)").arg(i);
        return n;
    }();
    return names;
}

StartOptions parseStartOptions(const QStringList& args, const QDate& today, const QTime& now)
{
    StartOptions o;
    platform::CommandLine line(programName, programDescription);
    describeOptions(line);
    // Stops at the first failure, so the fields after it keep their defaults and the message tells
    // of that one problem.
    const auto read = [&] {
        if (!line.parse(args)) return false;
        if (!line.readText(QStringLiteral("data-dir"), QStringLiteral("a folder"), o.dataDir) ||
            !line.readSeed(o.seed) || !line.readClockStart(o) ||
            !line.readTime(QStringLiteral("until"), QStringLiteral("hh:mm:ss"),
                           QStringLiteral("HH:MM:SS"), o.until))
            return false;
        o.demo = line.isSet(QStringLiteral("demo"));
        o.headless = line.isSet(QStringLiteral("headless"));
        o.start = line.isSet(QStringLiteral("start"));
        o.recordDir = line.value(QStringLiteral("record"));
        for (const QString& v : line.values(QStringLiteral("click"))) {
            // Splits at the first @: "Label3@09:30:00" gives Label3 and 09:30:00. Without an @ the
            // time part is empty, hence invalid, and a second @ ends up in the time and spoils it
            // too.
            const TimedClick c{v.section(u'@', 0, 0),
                               QTime::fromString(v.section(u'@', 1), QStringLiteral("hh:mm:ss"))};
            if (!c.at.isValid()) return line.fail(QStringLiteral("--click needs NAME@HH:MM:SS"));
            // The comparison is exact, including case: "label3" is refused.
            if (!clickableControls().contains(c.control))
                return line.fail(QStringLiteral("--click: no control named ") + c.control);
            o.clicks.append(c);
        }
        return true;
    };
    if (!read()) o.error = line.error();
    // Taken even after a failed read, so a request for help can still be answered.
    o.help = line.helpAsked();
    const bool dataDirGiven = line.isSet(QStringLiteral("data-dir"));
    // The combination checks run only while error is empty, so they never replace an earlier
    // message.
    if (!o.recordDir.isEmpty() && !o.demo && o.error.isEmpty())
        o.error =
            QStringLiteral("--record needs --demo (kevro-teletext --record records a decoder)");
    if ((o.start || o.until.isValid() || !o.clicks.isEmpty()) && !o.headless && o.error.isEmpty())
        o.error = QStringLiteral("--start, --until and --click need --headless");
    // The demo keeps its files apart from the user's own, wherever it is started from.
    if (!dataDirGiven)
        o.dataDir = o.demo ? platform::WorkFolder::userDataFolder(QStringLiteral("demo"))
                           : QDir::currentPath();
    // Here fill supplies just what the user left out: --demo --speed 5 still starts at 08:05 on
    // the demo's day, but at speed 5. With neither --demo nor a clock option nothing is filled,
    // and the run uses a real clock.
    if (o.demo)
        o.fill(demoDate(today), QTime(8, 5), 20);
    else if (o.scaledClock())
        o.fill(today, now, 1);
    return o;
}

} // namespace app
