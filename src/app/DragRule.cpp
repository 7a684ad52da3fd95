/*
 * Moves windows with the mouse through three calls: beginDrag stores the window and the grabbed
 * point, moveDrag shifts the window, endDrag forgets it. Permission is asked on each move, not at
 * the press, so beginDrag accepts any control and a change of mode counts at once. NextDragMode
 * sets that mode, and a higher one adds windows to the draggable set.
 */
#include "DragRule.h"

#include <algorithm>

namespace app {

DragRule::DragRule(platform::ControlSet& c, platform::Messenger& m) : controls(c), messenger(m)
{
}

void DragRule::NextDragMode()
{
    struct Step {
        const char* caption;
        const char* message;
    };
    static const Step steps[] = {
        {"mov 0", "Trascinamento disabilitato !"},
        {"mov 1", "Trascinamento indici abilitato !"},
        {"mov 2", "Trascinamento grafici abilitato !"},
    };
    // The clamp keeps the table index in range whatever the public field holds: 2 gives 3 % 3 = 0,
    // and a stray 7 counts as 2.
    dragMode = (std::clamp(dragMode, 0, 2) + 1) % 3;
    const Step& s = steps[dragMode];
    controls.Command7.setCaption(QString::fromLatin1(s.caption));
    messenger.showMessage(QString::fromLatin1(s.message));
}

bool DragRule::isDraggable(const platform::Control& window) const
{
    if (&window == &controls.Picture2 || &window == &controls.Text7) return true;
    if (&window == &controls.Text3) return dragMode >= 1;
    if (dragMode >= 2)
        return std::find(controls.Picture1.begin(), controls.Picture1.end(), &window) !=
               controls.Picture1.end();
    return false;
}

void DragRule::beginDrag(platform::Control& window, int x, int y)
{
    dragged = &window;
    grabX = x;
    grabY = y;
}

bool DragRule::moveDrag(platform::Control& window, int x, int y)
{
    if (dragged != &window || !isDraggable(window)) return false;
    // The pointer is measured inside the window, so the grab point stays valid after a move:
    // grabbed at 100 and now at 130, the window goes 30 right.
    const int dx = x - grabX;
    const int dy = y - grabY;
    if (dx != 0 || dy != 0)
        window.setPlace(window.left() + dx, window.top() + dy, window.width(), window.height());
    return true;
}

void DragRule::endDrag()
{
    dragged = nullptr;
}

} // namespace app
