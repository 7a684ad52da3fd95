#pragma once

#include <QString>
#include <QStringList>

namespace sheets {

class Workbook;

// The workbook file of a workbook in a folder: "Divezu0.xls" is kept as "Divezu0.xlsx",
// "Divezu0.xlsx" as itself, any other name gets ".xlsx" added ("dazorez.aza.xlsx").
QString workbookFileName(const QString& workbookName);

// A workbook name that names a file in the folder and nothing else: not empty, no "/" or
// "\", not starting with "." (so neither ".." nor hidden files), no control characters and
// none of the characters a spreadsheet refuses in a file name (: * ? " < > |).
bool isPlainFileName(const QString& workbookName);

// Writes the workbook as a real .xlsx file (one worksheet "Foglio1"): first to a temporary
// file in the same folder (".NAME.xlsx.kevro-sheets-" and six letters or digits), flushed to
// disk, then renamed over `path`, so a reader or a crash never sees half a file. On failure
// the old file stays and `error` says why.
bool writeWorkbookFile(const Workbook& workbook, const QString& path, QString* error);

// Removes from `folder` the temporary files of saves that never finished (the program was
// killed in the middle): hidden regular files named as above and nothing else, and none that
// a save running at the moment holds. Returns the names removed.
QStringList removeUnfinishedSaves(const QString& folder);

} // namespace sheets
