#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace platform {

// The font the fixed-pitch "Terminal" stands for on this machine (Terminus or DejaVu Sans Mono,
// whichever is installed, else the system's fixed font), at the window's font zoom.
QFont terminalFont(double pointSize, bool bold = false);

// Twips to screen pixels, one scale for every widget of the window. The scale follows the
// fixed-pitch font actually installed: the grid's text column (6500 twips, inside a grid 6800
// twips wide) must hold a whole 77-character quote line, so the whole window is drawn at as many
// pixels per twip as that takes, and every control keeps its place relative to the others. It is
// never coarser than the classic 15 twips per pixel.
// A saved window larger than its screen at that scale is drawn at a coarser one that fits it,
// with every font made smaller by the same zoom, as far as the grid font stays readable.
class ScreenScale {
public:
    static constexpr double classicTwipsPerPixel = 15.0;
    // The quote line of the grid and the grid around it, in twips and characters.
    static constexpr int lineCharacters = 77;
    static constexpr int lineColumnTwips = 6500;
    static constexpr int numberColumnTwips = 400;
    static constexpr int gridTwips = 6800;
    static constexpr double gridPointSize = 9.0;
    // The smallest grid font a window shrunk to its screen is drawn with.
    static constexpr double smallestGridPointSize = 6.0;

    // Measured once, on first use (needs the application object).
    static double twipsPerPixel();
    // For tests that want a known scale; 0 measures again (and the fonts go back to full size).
    static void setTwipsPerPixel(double value);

    // The scale at which the grid's line fits the grid font at full size.
    static double gridTwipsPerPixel();
    // Chooses the scale (and the font zoom) for a window whose frame is `windowTwips` on a
    // screen whose free area is `screenPixels`: the grid's scale when the window fits there at
    // its place (at its size, when it lies partly beyond the left or top edge), else the one
    // that fits it, coarser as far as the smallest grid font allows. True when it changed.
    static bool fitToScreen(const QRect& windowTwips, const QRect& screenPixels);
    // What every point size is multiplied by at the chosen scale (1 at the grid's scale).
    static double fontZoom();

    static int pixels(double twips);
    static int twips(double pixels);
    static QPoint pixels(QPoint twips);
    static QRect pixels(const QRect& twips);
    static QPoint twips(QPoint pixels);
    static QSize twips(QSize pixels);

    // Widths, in pixels, of the two grid columns: room for "Num." and for a whole quote line in
    // the grid font, filling the grid's width.
    static int lineColumnPixels();
    static int numberColumnPixels();
};

} // namespace platform
