#pragma once

#include <QList>
#include <QRect>
#include <QSize>

namespace platform {

// Where a window is shown when its saved place is one no screen shows (in pixels). A place
// that can be seen is kept as it is, partly off the screen too; only one that cannot is moved.
class VisiblePlace {
public:
    // How much of a window must lie on a screen for the user to grab it and pull it back.
    static constexpr int grabWidth = 100;
    static constexpr int grabHeight = 40;

    // The main window: a size between `smallest` and the screen it is shown on; the wanted
    // place when enough of it lies on one of the screens (available areas), else centred on
    // the first of them.
    static QRect forWindow(const QRect& wanted, const QList<QRect>& screens, QSize smallest);
    // A window inside another one, `area` the inner size of that one: kept when a grabbable
    // part of it lies inside, else pulled in until it lies whole inside (top left first).
    static QRect forChild(const QRect& wanted, QSize area);
};

} // namespace platform
