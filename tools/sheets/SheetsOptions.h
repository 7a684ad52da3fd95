#pragma once

#include <QString>
#include <QStringList>

namespace sheets {

struct SheetsOptions {
    QString folder = QStringLiteral("."); // --folder DIR: where the workbook files go
    QStringList open;                     // --open NAME, repeatable
    bool commands = false;                // --commands: read commands from standard input
    bool verbose = false;                 // --verbose: print every poke and save
    bool help = false;                    // --help
    bool calc = false;                    // --calc: forward to a running LibreOffice
    // --connect STRING: how to reach it, as given to soffice --accept=...
    QString connect = QStringLiteral("socket,host=127.0.0.1,port=2002;urp;");
    QString error; // empty when the arguments were understood
};

// Reads the arguments after the program name.
SheetsOptions parseSheetsOptions(const QStringList& arguments);
// Every option with its meaning, for --help.
QString sheetsHelp();

} // namespace sheets
