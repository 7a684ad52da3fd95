/*
 * Serves the quotes as a flat two-column table: grid row 0 is the headings, and grid row n is
 * stored at index n - 1. `announced` counts the stored rows the views have been told of. While
 * batching is on, growth is stored at once but waits for announceRows, so the stored count can run
 * ahead of it.
 */
#include "QuoteGridModel.h"

#include <utility>

namespace quotes {

QuoteGridModel::QuoteGridModel(QObject* parent) : QAbstractTableModel(parent)
{
    headings[0] = QStringLiteral("Num.");
    rows.resize(initialRowCount - 1);
    announced = static_cast<int>(rows.size());
}

void QuoteGridModel::setGridRowCount(int count)
{
    // The count includes the heading row: 343 means 342 stored rows, and 0 or less is taken as 1,
    // the headings alone.
    const int wanted = std::max(1, count) - 1;
    const int have = static_cast<int>(rows.size());
    if (wanted == have) return;
    if (wanted > have) {
        if (batching) {
            rows.resize(wanted);
            Q_EMIT rowsWaiting();
            return;
        }
        beginInsertRows(QModelIndex(), announced, wanted - 1);
        rows.resize(wanted);
        announced = wanted;
        endInsertRows();
    } else if (wanted < announced) {
        // Views hear only of rows they know: with 50 stored, 40 announced and 30 wanted, 30 to 39
        // are reported and the waiting ones go silently.
        beginRemoveRows(QModelIndex(), wanted, announced - 1);
        rows.resize(wanted);
        announced = wanted;
        endRemoveRows();
    } else {
        rows.resize(wanted);
    }
}

void QuoteGridModel::setRowBatching(bool on)
{
    batching = on;
    if (!on) announceRows();
}

void QuoteGridModel::announceRows()
{
    const int have = static_cast<int>(rows.size());
    if (have <= announced) return;
    beginInsertRows(QModelIndex(), announced, have - 1);
    announced = have;
    endInsertRows();
}

QString QuoteGridModel::cell(int gridRow, int column) const
{
    if (column < 0 || column > 1) return {};
    if (gridRow == 0) return headings[column];
    if (gridRow < 1 || gridRow > static_cast<int>(rows.size())) return {};
    return rows[gridRow - 1][column];
}

void QuoteGridModel::setCell(int gridRow, int column, const QString& text)
{
    if (column < 0 || column > 1) return;
    if (gridRow == 0) {
        if (headings[column] == text) return;
        headings[column] = text;
        Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
        return;
    }
    if (gridRow < 1 || gridRow > static_cast<int>(rows.size())) return;
    QString& target = rows[gridRow - 1][column];
    if (target == text) return;
    // A waiting row changes without a signal; views can read its text once it is announced.
    if (gridRow - 1 >= announced) {
        target = text;
        return;
    }
    const QString before = std::exchange(target, text);
    // A cell of a shown row: its index needs no check, and the roles list is made once.
    static const QList<int> displayRole{Qt::DisplayRole};
    const QModelIndex at = createIndex(gridRow - 1, column);
    // While the signal runs, data() gives this cell's old text under previousTextRole. The outer
    // value is put back afterwards because a slot may set another cell meanwhile, and because
    // `before` ends with this call; a queued slot therefore comes too late for it.
    const Telling outer = std::exchange(telling, Telling{gridRow - 1, column, &before});
    Q_EMIT dataChanged(at, at, displayRole);
    telling = outer;
}

void QuoteGridModel::reset()
{
    // The headings keep their text, and rows still waiting are dropped with the rest.
    beginResetModel();
    rows.assign(initialRowCount - 1, {});
    announced = static_cast<int>(rows.size());
    endResetModel();
}

int QuoteGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : announced;
}

int QuoteGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant QuoteGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole)
        return rows[static_cast<size_t>(index.row())][static_cast<size_t>(index.column())];
    if (role == previousTextRole && telling.before && index.row() == telling.row &&
        index.column() == telling.column)
        return *telling.before;
    return {};
}

QVariant QuoteGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0 || section > 1) return {};
    if (orientation == Qt::Horizontal) return headings[static_cast<size_t>(section)];
    return {};
}

} // namespace quotes
