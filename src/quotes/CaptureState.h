#pragma once

#include "LastTickRecords.h"
#include "ProgramState.h"
#include "QuoteText.h"
#include "RecordBuffer.h"

#include <QString>

namespace quotes {

// The program-wide capture state: the flags, texts and buffers the link, the capture cycle,
// the parsers and their readers share.
struct CaptureState {
    // The modes the window shows.
    ProgramState modes;

    // The decoder link.
    bool linkActive = false;
    bool captureIdle = true;
    bool autoStartPending = false;
    bool relinkRequested = false;
    bool closingRelink = false;
    int linkOpenResult = 0;      // 0 success, 1 decoder missing or refused, 2 pages missing
    QString missingPages;        // " ppp" CR LF for each page that delivered nothing
    double nextCaptureDue = 0.0; // seconds after midnight

    // The cycle.
    bool weekdayFlag = true;
    bool closingLayout = false;
    double cycleStartTime = 0.0; // clock elapsed seconds when the cycle began
    int savedNormalCount = 0;
    int savedPreOpeningCount = 0;
    qint64 dataFileLength = 0;
    int checkMode = 0; // 2 while the continuous data check is on

    // The page walk.
    AlignColumns alignColumns = dayAlignColumns;
    QString validPairs = defaultValidPairs;
    QString pageDate;  // "dd-mm" read from the first page
    QString pageClock; // blank and "hh:mm" read from the first page
    QString todayText; // today as "dd-mm"
    int lastRow = 0;
    QString orderErrors;
    QString pendingStatus;
    QString lastPortfolioTotal;

    // The tick journal: records of this cycle and of the previous one, each ended by CR LF.
    RecordBuffer tickBuffer;
    RecordBuffer previousTickBuffer;
    RecordBuffer preOpeningBuffer;
    RecordBuffer previousPreOpeningBuffer;
    // The last tick record written of every security, by its name: a record identical to it
    // is a repeat whatever cycle wrote it (grid rows that shifted and came back, a restart).
    LastTickRecords lastTickRecords;
};

// File names the capture writes and reads, from the base name.
struct QuoteFiles {
    QString baseName = QStringLiteral("Divezu");
    QString tickFile() const { return baseName + QStringLiteral(".txt"); }
    QString preOpeningTickFile() const { return baseName + QStringLiteral("a.txt"); }
    QString gridListFile() const { return baseName + QStringLiteral(".lst"); }
    QString settingsFile() const { return baseName + QStringLiteral(".cfg"); }
    QString scriptFile() const { return baseName + QStringLiteral(".vts"); }
    QString portfolioFile(int n) const
    {
        return baseName + QString::number(n) + QStringLiteral(".cfg");
    }
    // The program's own history file; names on disk are lower case.
    QString historyFile() const { return baseName.toLower() + QStringLiteral(".dax"); }
};

inline const QString lineBreak = QStringLiteral("\r\n");
inline const QString tabChar = QStringLiteral("\t");

} // namespace quotes
