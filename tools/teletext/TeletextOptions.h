#pragma once

#include "FaultFilter.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

namespace teletext {

struct TeletextOptions {
    bool simulate = true;                     // --simulate (the default source)
    quint64 seed = 1;                         // --seed N
    QString replayDir;                        // --replay DIR: serve recorded versions instead
    QString recordDir;                        // --record DIR
    QString tsInput;                          // --ts FILE: a DVB transport stream ("-": stdin)
    int tsPid = -1;                           // --pid N (-1: from the program tables)
    QString channel = QStringLiteral("C52_"); // --channel NAME
    QDate date;                               // --date YYYY-MM-DD (invalid: today)
    QTime clock;                              // --clock HH:MM:SS (invalid: now)
    double speed = 1.0;                       // --speed X
    Faults faults;        // --missing-page P, --stuck-page P, --misaligned-page P,
                          // --stall-clock HH:MM, --wrong-channel
    QTime quitAt;         // --quit-at HH:MM:SS
    bool verbose = false; // --verbose
    bool help = false;    // --help
    QString error;        // empty when the arguments were understood
};

// Reads the arguments after the program name.
TeletextOptions parseTeletextOptions(const QStringList& arguments);
QString teletextUsage();

} // namespace teletext
