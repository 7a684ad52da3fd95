/*
 * Both functions keep a wanted place that grabbable accepts and work out another one otherwise,
 * forWindow after fitting the size to the first screen, forChild with the size unchanged.
 */
#include "VisiblePlace.h"

#include <algorithm>

namespace platform {

namespace {

bool grabbable(const QRect& window, const QRect& area)
{
    // The thresholds shrink to the window's own size, so a window 60 wide must show all 60.
    const QRect seen = window.intersected(area);
    return seen.width() >= std::min(VisiblePlace::grabWidth, window.width()) &&
           seen.height() >= std::min(VisiblePlace::grabHeight, window.height()) && !seen.isEmpty();
}

} // namespace

QRect VisiblePlace::forWindow(const QRect& wanted, const QList<QRect>& screens, QSize smallest)
{
    if (screens.isEmpty()) return wanted;
    const QRect home = screens.first();
    const QSize room = home.size();
    // The minimum gives way to the room: a smallest width of 800 on a screen 640 wide yields 640.
    const QSize size(std::clamp(wanted.width(), std::min(smallest.width(), room.width()),
                                std::max(room.width(), 1)),
                     std::clamp(wanted.height(), std::min(smallest.height(), room.height()),
                                std::max(room.height(), 1)));
    const QRect sized(wanted.topLeft(), size);
    for (const QRect& screen : screens)
        if (grabbable(sized, screen)) return sized;
    QRect centred(QPoint(0, 0), size);
    centred.moveCenter(home.center());
    return centred;
}

QRect VisiblePlace::forChild(const QRect& wanted, QSize area)
{
    const QRect inside(QPoint(0, 0), area);
    if (area.isEmpty() || wanted.isEmpty() || grabbable(wanted, inside)) return wanted;
    QRect moved = wanted;
    // In an area 1000 wide, a window 300 wide at 950 shows only 50 and moves to 700; one wider
    // than the area goes to 0.
    moved.moveLeft(std::clamp(wanted.left(), 0, std::max(0, area.width() - wanted.width())));
    moved.moveTop(std::clamp(wanted.top(), 0, std::max(0, area.height() - wanted.height())));
    return moved;
}

} // namespace platform
