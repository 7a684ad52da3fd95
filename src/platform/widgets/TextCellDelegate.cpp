#include "TextCellDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <utility>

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

} // namespace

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
    QTextOption textOption;
    textOption.setWrapMode(key.options & wrapBit ? QTextOption::WordWrap
                                                 : QTextOption::ManualWrap);
    textOption.setTextDirection(Qt::LeftToRight);
    textOption.setAlignment(Qt::Alignment::fromInt(key.options & ~wrapBit));
    QTextLayout layout(key.text, key.font);
    layout.setTextOption(textOption);
    // Keep the shaped glyphs past endLayout(), for glyphRuns() to read.
    layout.setCacheEnabled(true);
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
    return laid;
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

    // The text's one line, in the room the style leaves it: the cell less the focus frame's
    // margin and a pixel on each side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect room = opt.rect.adjusted(margin, 0, -margin, 0);
    const bool wrap = opt.features & QStyleOptionViewItem::WrapText;
    const Qt::Alignment across =
        QStyle::visualAlignment(opt.direction, opt.displayAlignment) & Qt::AlignHorizontal_Mask;
    const Shape& laid = shape({opt.text, opt.font, room.width(),
                               static_cast<int>(across.toInt()) | (wrap ? wrapBit : 0)});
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
    const QRect block =
        QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment, laid.size, room);
    painter->save();
    painter->setClipRect(opt.rect);
    painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected
                                                 ? QPalette::HighlightedText
                                                 : QPalette::Text));
    const QPointF at(room.x(), block.top());
    for (const QGlyphRun& run : laid.glyphs) painter->drawGlyphRun(at, run);
    painter->restore();
}

} // namespace platform
