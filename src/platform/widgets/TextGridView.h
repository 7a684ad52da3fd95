#pragma once

#include <QTableView>

namespace platform {

// A table view whose cells a TextCellDelegate draws, that repaints of a changed cell only the
// characters that changed where the delegate can tell where they stand: a line of a hundred
// characters often changes in a few of them. The model tells, while it signals that one cell
// changed, the text the cell had before, under the role set here; without it, for anything
// else than a cell's display text, or where the delegate cannot tell, the view repaints as
// any table view does. Its paints tell the delegate which part of the viewport they cover.
class TextGridView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;

    // The role under which the model gives a cell's text before the change it is signalling;
    // -1: none.
    void setPreviousTextRole(int role) { previousTextRole = role; }

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int previousTextRole = -1;
};

} // namespace platform
