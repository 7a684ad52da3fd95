#include "HelpLine.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionFrame>

#include <cmath>

namespace platform {

class HelpLine::PanelStyle : public QProxyStyle {
public:
    PanelStyle(QStyle* base, const HelpLine* owner) : QProxyStyle(base), field(owner) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (element != PE_PanelLineEdit || widget != field || !frame || !keepable(painter)) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const qreal dpr = painter->device()->devicePixelRatio();
        const Key key{frame->rect.size(),
                      static_cast<int>(frame->state),
                      frame->lineWidth,
                      frame->midLineWidth,
                      static_cast<int>(frame->features),
                      frame->direction,
                      frame->palette.cacheKey(),
                      field->palette().cacheKey(),
                      field->backgroundRole(),
                      dpr};
        if (!(key == kept) || panel.isNull()) {
            // Drawn as the style draws it, over the background the field fills itself with.
            panel = QImage((QSizeF(frame->rect.size()) * dpr).toSize(), QImage::Format_RGB32);
            panel.setDevicePixelRatio(dpr);
            panel.fill(field->palette().brush(field->backgroundRole()).color());
            QPainter p(&panel);
            p.setRenderHints(painter->renderHints());
            QStyleOptionFrame at(*frame);
            at.rect.moveTo(0, 0);
            QProxyStyle::drawPrimitive(element, &at, &p, widget);
            kept = key;
        }
        painter->drawImage(frame->rect.topLeft(), panel);
    }

private:
    struct Key {
        QSize size;
        int state = 0;
        int lineWidth = 0;
        int midLineWidth = 0;
        int features = 0;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        qint64 optionPalette = 0;
        qint64 fieldPalette = 0;
        QPalette::ColorRole role = QPalette::NoRole;
        qreal dpr = 0;
        bool operator==(const Key&) const = default;
    };

    // The kept image shows the same pixels only over the field's own opaque background, on a
    // painter that moves by whole pixels.
    bool keepable(const QPainter* painter) const
    {
        if (!field->autoFillBackground()) return false;
        const QBrush brush = field->palette().brush(field->backgroundRole());
        if (brush.style() != Qt::SolidPattern || brush.color().alpha() != 255) return false;
        const QTransform& t = painter->transform();
        return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
               t.dy() == std::floor(t.dy()) && painter->opacity() == 1.0 &&
               painter->compositionMode() == QPainter::CompositionMode_SourceOver;
    }

    const HelpLine* field;
    mutable Key kept;
    mutable QImage panel;
};

HelpLine::HelpLine(QWidget* parent) : QLineEdit(parent), base(font())
{
    setReadOnly(true);
    // It only shows: with the keyboard focus (the first control to take it, when a dialog
    // closes) its text would come up selected.
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::ArrowCursor);
    connect(this, &QLineEdit::textChanged, this, [this] { fit(); });
    useKeptPanel();
}

HelpLine::~HelpLine() = default;

void HelpLine::useKeptPanel()
{
    // A style of the application's kind of its own: a proxy takes the style it is given.
    QStyle* own = QStyleFactory::create(QApplication::style()->name());
    if (!own) return;
    panelStyle = new PanelStyle(own, this);
    // The field's child: it outlives the field's own teardown.
    panelStyle->setParent(this);
    setStyle(panelStyle);
}

void HelpLine::setBaseFont(const QFont& font)
{
    base = font;
    fit();
}

void HelpLine::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    fit();
}

void HelpLine::fit()
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect inside = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    // Room for the text: the contents less the line edit's own side margins and the cursor.
    const int room = inside.width() - 2 * 2 - 1;
    QFont f = base;
    const double step = 0.25;
    // The text is measured once in each size tried.
    int width = QFontMetrics(f).horizontalAdvance(text());
    while (width > room && f.pointSizeF() - step >= smallestPointSize) {
        f.setPointSizeF(f.pointSizeF() - step);
        width = QFontMetrics(f).horizontalAdvance(text());
    }
    if (font() != f) setFont(f);
    const bool fits = width <= room;
    setAlignment(fits ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    setCursorPosition(0);
}

} // namespace platform
