#pragma once

#include "Cell.h"
#include "CellRange.h"

#include <QString>

#include <map>
#include <utility>

namespace sheets {

// One open workbook of the stand-in: a single worksheet held as cells, written out as a
// workbook file by the server.
class Workbook {
public:
    using Position = std::pair<int, int>; // row, column, 1-based
    using Cells = std::map<Position, Cell>;

    explicit Workbook(QString name) : workbookName(std::move(name)) {}
    // A workbook that holds what its file held; nothing to save yet.
    Workbook(QString name, Cells cells) : workbookName(std::move(name)), cellMap(std::move(cells))
    {
    }

    const QString& name() const { return workbookName; }
    const Cells& cells() const { return cellMap; }
    Cell cell(int row, int column) const;

    // Fills the range from its top-left cell with the rows of the block; cells of the range
    // the block does not reach keep what they held. Returns the number of cells written.
    int poke(const CellRange& range, QStringView block);
    // The range as text: fields separated by TAB, every row ended by CR LF.
    QString request(const CellRange& range) const;

    // Changed since the last markSaved().
    bool isDirty() const { return dirty; }
    void markSaved() { dirty = false; }

private:
    void set(int row, int column, Cell value);

    QString workbookName;
    Cells cellMap;
    bool dirty = false;
};

} // namespace sheets
