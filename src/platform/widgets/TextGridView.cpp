#include "TextGridView.h"

#include "TextCellDelegate.h"

#include <QAccessible>
#include <QPaintEvent>

#include <utility>

namespace platform {

void TextGridView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                               const QList<int>& roles)
{
    // One cell's display text, no editor open on it, nobody reading the view aloud: what the
    // table view would do is repaint the cell, if it is shown.
    const bool oneText = previousTextRole >= 0 && topLeft == bottomRight && topLeft.isValid() &&
                         roles.size() == 1 && roles.front() == Qt::DisplayRole;
    if (!oneText || QAccessible::isActive() || indexWidget(topLeft)) {
        QTableView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    // A view shown again, or whose paints are let through again, is painted whole.
    if (!isVisible() || !viewport()->updatesEnabled()) return;
    // Most changed cells are out of sight, which their row's place tells. (While the view
    // waits to lay itself out again, places may be out of date: it repaints whole then.)
    const int top = rowViewportPosition(topLeft.row());
    if (top >= viewport()->height() || top + rowHeight(topLeft.row()) <= 0) return;
    const QRect cell = visualRect(topLeft);
    if (!viewport()->rect().intersects(cell)) return;
    auto* delegate = qobject_cast<TextCellDelegate*>(itemDelegateForIndex(topLeft));
    const QVariant before = delegate ? model()->data(topLeft, previousTextRole) : QVariant();
    if (!before.isValid()) {
        viewport()->update(cell);
        return;
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = cell;
    // The current cell with the keyboard focus is drawn by the style, and repainted whole.
    if (topLeft == currentIndex() && (hasFocus() || viewport()->hasFocus()))
        option.state |= QStyle::State_HasFocus;
    viewport()->update(delegate->changedArea(std::move(option), topLeft, before.toString()));
}

void TextGridView::paintEvent(QPaintEvent* event)
{
    auto* delegate = qobject_cast<TextCellDelegate*>(itemDelegate());
    if (delegate) delegate->setExposed(&event->region());
    QTableView::paintEvent(event);
    if (delegate) delegate->setExposed(nullptr);
}

} // namespace platform
