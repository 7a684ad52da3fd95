#include "ScreenScale.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

double chosenScale = 0.0;
double gridScale = 0.0;
double chosenZoom = 1.0;
// Two pixels more, so the grid's place rounded to pixels still holds its columns.
constexpr int gridSlack = 2;

struct GridNeeds {
    int line = 0;   // the text column
    int number = 0; // the row number column
    int frame = 0;  // scroll bar and frame around the columns
};

QStyle* appStyle()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::style()
                                                                     : nullptr;
}

QFont fullSizeFont(double pointSize, bool bold = false)
{
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        for (const QString& wanted :
             {QStringLiteral("Terminus"), QStringLiteral("DejaVu Sans Mono")})
            for (const QString& f : families)
                if (f.compare(wanted, Qt::CaseInsensitive) == 0) return f;
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    }();
    QFont f(family);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setStyleHint(QFont::TypeWriter);
    return f;
}

GridNeeds gridNeeds(double pointSize)
{
    const QFontMetrics fm(fullSizeFont(pointSize));
    const QStyle* style = appStyle();
    const auto metric = [style](QStyle::PixelMetric m, int fallback) {
        return style ? style->pixelMetric(m) : fallback;
    };
    // The wider of a cell's and a heading's text margins, the grid line and a pixel of air.
    const int padding = std::max(2 * (metric(QStyle::PM_FocusFrameHMargin, 2) + 1),
                                 2 * metric(QStyle::PM_HeaderMargin, 4)) +
                        2;
    GridNeeds n;
    const int chars = ScreenScale::lineCharacters;
    n.line = std::max(fm.horizontalAdvance(QString(chars, QLatin1Char('M'))),
                      fm.horizontalAdvance(QString(chars, QLatin1Char('0')))) +
             padding;
    n.number = fm.horizontalAdvance(QStringLiteral("Num.")) + padding;
    n.frame = metric(QStyle::PM_ScrollBarExtent, 16) + 2 * metric(QStyle::PM_DefaultFrameWidth, 2);
    return n;
}

// The coarsest scale at which the grid holds its columns in the grid font of that size.
double scaleHolding(double pointSize)
{
    const GridNeeds n = gridNeeds(pointSize);
    return static_cast<double>(ScreenScale::gridTwips) / (n.number + n.line + n.frame + gridSlack);
}

} // namespace

QFont terminalFont(double pointSize, bool bold)
{
    return fullSizeFont(pointSize * ScreenScale::fontZoom(), bold);
}

double ScreenScale::gridTwipsPerPixel()
{
    if (gridScale <= 0.0) {
        if (!appStyle()) return classicTwipsPerPixel; // no widgets: nothing to measure yet
        gridScale = std::min(classicTwipsPerPixel, scaleHolding(gridPointSize));
    }
    return gridScale;
}

double ScreenScale::twipsPerPixel()
{
    if (chosenScale <= 0.0) {
        chosenScale = gridTwipsPerPixel();
        chosenZoom = 1.0;
    }
    return chosenScale;
}

void ScreenScale::setTwipsPerPixel(double value)
{
    chosenScale = value;
    chosenZoom = 1.0;
}

double ScreenScale::fontZoom()
{
    return chosenZoom;
}

bool ScreenScale::fitToScreen(const QRect& windowTwips, const QRect& screenPixels)
{
    const double fine = gridTwipsPerPixel();
    double scale = fine;
    double zoom = 1.0;
    if (windowTwips.width() > 0 && windowTwips.height() > 0 && !screenPixels.isEmpty()) {
        // Twips per pixel for the far edge to stay on the screen: from the screen's origin for
        // a window that starts on it, from its own near edge for one put partly beyond it.
        const auto along = [](int start, int length, int screenStart, int screenLength) {
            if (start < 0 || screenStart < 0) return double(length) / screenLength;
            return double(start + length) / (screenStart + screenLength);
        };
        const double needed = std::max(
            along(windowTwips.x(), windowTwips.width(), screenPixels.x(), screenPixels.width()),
            along(windowTwips.y(), windowTwips.height(), screenPixels.y(), screenPixels.height()));
        if (needed > fine) {
            // The largest grid font whose line still fits the grid at the needed scale; when
            // even the smallest one does not, the coarsest scale that holds it.
            constexpr double step = 0.25;
            double size = gridPointSize;
            while (size - step >= smallestGridPointSize && scaleHolding(size) < needed)
                size -= step;
            scale = std::min(needed, std::max(fine, scaleHolding(size)));
            zoom = size / gridPointSize;
        }
    }
    if (scale == twipsPerPixel() && zoom == chosenZoom) return false;
    chosenScale = scale;
    chosenZoom = zoom;
    return true;
}

int ScreenScale::pixels(double twips)
{
    return static_cast<int>(std::lround(twips / twipsPerPixel()));
}

int ScreenScale::twips(double pixels)
{
    return static_cast<int>(std::lround(pixels * twipsPerPixel()));
}

QPoint ScreenScale::pixels(QPoint t)
{
    return {pixels(t.x()), pixels(t.y())};
}

QRect ScreenScale::pixels(const QRect& t)
{
    return {pixels(t.x()), pixels(t.y()), pixels(t.width()), pixels(t.height())};
}

QPoint ScreenScale::twips(QPoint p)
{
    return {twips(p.x()), twips(p.y())};
}

QSize ScreenScale::twips(QSize p)
{
    return {twips(p.width()), twips(p.height())};
}

int ScreenScale::lineColumnPixels()
{
    // The row numbers and the text fill the grid's width: 400 and 6500 twips are more than the
    // 6800 of the grid, whose last part would hide behind a scroll bar.
    const GridNeeds n = gridNeeds(gridPointSize * fontZoom());
    return std::max(n.line, pixels(gridTwips) - n.frame - numberColumnPixels());
}

int ScreenScale::numberColumnPixels()
{
    return std::max(pixels(numberColumnTwips), gridNeeds(gridPointSize * fontZoom()).number);
}

} // namespace platform
