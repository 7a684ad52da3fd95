#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QSize>
#include <QString>
#include <QRawFont>
#include <QStyledItemDelegate>

#include <array>
#include <optional>

namespace platform {

// Draws a view's cells as the styled delegate does, with less work for the common cell: text
// that fits on one line, no icon, no check box, no keyboard focus. The style lays such a
// text out three times per paint (for its size, to see whether it must be cut short, and to
// draw it); here it is laid out once, its glyphs are kept for the next paint of the same
// text, and they are drawn where the style would draw them. Any other cell is left to the
// style.
//
// In a font whose printable ASCII characters each have one glyph of one width, whatever
// stands next to them, such a text needs no layout at all: its glyphs are those of its
// characters side by side. Whether a font is one of those is seen once, from a layout of
// every pair of those characters, in fonts without rules for longer runs of them; such texts
// are not kept, as putting their glyphs together again costs less than finding them.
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

    // A font's printable ASCII characters, each with its one glyph, side by side.
    struct Face {
        QRawFont font;
        std::array<quint32, 95> glyphs{}; // from ' ' on
        qreal advance = 0;
        qreal baseline = 0;
        int height = 0;          // of a line
        bool blankSpace = false; // the space's glyph leaves every pixel as it was
    };

    // The font's face when it is one of those fonts; the result is kept.
    const std::optional<Face>& face(const QFont& font) const;

    // Whether the font turns on, for Latin text or text of no script, rules that may change a
    // glyph or its place by the characters around it (ligatures, contextual forms, kerning).
    static bool shapesByContext(const QRawFont& font);

private:
    // The text's glyphs side by side, when its font's face has them all.
    bool sideBySide(const ShapeKey& key, Shape& laid) const;
    // Laid out, or as kept from the last time.
    const Shape& shape(const ShapeKey& key) const;
    void layOut(const ShapeKey& key, Shape& laid) const;

    // Texts laid out lately and before that: a text found in the older set moves to the newer;
    // when the newer is full it becomes the older.
    mutable QHash<ShapeKey, Shape> recent;
    mutable QHash<ShapeKey, Shape> older;
    mutable QHash<QFont, std::optional<Face>> faces;
};

size_t qHash(const TextCellDelegate::ShapeKey& key, size_t seed = 0);

} // namespace platform
