#pragma once

#include <QStyledItemDelegate>

namespace platform {

// Draws a view's cells as the styled delegate does, with less work for the common cell: text
// that fits on one line, no icon, no check box, no keyboard focus. The style lays such a
// text out three times per paint (for its size, to see whether it must be cut short, and to
// draw it); here it is laid out once and drawn where the style would draw it. Any other cell
// is left to the style.
class TextCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace platform
