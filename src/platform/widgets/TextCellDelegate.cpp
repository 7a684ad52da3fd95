#include "TextCellDelegate.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {

namespace {

bool plainLine(const QStyleOptionViewItem& o)
{
    constexpr auto others =
        QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator;
    if (!(o.features & QStyleOptionViewItem::HasDisplay) || (o.features & others)) return false;
    if (o.state & (QStyle::State_HasFocus | QStyle::State_Editing)) return false;
    if (o.direction != Qt::LeftToRight || o.text.isEmpty()) return false;
    for (QChar c : o.text)
        if (c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    return true;
}

// Whether the style draws nothing at all for a cell without text, icon, check box or focus:
// the Fusion style paints such a cell only when it is selected or has a background of its
// own (and hovered cells are left to it too).
bool bareCellIsBlank(const QStyleOptionViewItem& o, const QStyle& style)
{
    if (o.state & (QStyle::State_Selected | QStyle::State_MouseOver)) return false;
    if (o.backgroundBrush.style() != Qt::NoBrush) return false;
    return qstrcmp(style.metaObject()->className(), "QFusionStyle") == 0;
}

constexpr int wrapBit = 1 << 16; // above the alignment flags

constexpr char16_t firstPlain = u' ';
constexpr int plainCount = 95; // ' ' to '~'

// Every ordered pair of the printable ASCII characters once (a de Bruijn sequence of order
// two): the words of one character and of two rising ones, in order, and the first again.
QString everyPair()
{
    QString pairs;
    pairs.reserve(plainCount * plainCount + 1);
    for (int a = 0; a < plainCount; ++a) {
        pairs += QChar(char16_t(firstPlain + a));
        for (int b = a + 1; b < plainCount; ++b) {
            pairs += QChar(char16_t(firstPlain + a));
            pairs += QChar(char16_t(firstPlain + b));
        }
    }
    pairs += QChar(firstPlain);
    return pairs;
}

void setTextOption(QTextLayout& layout, int options)
{
    QTextOption textOption;
    textOption.setWrapMode(options & wrapBit ? QTextOption::WordWrap : QTextOption::ManualWrap);
    textOption.setTextDirection(Qt::LeftToRight);
    textOption.setAlignment(Qt::Alignment::fromInt(options & ~wrapBit));
    layout.setTextOption(textOption);
    // Keep the shaped glyphs past endLayout(), for glyphRuns() to read.
    layout.setCacheEnabled(true);
}

// The face of a font whose printable ASCII characters each have one glyph of one width, seen
// from layouts of every pair of them: each character must come out as the same glyph
// wherever it stands, every glyph one advance after the one before.
std::optional<TextCellDelegate::Face> findFace(const QFont& font)
{
    if (font.underline() || font.overline() || font.strikeOut()) return std::nullopt;
    const QString pairs = everyPair();
    TextCellDelegate::Face face;
    std::array<bool, plainCount> seen{};
    bool first = true;
    // In parts that overlap by a character, so that no pair depends on how long a text may be.
    constexpr qsizetype part = 1500;
    for (qsizetype from = 0; from + 1 < pairs.size(); from += part) {
        const QString text = pairs.mid(from, part + 1);
        QTextLayout layout(text, font);
        setTextOption(layout, Qt::AlignLeft);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (!line.isValid()) return std::nullopt;
        line.setLineWidth(1e6);
        line.setPosition(QPointF(0, 0));
        const bool oneLine = !layout.createLine().isValid();
        layout.endLayout();
        if (!oneLine) return std::nullopt;

        std::vector<std::pair<QPointF, quint32>> glyphs;
        for (const QGlyphRun& run : layout.glyphRuns()) {
            if (run.overline() || run.underline() || run.strikeOut() || run.isRightToLeft())
                return std::nullopt;
            if (first) face.font = run.rawFont();
            else if (run.rawFont() != face.font) return std::nullopt;
            first = false;
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            if (indexes.size() != positions.size()) return std::nullopt;
            for (qsizetype i = 0; i < indexes.size(); ++i)
                glyphs.emplace_back(positions[i], indexes[i]);
        }
        if (glyphs.size() != static_cast<size_t>(text.size()) || glyphs.size() < 2)
            return std::nullopt;
        std::stable_sort(glyphs.begin(), glyphs.end(),
                         [](const auto& a, const auto& b) { return a.first.x() < b.first.x(); });
        if (from == 0) {
            face.advance = glyphs[1].first.x() - glyphs[0].first.x();
            face.baseline = glyphs[0].first.y();
            face.height = layout.boundingRect().size().toSize().height();
            if (face.advance <= 0) return std::nullopt;
        }
        for (size_t i = 0; i < glyphs.size(); ++i) {
            const auto& [at, glyph] = glyphs[i];
            // Exactly where the layout put it (QPointF's own comparison allows a little).
            if (at.x() != static_cast<qreal>(i) * face.advance || at.y() != face.baseline)
                return std::nullopt;
            const size_t c = text[static_cast<qsizetype>(i)].unicode() - firstPlain;
            if (seen[c] && face.glyphs[c] != glyph) return std::nullopt;
            seen[c] = true;
            face.glyphs[c] = glyph;
        }
        if (layout.boundingRect().size().toSize().height() != face.height) return std::nullopt;
    }
    // Rules for longer runs of characters than pairs are not tried above.
    if (TextCellDelegate::shapesByContext(face.font)) return std::nullopt;
    // The space's coverage: none at all, whatever the image's format, is all bits zero.
    const QImage space = face.font.alphaMapForGlyph(face.glyphs[0]);
    const qsizetype used = (static_cast<qsizetype>(space.width()) * space.depth() + 7) / 8;
    face.blankSpace = true;
    for (int y = 0; y < space.height() && face.blankSpace; ++y) {
        const uchar* bits = space.constScanLine(y);
        face.blankSpace = std::all_of(bits, bits + used, [](uchar b) { return b == 0; });
    }
    // How far the glyphs reach: their outlines' boxes, and the pixels their smoothed, hinted
    // edges may touch beyond them, at any scale.
    constexpr qreal edgePixels = 2.0;
    face.inkLeft = 0;
    face.inkRight = face.advance;
    for (size_t c = face.blankSpace ? 1 : 0; c < face.glyphs.size(); ++c) {
        const QRectF box = face.font.boundingRect(face.glyphs[c]);
        face.inkLeft = std::min(face.inkLeft, box.left());
        face.inkRight = std::max(face.inkRight, box.right());
    }
    face.inkLeft -= edgePixels;
    face.inkRight += edgePixels;
    return face;
}

// What the text of a cell is laid out in: its one line, in the room the style leaves it (the
// cell less the focus frame's margin and a pixel on each side).
struct Room {
    QRect rect;
    int options = 0; // wrap mode and horizontal alignment
};

Room roomOf(const QStyleOptionViewItem& opt, const QStyle& style)
{
    const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
    const bool wrap = opt.features & QStyleOptionViewItem::WrapText;
    const Qt::Alignment across =
        QStyle::visualAlignment(opt.direction, opt.displayAlignment) & Qt::AlignHorizontal_Mask;
    return {opt.rect.adjusted(margin, 0, -margin, 0),
            static_cast<int>(across.toInt()) | (wrap ? wrapBit : 0)};
}

// Big-endian numbers in a font table; a read past its end marks it unreadable.
struct TableReader {
    const QByteArray& table;
    bool bad = false;

    int u16(qsizetype at)
    {
        if (at < 0 || at + 2 > table.size()) {
            bad = true;
            return 0;
        }
        return static_cast<uchar>(table[at]) << 8 | static_cast<uchar>(table[at + 1]);
    }
    QByteArrayView tag(qsizetype at)
    {
        if (at < 0 || at + 4 > table.size()) {
            bad = true;
            return {};
        }
        return QByteArrayView(table).sliced(at, 4);
    }
};

} // namespace

bool TextCellDelegate::shapesByContext(const QRawFont& font)
{
    // The features a shaper applies by default that look at the neighbours.
    static constexpr std::array<const char*, 8> contextual{"calt", "clig", "liga", "rlig",
                                                           "rclt", "kern", "dist", "curs"};
    // Kerning and forms of the older tables.
    for (const char* older : {"kern", "kerx", "morx", "mort"})
        if (!font.fontTable(older).isEmpty()) return true;
    for (const char* name : {"GSUB", "GPOS"}) {
        const QByteArray table = font.fontTable(name);
        if (table.isEmpty()) continue;
        TableReader r{table};
        const int scripts = r.u16(4);
        const int features = r.u16(6);
        const int featureCount = r.u16(features);
        const int scriptCount = r.u16(scripts);
        for (int s = 0; s < scriptCount && !r.bad; ++s) {
            const int record = scripts + 2 + 6 * s;
            const QByteArrayView tag = r.tag(record);
            if (tag != "DFLT" && tag != "latn") continue;
            const int script = scripts + r.u16(record + 4);
            // The script's own language system and each language's.
            std::vector<int> systems;
            if (const int own = r.u16(script)) systems.push_back(script + own);
            const int languages = r.u16(script + 2);
            for (int l = 0; l < languages && !r.bad; ++l)
                systems.push_back(script + r.u16(script + 2 + 6 * l + 6));
            for (const int system : systems) {
                const int required = r.u16(system + 2);
                const int count = r.u16(system + 4);
                for (int f = -1; f < count && !r.bad; ++f) {
                    const int index = f < 0 ? required : r.u16(system + 6 + 2 * f);
                    if (index == 0xFFFF) continue;
                    if (index >= featureCount) return true;
                    const QByteArrayView feature = r.tag(features + 2 + 6 * index);
                    for (const char* c : contextual)
                        if (feature == c) return true;
                }
            }
        }
        if (r.bad) return true;
    }
    return false;
}

const std::optional<TextCellDelegate::Face>& TextCellDelegate::face(const QFont& font) const
{
    if (auto found = faces.constFind(font); found != faces.constEnd()) return *found;
    if (faces.size() >= 16) faces.clear();
    return faces[font] = findFace(font);
}

size_t qHash(const TextCellDelegate::ShapeKey& key, size_t seed)
{
    return qHashMulti(seed, key.text, key.font, key.width, key.options);
}

const TextCellDelegate::Shape& TextCellDelegate::shape(const ShapeKey& key) const
{
    if (auto found = recent.constFind(key); found != recent.constEnd()) return *found;
    if (recent.size() >= keptTexts) {
        older.swap(recent);
        recent.clear();
    }
    if (auto found = older.find(key); found != older.end()) {
        Shape& kept = recent[key];
        kept = std::move(*found);
        older.erase(found);
        return kept;
    }

    Shape& laid = recent[key];
    layOut(key, laid);
    return laid;
}

const TextCellDelegate::Face* TextCellDelegate::sideBySideFace(const ShapeKey& key) const
{
    // Printable ASCII on the left of the room, in a font of one glyph per character.
    const auto across = Qt::Alignment::fromInt(key.options & ~wrapBit);
    if (across & (Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify)) return nullptr;
    // A view's cells are mostly of one font.
    if (!lastFace || !(lastFace->first == key.font)) lastFace.emplace(key.font, face(key.font));
    const std::optional<Face>& f = lastFace->second;
    if (!f || key.text.size() * f->advance > key.width) return nullptr;
    for (const QChar* c = key.text.constBegin(), *end = key.text.constEnd(); c != end; ++c)
        if (c->unicode() < firstPlain || c->unicode() >= firstPlain + plainCount) return nullptr;
    return &*f;
}

void TextCellDelegate::sideBySide(const ShapeKey& key, const Face& f, Shape& laid,
                                  const Spans* only) const
{
    // The glyphs side by side, as the layout would place them. A blank space draws nothing: it
    // is left out.
    QList<quint32> glyphs;
    QList<QPointF> positions;
    const auto add = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            const char16_t c = key.text[i].unicode();
            if (c == firstPlain && f.blankSpace) continue;
            glyphs.append(f.glyphs[c - firstPlain]);
            positions.append(QPointF(static_cast<qreal>(i) * f.advance, f.baseline));
        }
    };
    if (only) {
        qsizetype count = 0;
        for (const auto& [from, to] : *only) count += to - from;
        glyphs.reserve(count);
        positions.reserve(count);
        for (const auto& [from, to] : *only) add(from, to);
    } else {
        glyphs.reserve(key.text.size());
        positions.reserve(key.text.size());
        add(0, key.text.size());
    }
    QGlyphRun run;
    run.setRawFont(f.font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    laid.fits = true;
    laid.size = QSize(key.width, f.height);
    laid.glyphs = {run};
}

