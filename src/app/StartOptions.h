#pragma once

#include <platform/CommandLine.h>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

namespace app {

// A click on a named control at a clock time, for a run without a window.
struct TimedClick {
    QString control;
    QTime at;
    bool operator==(const TimedClick&) const = default;
};

// What the command line asks of a run; the clock's start and speed are in the base.
struct StartOptions : platform::ClockStart {
    QString dataDir;          // --data-dir DIR (default: the current folder; for the demo, its own)
    bool demo = false;        // --demo: the simulated decoder hosted in-process
    quint64 seed = 1;         // --seed N
    QString recordDir;        // --record DIR
    bool headless = false;    // --headless
    bool start = false;       // --start
    QTime until;              // --until HH:MM:SS
    QList<TimedClick> clicks; // --click NAME@HH:MM:SS, in the order given
    bool help = false;        // --help
    QString error;            // empty when the arguments were understood

    // The scaled clock's start and speed; a real clock when neither demo nor a clock option
    // was given.
    bool scaledClock() const { return demo || given(); }
};

// Reads the arguments after the program name; `today` and `now` fill what is not given.
StartOptions parseStartOptions(const QStringList& arguments, const QDate& today, const QTime& now);
// Every option with its meaning, for --help.
QString startHelp();

// The controls a --click can name: those whose click the window hands to a handler of its own.
const QStringList& clickableControls();

// The demo's default day: today, or the next weekday when today is on a weekend.
QDate demoDate(const QDate& today);

} // namespace app
