#include "Canvas.h"

#include <QMap>

#include <algorithm>
#include <cmath>

namespace platform {

Canvas::Canvas(QObject* parent) : QObject(parent)
{
}

void Canvas::announce()
{
    unpainted = true;
    Q_EMIT changed();
}

void Canvas::painted()
{
    unpainted = false;
}

void Canvas::Cls()
{
    textItems.clear();
    segmentItems.clear();
    drawn = 0;
    CurrentX = 0;
    CurrentY = 0;
    ++clears;
    // Every drawing starts with a signal, painted or not since the last.
    unpainted = false;
    touch();
}

void Canvas::SetBackColor(Rgb value)
{
    background = value;
    touch();
}

int Canvas::charWidth(int fontSize) const
{
    return std::max(1, static_cast<int>(std::lround(charPerPoint * fontSize)));
}

void Canvas::setCharWidthPerPoint(double twipsPerPoint)
{
    if (twipsPerPoint > 0) charPerPoint = twipsPerPoint;
}

void Canvas::Print(const QString& text, bool endLine)
{
    const int x = roundedTwips(CurrentX);
    const int y = roundedTwips(CurrentY);
    if (!text.isEmpty()) textItems.push_back(Text{x, y, text, ForeColor, FontSize, drawn++});
    if (endLine) {
        CurrentX = 0;
        CurrentY += cellHeight(FontSize);
    } else {
        CurrentX += static_cast<double>(text.size()) * charWidth(FontSize);
    }
    if (!text.isEmpty()) touch();
}

QStringList Canvas::textLines() const
{
    QMap<int, QMap<int, QString>> byLine;
    for (const Text& t : textItems)
        byLine[t.y][t.x] += t.text;
    QStringList lines;
    for (const auto& line : byLine) {
        QString s;
        for (const QString& part : line)
            s += part;
        lines.append(s);
    }
    return lines;
}

std::vector<Canvas::Segment> Canvas::segmentsOf(Rgb color) const
{
    std::vector<Segment> out;
    for (const Segment& s : segmentItems)
        if (s.color == color) out.push_back(s);
    return out;
}

} // namespace platform
