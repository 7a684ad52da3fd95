/*
 * Stores the text of each grid cell and serves it to a Qt table view. Heading texts leave through
 * headerData, the rest through data, while cell and setCell keep counting in grid rows. The
 * setters for cells, current cell, font and colour share one pattern: compare, store, then signal,
 * so writing an equal value again causes no repaint. clearCells is the exception and resets the
 * whole model.
 */
#include "PortfolioGrid.h"

#include <platform/ControlSet.h>

#include <algorithm>

namespace views {

PortfolioGrid::PortfolioGrid(QObject* parent)
    : QAbstractTableModel(parent), cells(gridRows, QStringList(gridColumns)),
      fore(platform::colors::black)
{
}

int PortfolioGrid::columnWidth(int c)
{
    if (c == 0) return 300;
    if (c == 1) return 1260;
    if (c <= 4) return 860;
    return 660;
}

Qt::Alignment PortfolioGrid::alignment(int c)
{
    return (c == 1 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
}

QString PortfolioGrid::cell(int r, int c) const
{
    if (r < 0 || r >= gridRows || c < 0 || c >= gridColumns) return {};
    return cells[static_cast<size_t>(r)][c];
}

void PortfolioGrid::setCell(int r, int c, const QString& text)
{
    // Out-of-range writes are dropped, just as out-of-range reads give an empty text.
    if (r < 0 || r >= gridRows || c < 0 || c >= gridColumns) return;
    QString& old = cells[static_cast<size_t>(r)][c];
    if (old == text) return;
    old = text;
    // Headings have no model row, so a change there has to be announced as header data; index(-1,
    // c) would be invalid.
    if (r == 0) {
        Q_EMIT headerDataChanged(Qt::Horizontal, c, c);
    } else {
        const QModelIndex at = index(r - 1, c);
        Q_EMIT dataChanged(at, at, {Qt::DisplayRole});
    }
}

void PortfolioGrid::clearCells()
{
    // The reset makes views drop their indexes and selection, but row, column, bold and colour
    // keep their values.
    beginResetModel();
    cells.assign(gridRows, QStringList(gridColumns));
    endResetModel();
}

void PortfolioGrid::setCurrentCell(int r, int c)
{
    // The heading row can't become current: a request for (0, 20) ends at (1, 17).
    r = std::clamp(r, 1, gridRows - 1);
    c = std::clamp(c, 0, gridColumns - 1);
    // A listener that answers the signal by setting the same cell stops here instead of looping.
    if (r == row && c == column) return;
    row = r;
    column = c;
    Q_EMIT currentCellChanged(row, column);
}

void PortfolioGrid::setBold(bool value)
{
    if (bold == value) return;
    bold = value;
    Q_EMIT lookChanged();
}

void PortfolioGrid::setForeColor(platform::Rgb value)
{
    if (fore == value) return;
    fore = value;
    Q_EMIT lookChanged();
}

int PortfolioGrid::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent gives 0.
    return parent.isValid() ? 0 : gridRows - 1;
}

int PortfolioGrid::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : gridColumns;
}

QVariant PortfolioGrid::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return cell(index.row() + 1, index.column());
    if (role == Qt::TextAlignmentRole) return int(alignment(index.column()));
    return {};
}

QVariant PortfolioGrid::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole) return cell(0, section);
    // Headings are centred and take two lines where they have two words.
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter) | int(Qt::TextWordWrap);
    return {};
}

} // namespace views
