#pragma once

#include <QList>
#include <QStringList>
#include <QStringView>

namespace sheets {

// The largest block one poke may carry. The biggest block the program sends is a few tens
// of kilobytes; anything near this is a fault or an attack and is refused whole.
constexpr qsizetype maxPokeLength = 4 * 1024 * 1024;

// The rows of a poked block: fields separated by TAB, rows ended by CR LF (a lone LF or CR
// ends a row too). A row end at the very end adds no empty row. Only the first `maxRows`
// rows and `maxColumns` fields of each row are kept: what lies outside the range is
// dropped, as the range takes only its own cells.
QList<QStringList> splitBlock(QStringView block, int maxRows, int maxColumns);

} // namespace sheets
