#pragma once

#include <platform/Control.h>

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <vector>

namespace views {

// The portfolio grid Grid2 as a model of cell texts: grid row 0 holds the headings, row 1 the
// totals, rows 2..251 the holdings (model row = grid row - 1). It also keeps the current cell,
// the bold font and the text colour, which the window's table follows.
class PortfolioGrid : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int gridRows = 252;
    static constexpr int gridColumns = 18;
    static constexpr int headingRowHeight = 450; // twips

    explicit PortfolioGrid(QObject* parent = nullptr);

    // Column widths in twips and alignments, as set at start-up.
    static int columnWidth(int column);
    static Qt::Alignment alignment(int column);

    QString cell(int gridRow, int column) const;
    void setCell(int gridRow, int column, const QString& text);
    // Empties every cell, headings included.
    void clearCells();

    int currentRow() const { return row; }
    int currentColumn() const { return column; }
    void setCurrentCell(int gridRow, int column);
    void setCurrentRow(int gridRow) { setCurrentCell(gridRow, column); }
    void setCurrentColumn(int c) { setCurrentCell(row, c); }

    bool isBold() const { return bold; }
    void setBold(bool value);
    platform::Rgb foreColor() const { return fore; }
    void setForeColor(platform::Rgb value);

    // Asks the table to show its first row and column.
    void scrollToStart() { Q_EMIT scrollRequested(); }

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    void currentCellChanged(int gridRow, int column);
    void lookChanged();
    void scrollRequested();

private:
    std::vector<QStringList> cells; // by grid row
    int row = 1;
    int column = 0;
    bool bold = false;
    platform::Rgb fore;
};

} // namespace views
