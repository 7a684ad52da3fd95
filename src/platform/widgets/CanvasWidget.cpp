#include "CanvasWidget.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <algorithm>

namespace platform {

CanvasWidget::CanvasWidget(Canvas& c, FontForSize font, TwipsPerPixel scale, QWidget* parent)
    : QFrame(parent), canvas(c), fontFor(std::move(font)), twipsPerPixel(std::move(scale))
{
    connect(&canvas, &Canvas::changed, this, qOverload<>(&QWidget::update));
}

void CanvasWidget::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    const double scale = twipsPerPixel();
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgb(canvas.BackColor()));
    p.setRenderHint(QPainter::Antialiasing, false);
    QHash<int, QFont> fonts;
    const auto paintSegment = [&](const Canvas::Segment& s) {
        p.setPen(QPen(QColor::fromRgb(s.color), s.width));
        p.drawLine(QLineF(s.x1 / scale, s.y1 / scale, s.x2 / scale, s.y2 / scale));
    };
    const auto paintText = [&](const Canvas::Text& t) {
        auto it = fonts.find(t.fontSize);
        if (it == fonts.end()) {
            // The font fills the character cell, whatever the screen's scale.
            QFont f = fontFor(t.fontSize);
            f.setPixelSize(std::max(1, static_cast<int>(Canvas::cellHeight(t.fontSize) / scale)));
            it = fonts.insert(t.fontSize, f);
        }
        p.setFont(*it);
        p.setPen(QColor::fromRgb(t.color));
        const QFontMetricsF m(*it);
        // The picture's character cell is narrower than most fixed fonts: the text is
        // squeezed to it, so pieces printed on one line meet where the canvas put them.
        const double advance = m.horizontalAdvance(u'0');
        const double wanted = canvas.charWidth(t.fontSize) / scale;
        p.save();
        p.translate(t.x / scale, t.y / scale + m.ascent());
        if (advance > 0) p.scale(wanted / advance, 1.0);
        p.drawText(QPointF(0, 0), t.text);
        p.restore();
    };
    // In drawing order: the price line, drawn last, lies over the level dashes.
    canvas.forEachInOrder(paintText, paintSegment);
    canvas.painted();
}

} // namespace platform