bool TextCellDelegate::exposedCharacters(const Face& f, qsizetype length, qreal left,
                                         const QRect& cell, Spans& spans) const
{
    const QRegion inCell = exposed->intersected(cell);
    if (inCell.rectCount() == 1 && *inCell.begin() == cell) return false;
    spans.clear();
    for (const QRect& part : inCell) {
        // Character i's glyph reaches from left + i * advance + inkLeft to left + i * advance +
        // inkRight (pixels to spare included); the part covers the pixels from part.left() to
        // part.right() + 1.
        const qsizetype from = std::max<qsizetype>(
            0, qFloor((part.left() - left - f.inkRight) / f.advance) + 1);
        const qsizetype to = std::min<qsizetype>(
            length, qCeil((part.right() + 1 - left - f.inkLeft) / f.advance));
        if (from < to) spans.emplace_back(from, to);
    }
    std::sort(spans.begin(), spans.end());
    // Overlapping ones as one, each glyph drawn once and in order.
    size_t kept = 0;
    for (size_t i = 0; i < spans.size(); ++i) {
        if (kept > 0 && spans[i].first <= spans[kept - 1].second)
            spans[kept - 1].second = std::max(spans[kept - 1].second, spans[i].second);
        else
            spans[kept++] = spans[i];
    }
    spans.resize(kept);
    return true;
}

