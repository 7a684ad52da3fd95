#include "Canvas.h"

#include <QMap>

#include <algorithm>
#include <cmath>

namespace platform {

Canvas::Canvas(QObject* parent) : QObject(parent)
{
}

void Canvas::touch()
{
    // One signal until the next paint: a chart of a long day draws thousands of segments.
    if (unpainted) return;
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
    const int x = static_cast<int>(std::lround(CurrentX));
    const int y = static_cast<int>(std::lround(CurrentY));
    if (!text.isEmpty()) textItems.push_back(Text{x, y, text, ForeColor, FontSize, drawn++});
    if (endLine) {
        CurrentX = 0;
        CurrentY += cellHeight(FontSize);
    } else {
        CurrentX += static_cast<double>(text.size()) * charWidth(FontSize);
    }
    if (!text.isEmpty()) touch();
}

void Canvas::Line(double x1, double y1, double x2, double y2)
{
    // A line drawn on from where the last one ended starts at that end, already rounded.
    const bool fromLastEnd = x1 == lastEnd.x && y1 == lastEnd.y;
    const int ix1 = fromLastEnd ? lastEnd.ix : static_cast<int>(std::lround(x1));
    const int iy1 = fromLastEnd ? lastEnd.iy : static_cast<int>(std::lround(y1));
    lastEnd = {x2, y2, static_cast<int>(std::lround(x2)), static_cast<int>(std::lround(y2))};
    segmentItems.push_back(Segment{ix1, iy1, lastEnd.ix, lastEnd.iy, ForeColor, DrawWidth, drawn++});
    CurrentX = x2;
    CurrentY = y2;
    touch();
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
