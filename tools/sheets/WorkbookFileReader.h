#pragma once

#include "Workbook.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace sheets {

// What a workbook file holds, as a workbook of kevro-sheets keeps it.
struct WorkbookFileContents {
    // The cells of the first worksheet: numbers as numbers, texts (shared or inline) as texts.
    Workbook::Cells cells;
    // What else the file holds, which a workbook of numbers and texts cannot keep and a rewrite
    // would lose ("formulas", "2 worksheets", "cell formats", "xl/drawings/drawing1.xml", ...).
    // Empty for a file that is its cells and nothing more, as writeWorkbookFile() writes them.
    QStringList notKept;
};

// The most a file may hold for reading it: bytes of one part once unpacked, and cells.
constexpr qint64 maxWorkbookPartBytes = qint64(256) << 20;
constexpr qsizetype maxWorkbookCells = qsizetype(1) << 22;

// Reads an .xlsx file. nullopt, with `error` saying why, when it cannot be read as a workbook:
// no regular file (a folder, a pipe), not a zip archive, a part missing or damaged (its checksum or its XML), a cell outside the
// worksheet, or more than the limits above.
std::optional<WorkbookFileContents> readWorkbookFile(const QString& path, QString* error);

} // namespace sheets
