#pragma once

#include <QCommandLineParser>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <limits>
#include <memory>

namespace platform {

class Clock;

// Where a run's clock starts and how fast it runs, as --date, --clock and --speed give it.
struct ClockStart {
    QDate date;              // --date YYYY-MM-DD (invalid: not given)
    QTime clock;             // --clock HH:MM:SS (invalid: not given)
    double speed = 0.0;      // --speed X (0: not given)
    bool eventClock = false; // --speed max: time jumps to the next timer while idle

    bool given() const { return date.isValid() || clock.isValid() || speed > 0 || eventClock; }
    // Puts `day`, `time` and `defaultSpeed` where nothing was given.
    void fill(const QDate& day, const QTime& time, double defaultSpeed);
    // The clock of --speed max, a scaled clock when a start or a speed was given (filled
    // first), otherwise the computer's own.
    std::unique_ptr<Clock> createClock() const;
};

// The command line of one of the programs: Qt's parser with the options the programs share,
// read the same way by each, and a help text that gives every option with its meaning.
class CommandLine {
public:
    // `program` names it in the usage line; `description` follows that line in the help.
    CommandLine(QString program, const QString& description);

    void addSwitch(const QString& name, const QString& description);
    void addValue(const QString& name, const QString& valueName, const QString& description);
    // --date, --clock and --speed; `eventClockAllowed` lets --speed be "max".
    void addClockOptions(bool eventClockAllowed,
                         double fastest = std::numeric_limits<double>::infinity());
    // --date and --clock alone, for a program that makes its time rather than runs it;
    // `clockDefault` says what a missing --clock means.
    void addStartOptions(const QString& clockDefault = QStringLiteral("now"));
    // One word that is no option, such as the file to write; without this every such word is
    // refused. parse() refuses a second one, and a missing one when `required`.
    void addArgument(const QString& name, const QString& description, bool required);
    QString argument() const { return word; }
    // --seed N, the simulated market's seed.
    void addSeedOption();

    // Reads the arguments after the program name. False when an option is unknown or lacks
    // its value, or when a word is not an option; error() says which.
    bool parse(const QStringList& arguments);
    bool helpAsked() const { return parser.isSet(QStringLiteral("help")); }

    bool isSet(const QString& name) const { return parser.isSet(name); }
    // The last value given, or every one in the order given.
    QString value(const QString& name) const { return parser.value(name); }
    QStringList values(const QString& name) const { return parser.values(name); }

    // The typed readers leave `into` as it is when the option was not given and return false,
    // with error() set, when its value does not read.
    bool readClockStart(ClockStart& into);
    bool readSeed(quint64& into);
    bool readTime(const QString& name, const QString& format, const QString& form, QTime& into);
    // A value that must not be empty: `what` says what it should be.
    bool readText(const QString& name, const QString& what, QString& into);

    // Records why the arguments are refused; returns false for `return fail(...)`.
    bool fail(const QString& why);
    QString error() const { return why; }

    QString helpText() const;
    // What a program prints when its arguments are refused: the reason and where to look.
    static QString refusal(const QString& program, const QString& why);

private:
    QString name;
    QCommandLineParser parser;
    bool eventClockAllowed = false;
    double fastest = std::numeric_limits<double>::infinity();
    bool speedOption = false;
    QString argumentName; // empty: no word is taken
    bool argumentRequired = false;
    QString word;
    QString why;
};

// Makes the folder when it is missing and checks that a file can be written in it. Returns
// an empty text when it can be used, otherwise why not.
QString prepareWritableFolder(const QString& path);

} // namespace platform
