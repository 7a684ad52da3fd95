#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <vector>

namespace quotes {

// The main quote grid as a model of lines. Grid row 0 is the heading row ("Num." and the
// heading line); grid rows 1.. are the data rows, model rows 0.. (model row = grid row - 1).
// Column 0 holds the row number, column 1 the quote line. Cells are written only when they
// change, so a view repaints only what changed.
class QuoteGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int initialRowCount = 50;
    // While views are told that one cell's text changed, data() under this role gives the
    // text the cell had before; at any other time nothing. A view can repaint of a long line
    // only the characters that changed.
    static constexpr int previousTextRole = Qt::UserRole + 1;

    explicit QuoteGridModel(QObject* parent = nullptr);

    // Row count of the grid, heading row included.
    int gridRowCount() const { return static_cast<int>(rows.size()) + 1; }
    void setGridRowCount(int count);
    void appendGridRow() { setGridRowCount(gridRowCount() + 1); }

    QString cell(int gridRow, int column) const;
    void setCell(int gridRow, int column, const QString& text);
    QString line(int gridRow) const { return cell(gridRow, 1); }
    void setLine(int gridRow, const QString& text) { setCell(gridRow, 1, text); }
    QString heading() const { return headings[1]; }

    // Empties every data row and sets the row count back to its start value.
    void reset();

    // With batching on, rows added at the end are not yet told to views: the view counts
    // only the rows announced, and rowsWaiting() says more are there. A cycle adds the rows
    // of a longer grid one by one and lets events run after each; a view that laid itself
    // out again at every one of those yields would cost far more than the cycle. Rows
    // removed are told at once. Turning batching off announces the waiting rows.
    void setRowBatching(bool on);
    void announceRows();

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    void rowsWaiting();

private:
    bool batching = false;
    int announced = 0;
    std::array<QString, 2> headings;
    std::vector<std::array<QString, 2>> rows;
    // The cell whose change is being told, and its text before.
    struct Telling {
        int row = -1;
        int column = -1;
        const QString* before = nullptr;
    } telling;
};

} // namespace quotes
