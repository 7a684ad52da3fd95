#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

namespace app {

// What the command line asks of a run.
struct StartOptions {
    QString dataDir;         // --data-dir DIR (default: the current folder)
    bool demo = false;       // --demo: the simulated decoder hosted in-process
    quint64 seed = 1;        // --seed N
    QDate date;              // --date YYYY-MM-DD
    QTime clock;             // --clock HH:MM:SS
    double speed = 0.0;      // --speed X (0: not given)
    bool eventClock = false; // --speed max: time jumps to the next timer while idle
    QString recordDir;       // --record DIR
    bool headless = false;   // --headless
    bool start = false;      // --start
    QTime until;             // --until HH:MM:SS
    bool help = false;       // --help
    QString error;           // empty when the arguments were understood

    // The scaled clock's start and speed; a real clock when neither demo nor a clock option
    // was given.
    bool scaledClock() const
    {
        return demo || date.isValid() || clock.isValid() || speed > 0 || eventClock;
    }
};

// Reads the arguments after the program name; `today` and `now` fill what is not given.
StartOptions parseStartOptions(const QStringList& arguments, const QDate& today, const QTime& now);
QString startUsage();

// The demo's default day: today, or the next weekday when today is on a weekend.
QDate demoDate(const QDate& today);

} // namespace app
