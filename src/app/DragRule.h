#pragma once

#include <platform/ControlSet.h>
#include <platform/Messenger.h>

namespace app {

// Which windows follow the mouse: the main chart and the report window always, the text window
// Text3 from mode 1, the ten chart windows in mode 2. Positions are twips inside the window.
class DragRule {
public:
    DragRule(platform::ControlSet& controls, platform::Messenger& messenger);

    int dragMode = 0;

    // Click on Command7: 0 -> 1 -> 2 -> 0.
    void NextDragMode();

    bool isDraggable(const platform::Control& window) const;
    void beginDrag(platform::Control& window, int x, int y);
    // Moves the window so the grabbed point stays under the pointer; true when the move
    // belonged to a drag of a draggable window (the hover help then stays quiet).
    bool moveDrag(platform::Control& window, int x, int y);
    void endDrag();
    bool isDragging() const { return dragged != nullptr; }

private:
    platform::ControlSet& controls;
    platform::Messenger& messenger;
    platform::Control* dragged = nullptr;
    int grabX = 0;
    int grabY = 0;
};

} // namespace app