QRegion TextCellDelegate::changedArea(QStyleOptionViewItem opt, const QModelIndex& index,
                                      const QString& before) const
{
    initStyleOption(&opt, index);
    const QRect whole = opt.rect;
    if (!plainLine(opt) || before.isEmpty()) return whole;
    const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    const Room room = roomOf(opt, *style);
    const ShapeKey now{opt.text, opt.font, room.rect.width(), room.options};
    const Face* f = sideBySideFace(now);
    if (!f || !sideBySideFace(ShapeKey{before, opt.font, room.rect.width(), room.options}))
        return whole;

    // The characters that differ place by place, in runs; unchanged characters between two
    // runs are painted with them when there are few (a part of a paint of its own costs
    // about as much as a few glyphs).
    constexpr qsizetype joinGap = 8;
    const QString& text = opt.text;
    const qsizetype shorter = std::min(before.size(), text.size());
    const qsizetype longer = std::max(before.size(), text.size());
    const QChar* was = before.constData();
    const QChar* is = text.constData();
    QRegion area;
    const auto add = [&](qsizetype from, qsizetype to) {
        const qreal left = room.rect.x() + static_cast<qreal>(from) * f->advance + f->inkLeft;
        const qreal right = room.rect.x() + static_cast<qreal>(to - 1) * f->advance + f->inkRight;
        area += QRect(QPoint(qFloor(left), whole.top()), QPoint(qCeil(right) - 1, whole.bottom()))
                    .intersected(whole);
    };
    qsizetype from = -1;
    qsizetype to = -1;
    for (qsizetype i = 0; i < longer; ++i) {
        if (i < shorter && was[i] == is[i]) continue;
        if (from >= 0 && i - to >= joinGap) {
            add(from, to);
            from = -1;
        }
        if (from < 0) from = i;
        to = i + 1;
    }
    if (from >= 0) add(from, to);
    return area;
}

