/*
 * Turns a program's arguments into checked values and into the clock it runs on. A program first
 * adds its options, then calls parse(), then the typed readers; a step that refuses its input
 * records the reason through fail() and returns false. The clock options end up in a ClockStart,
 * whose createClock() picks the kind of clock. A separate helper tests whether a folder can be
 * written to.
 */
#include "CommandLine.h"

#include "Clock.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cmath>

namespace platform {

// Once a valid day is filled in, given() holds, so createClock() then makes a scaled clock even
// when the user gave no option.
void ClockStart::fill(const QDate& day, const QTime& time, double defaultSpeed)
{
    if (!date.isValid()) date = day;
    if (!clock.isValid()) clock = time;
    // An event clock has no use for a speed, so its 0 is left alone.
    if (speed <= 0 && !eventClock) speed = defaultSpeed;
}

std::unique_ptr<Clock> ClockStart::createClock() const
{
    // Tested first because given() is true for an event clock as well.
    if (eventClock) return std::make_unique<EventClock>(QDateTime(date, clock));
    if (given()) return std::make_unique<ScaledClock>(QDateTime(date, clock), speed);
    return std::make_unique<RealClock>();
}

CommandLine::CommandLine(QString program, const QString& description) : name(std::move(program))
{
    parser.setApplicationDescription(description);
    // Added as an ordinary option: parse() does not print or exit, so the caller has to ask
    // helpAsked() and show helpText() itself.
    parser.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Shows every option with its meaning.")));
}

void CommandLine::addSwitch(const QString& option, const QString& description)
{
    parser.addOption(QCommandLineOption(option, description));
}

void CommandLine::addValue(const QString& option, const QString& valueName,
                           const QString& description)
{
    // The value name is what makes Qt demand a value after the option; addSwitch() leaves it out.
    parser.addOption(QCommandLineOption(option, description, valueName));
}

void CommandLine::addClockOptions(bool maxAllowed, double fastestSpeed)
{
    // These three fields are kept for readClockStart(), which applies the same limits that the
    // help text states.
    eventClockAllowed = maxAllowed;
    fastest = fastestSpeed;
    speedOption = true;
    addStartOptions();
    QString speed = QStringLiteral("How many times faster than real time the clock runs");
    if (std::isfinite(fastest)) speed += QStringLiteral(", up to %1").arg(fastest);
    speed += QStringLiteral(" (default: 1).");
    if (eventClockAllowed)
        speed += QStringLiteral(" max: as fast as the work allows, the clock jumping to the next"
                                " timer whenever the program waits; the same seed then gives the"
                                " same files.");
    addValue(QStringLiteral("speed"),
             eventClockAllowed ? QStringLiteral("X|max") : QStringLiteral("X"), speed);
}

void CommandLine::addStartOptions(const QString& clockDefault)
{
    addValue(QStringLiteral("date"), QStringLiteral("YYYY-MM-DD"),
             QStringLiteral("The day the clock starts on (default: today)."));
    addValue(
        QStringLiteral("clock"), QStringLiteral("HH:MM:SS"),
        QStringLiteral("The time of day the clock starts at (default: %1).").arg(clockDefault));
}

void CommandLine::addArgument(const QString& argName, const QString& description, bool required)
{
    // There is a single slot for the name, so a program can declare one such word only.
    argumentName = argName;
    argumentRequired = required;
    parser.addPositionalArgument(argName, description);
}

void CommandLine::addSeedOption()
{
    addValue(QStringLiteral("seed"), QStringLiteral("N"),
             QStringLiteral("The seed of the simulated market: the same seed gives the same"
                            " securities and the same day (default: 1)."));
}

bool CommandLine::parse(const QStringList& arguments)
{
    why.clear();
    word.clear();
    // Qt takes the first entry for the program's name and skips it, so one is put in front;
    // without it the first real argument would be lost.
    if (!parser.parse(QStringList{name} + arguments)) return fail(parser.errorText());
    const QStringList words = parser.positionalArguments();
    const qsizetype taken = argumentName.isEmpty() ? 0 : 1;
    // With an argument declared, "a b" gives two words against one taken, and the message names
    // words.at(1), "b". With none declared, the first word is already refused.
    if (words.size() > taken)
        return fail(QStringLiteral("Unexpected argument '%1'.").arg(words.at(taken)));
    if (!words.isEmpty()) word = words.first();
    // Asking for help excuses the missing word, so that --help works alone. An empty word counts
    // as missing.
    if (argumentRequired && word.isEmpty() && !helpAsked())
        return fail(QStringLiteral("%1 is missing.").arg(argumentName));
    return true;
}

// Stops at the first value that does not read, and by then parts of `into` may have been
// overwritten, so a caller should not use it after false.
bool CommandLine::readClockStart(ClockStart& into)
{
    if (isSet(QStringLiteral("date"))) {
        into.date = QDate::fromString(value(QStringLiteral("date")), QStringLiteral("yyyy-MM-dd"));
        if (!into.date.isValid()) return fail(QStringLiteral("--date needs YYYY-MM-DD"));
    }
    if (!readTime(QStringLiteral("clock"), QStringLiteral("hh:mm:ss"), QStringLiteral("HH:MM:SS"),
                  into.clock))
        return false;
    // Programs that called only addStartOptions() have no --speed, and Qt warns when asked about
    // an option it does not know.
    if (speedOption && isSet(QStringLiteral("speed"))) {
        const QString v = value(QStringLiteral("speed"));
        // Where "max" is not allowed it falls through to the number check and is refused there.
        into.eventClock = eventClockAllowed && v == QStringLiteral("max");
        into.speed = 0.0;
        if (!into.eventClock) {
            bool ok = false;
            into.speed = v.toDouble(&ok);
            if (!ok || !(into.speed > 0) || into.speed > fastest) {
                const QString range = std::isfinite(fastest)
                                          ? QStringLiteral("between 0 and %1").arg(fastest)
                                          : QStringLiteral("above 0");
                return fail(
                    QStringLiteral("--speed needs %1a number %2")
                        .arg(eventClockAllowed ? QStringLiteral("max or ") : QString(), range));
            }
        }
    }
    return true;
}

bool CommandLine::readSeed(quint64& into)
{
    if (!isSet(QStringLiteral("seed"))) return true;
    bool ok = false;
    const quint64 seed = value(QStringLiteral("seed")).toULongLong(&ok);
    if (!ok) return fail(QStringLiteral("--seed needs a whole number"));
    // Stored only after the check, so a bad seed leaves the caller's default in place.
    into = seed;
    return true;
}

// `format` is Qt's pattern for reading, `form` the wording shown to the user. A failed read leaves
// `into` invalid: "25:00:00" for --clock gives "--clock needs HH:MM:SS".
bool CommandLine::readTime(const QString& option, const QString& format, const QString& form,
                           QTime& into)
{
    if (!isSet(option)) return true;
    into = QTime::fromString(value(option), format);
    if (!into.isValid()) return fail(QStringLiteral("--%1 needs %2").arg(option, form));
    return true;
}

bool CommandLine::readText(const QString& option, const QString& what, QString& into)
{
    if (!isSet(option)) return true;
    into = value(option);
    if (into.isEmpty()) return fail(QStringLiteral("--%1 needs %2").arg(option, what));
    return true;
}

bool CommandLine::fail(const QString& reason)
{
    // The first reason wins, so a later failure does not hide the original one; parse() clears it
    // for a new round.
    if (why.isEmpty()) why = reason;
    return false;
}

QString CommandLine::helpText() const
{
    // Qt names the program by the running executable's path; the usage line names it plainly.
    QString text = parser.helpText();
    const qsizetype end = text.indexOf(u'\n');
    QString usage = QStringLiteral("Usage: %1 [options]").arg(name);
    if (!argumentName.isEmpty()) usage += u' ' + argumentName;
    // Everything from the first line break on is Qt's own text, and the break itself is kept to
    // end the new usage line.
    return usage + text.mid(end);
}

QString CommandLine::refusal(const QString& program, const QString& why)
{
    // Both texts go in with one arg() call: in chained calls, a "%1" typed by the user and quoted
    // in `why` could be replaced as well.
    return QStringLiteral("%1: %2\nEvery option with its meaning: %1 --help\n").arg(program, why);
}

QString prepareWritableFolder(const QString& path)
{
    if (path.isEmpty()) return QStringLiteral("no folder was named");
    const QFileInfo info(path);
    if (info.exists() && !info.isDir()) return QStringLiteral("it is a file, not a folder");
    // Creates missing parents too and succeeds when the folder is already there.
    if (!QDir().mkpath(path)) return QStringLiteral("it cannot be created");
    // Permissions alone do not tell (a read-only mount, an ACL): a file must really be made.
    QTemporaryFile probe(QDir(path).filePath(QStringLiteral(".kevro-write-check-XXXXXX")));
    // Opening creates the file under a unique name, so nothing existing is overwritten, and the
    // destructor removes it on return.
    if (!probe.open())
        return QStringLiteral("no file can be written in it (%1)").arg(probe.errorString());
    return {};
}

} // namespace platform
