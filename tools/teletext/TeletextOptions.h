#pragma once

#include "FaultFilter.h"

#include <platform/CommandLine.h>

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

namespace teletext {

// What the command line asks of the decoder; the clock's start and speed are in the base
// (an invalid date or time: today, now).
struct TeletextOptions : platform::ClockStart {
    TeletextOptions() { speed = 1.0; }

    bool simulate = true;                     // --simulate (the default source)
    quint64 seed = 1;                         // --seed N
    QString replayDir;                        // --replay DIR: serve recorded versions instead
    QString recordDir;                        // --record DIR
    QString tsInput;                          // --ts FILE: a DVB transport stream ("-": stdin)
    int tsPid = -1;                           // --pid N (-1: from the program tables)
    QString channel = QStringLiteral("C52_"); // --channel NAME
    Faults faults;        // --missing-page P, --stuck-page P, --misaligned-page P,
                          // --stall-clock HH:MM, --wrong-channel
    QTime quitAt;         // --quit-at HH:MM:SS
    bool verbose = false; // --verbose
    bool help = false;    // --help
    QString error;        // empty when the arguments were understood
};

// Reads the arguments after the program name.
TeletextOptions parseTeletextOptions(const QStringList& arguments);
// Every option with its meaning, for --help.
QString teletextHelp();

} // namespace teletext
