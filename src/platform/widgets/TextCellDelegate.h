#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QSize>
#include <QString>
#include <QRawFont>
#include <QRegion>
#include <QStyledItemDelegate>

#include <array>
#include <optional>
#include <utility>
#include <vector>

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
//
// Such a text's characters each have a place of their own: when it changes in a few of them,
// only their places need painting again (see changedArea()), and a paint that covers part of
// the cell draws only the glyphs that reach it (see setExposed()).
class TextCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // The part of the cell at option.rect that must be painted again now that its text, once
    // `before`, is what the model holds, all else as it was: where both texts are drawn glyph
    // by glyph side by side, the places of the characters that differ and as far as their
    // glyphs may reach; otherwise the whole cell.
    QRegion changedArea(QStyleOptionViewItem option, const QModelIndex& index,
                        const QString& before) const;

    // While a view paints: the part of its viewport being painted, in the cells' coordinates.
    // The glyphs of a text drawn side by side that reach none of it are left out (the painter
    // would clip them away). Null: every glyph is drawn, as for any paint outside a view's.
    void setExposed(const QRegion* region) { exposed = region; }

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
        // How far left and right of its place any glyph that draws may reach, outline and
        // the pixels its edges touch.
        qreal inkLeft = 0;
        qreal inkRight = 0;
    };

    // The font's face when it is one of those fonts; the result is kept.
    const std::optional<Face>& face(const QFont& font) const;

    // Whether the font turns on, for Latin text or text of no script, rules that may change a
    // glyph or its place by the characters around it (ligatures, contextual forms, kerning).
    static bool shapesByContext(const QRawFont& font);

private:
    // Characters from .first up to .second, in order.
    using Spans = std::vector<std::pair<qsizetype, qsizetype>>;

    // The face the text is drawn with side by side, when its font's face has all its glyphs
    // and they fit in the room; null otherwise.
    const Face* sideBySideFace(const ShapeKey& key) const;
    // The text's glyphs side by side in that face; of the characters in `only` alone, if given.
    void sideBySide(const ShapeKey& key, const Face& f, Shape& laid,
                    const Spans* only = nullptr) const;
    // The characters whose glyphs may reach the part of the cell being painted, when that is
    // not all of it.
    bool exposedCharacters(const Face& f, qsizetype length, qreal left, const QRect& cell,
                           Spans& spans) const;
    // Laid out, or as kept from the last time.
    const Shape& shape(const ShapeKey& key) const;
    void layOut(const ShapeKey& key, Shape& laid) const;

    // Texts laid out lately and before that: a text found in the older set moves to the newer;
    // when the newer is full it becomes the older.
    mutable QHash<ShapeKey, Shape> recent;
    mutable QHash<ShapeKey, Shape> older;
    mutable QHash<QFont, std::optional<Face>> faces;
    mutable std::optional<std::pair<QFont, std::optional<Face>>> lastFace;
    const QRegion* exposed = nullptr;
};

size_t qHash(const TextCellDelegate::ShapeKey& key, size_t seed = 0);

} // namespace platform
