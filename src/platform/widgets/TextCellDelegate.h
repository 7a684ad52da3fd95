#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QSize>
#include <QString>
#include <QStyledItemDelegate>

namespace platform {

// Draws a view's cells as the styled delegate does, with less work for the common cell: text
// that fits on one line, no icon, no check box, no keyboard focus. The style lays such a
// text out three times per paint (for its size, to see whether it must be cut short, and to
// draw it); here it is laid out once, its glyphs are kept for the next paint of the same
// text, and they are drawn where the style would draw them. Any other cell is left to the
// style.
class TextCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // How many laid-out texts are kept at most (the texts of two such sets may be kept).
    static constexpr int keptTexts = 128;

    // What a text looks like once laid out in a cell's room.
    struct Shape {
        bool fits = false; // on one line, within the room
        QSize size;        // of the laid-out block
        QList<QGlyphRun> glyphs;
    };

    struct ShapeKey {
        QString text;
        QFont font;
        int width = 0;   // of the room
        int options = 0; // wrap mode and horizontal alignment
        bool operator==(const ShapeKey&) const = default;
    };

private:
    const Shape& shape(const ShapeKey& key) const;

    // Texts laid out lately and before that: a text found in the older set moves to the newer;
    // when the newer is full it becomes the older.
    mutable QHash<ShapeKey, Shape> recent;
    mutable QHash<ShapeKey, Shape> older;
};

size_t qHash(const TextCellDelegate::ShapeKey& key, size_t seed = 0);

} // namespace platform