void TextCellDelegate::layOut(const ShapeKey& key, Shape& laid) const
{
    QTextLayout layout(key.text, key.font);
    setTextOption(layout, key.options);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    bool fits = line.isValid();
    if (fits) {
        line.setLineWidth(key.width);
        line.setPosition(QPointF(0, 0));
        fits = line.naturalTextWidth() <= key.width && !layout.createLine().isValid();
    }
    layout.endLayout();
    laid.fits = fits;
    if (fits) {
        laid.size = layout.boundingRect().size().toSize();
        laid.glyphs = layout.glyphRuns();
    }
}

void TextCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    if (!plainLine(opt)) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }

    // Glyphs put side by side cost less than finding them among those kept.
    const Room room = roomOf(opt, *style);
    const ShapeKey key{opt.text, opt.font, room.rect.width(), room.options};
    Shape direct;
    const Shape* found = &direct;
    if (const Face* f = sideBySideFace(key)) {
        // Of a cell painted in part, the glyphs that reach that part.
        Spans spans;
        const bool part =
            exposed && exposedCharacters(*f, key.text.size(), room.rect.x(), opt.rect, spans);
        sideBySide(key, *f, direct, part ? &spans : nullptr);
    } else {
        found = &shape(key);
    }
    const Shape& laid = *found;
    if (!laid.fits) {
        // Cut short with "...": the style's own way.
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }

    // The cell without its text: background and selection as the style draws them.
    if (!bareCellIsBlank(opt, *style)) {
        QStyleOptionViewItem bare = opt;
        bare.text.clear();
        bare.features &= ~QStyleOptionViewItem::HasDisplay;
        style->drawControl(QStyle::CE_ItemViewItem, &bare, painter, widget);
    }

    QPalette::ColorGroup group =
        opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    const QRect block = QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment,
                                            laid.size, room.rect);
    painter->save();
    painter->setClipRect(opt.rect);
    painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected
                                                 ? QPalette::HighlightedText
                                                 : QPalette::Text));
    const QPointF at(room.rect.x(), block.top());
    for (const QGlyphRun& run : laid.glyphs) painter->drawGlyphRun(at, run);
    painter->restore();
}

} // namespace platform
