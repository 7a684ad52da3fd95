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

GridNeeds gridNeeds()
{
    const QFontMetrics fm(terminalFont(ScreenScale::gridPointSize));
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

} // namespace

QFont terminalFont(double pointSize, bool bold)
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

double ScreenScale::twipsPerPixel()
{
    if (chosenScale <= 0.0) {
        if (!appStyle()) return classicTwipsPerPixel; // no widgets: nothing to measure yet
        const GridNeeds n = gridNeeds();
        // Two pixels more, so the grid's place rounded to pixels still holds its columns.
        const int slack = 2;
        chosenScale = std::min(classicTwipsPerPixel, static_cast<double>(gridTwips) /
                                                         (n.number + n.line + n.frame + slack));
    }
    return chosenScale;
}

void ScreenScale::setTwipsPerPixel(double value)
{
    chosenScale = value;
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
    const GridNeeds n = gridNeeds();
    return std::max(n.line, pixels(gridTwips) - n.frame - numberColumnPixels());
}

int ScreenScale::numberColumnPixels()
{
    return std::max(pixels(numberColumnTwips), gridNeeds().number);
}

} // namespace platform
