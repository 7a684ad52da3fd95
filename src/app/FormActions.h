#pragma once

#include <QHash>
#include <QString>

#include <functional>

namespace app {

// What each user action on the main window reaches. Controls are named as in ControlSet
// ("Command3", "Label7", "Picture1(4)"); pointer places are twips inside the control.
// An empty entry does nothing.
struct FormActions {
    using Handler = std::function<void()>;
    using PointerHandler = std::function<void(const QString& control, int x, int y)>;

    QHash<QString, Handler> click;
    QHash<QString, Handler> doubleClick;
    PointerHandler mouseDown;
    PointerHandler mouseMove;
    PointerHandler mouseUp;

    std::function<void(int gridRow)> grid1Click;
    std::function<void(int gridRow, int column)> grid2Click;
    std::function<void(int key)> grid2KeyPress;
    std::function<void(int row)> list3Click;
    // Text2 was typed in; the text is already in the control.
    std::function<void(const QString& text)> text2Edited;

    // A notice for the message panel; false while it cannot be shown yet (try again later).
    std::function<bool(const QString& text)> notice;

    Handler firstActivation;
    // True keeps the window open.
    std::function<bool()> closeRequested;
    // New client-area size in twips.
    std::function<void(int clientWidth, int clientHeight)> resized;
};

} // namespace app
