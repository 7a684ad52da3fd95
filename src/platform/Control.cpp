/*
 * Stores a control's state behind setters that work alike: compare with what is held, return
 * silently when nothing differs, otherwise store and emit changed() once. The early return also
 * ends the round trip when a listener writes the same value back from inside the signal.
 */
#include "Control.h"

#include <algorithm>

namespace platform {

Control::Control(QString name, QObject* parent) : QObject(parent), controlName(std::move(name))
{
}

void Control::setCaption(const QString& value)
{
    if (captionText == value) return;
    captionText = value;
    selStart = 0;
    selLength = 0;
    notify();
}

void Control::setSelection(int start, int length)
{
    const int size = static_cast<int>(captionText.size());
    start = std::clamp(start, 0, size);
    // Limited by what is left after start, so the selection ends within the text: with 5
    // characters, (3, 10) becomes (3, 2) and (9, 1) becomes (5, 0).
    length = std::clamp(length, 0, size - start);
    if (start == selStart && length == selLength) return;
    selStart = start;
    selLength = length;
    notify();
}

void Control::setVisible(bool value)
{
    if (visible == value) return;
    visible = value;
    notify();
}

void Control::setEnabled(bool value)
{
    if (enabled == value) return;
    enabled = value;
    notify();
}

void Control::setBold(bool value)
{
    if (bold == value) return;
    bold = value;
    notify();
}

void Control::setPlace(int left, int top, int width, int height)
{
    if (x == left && y == top && w == width && h == height) return;
    x = left;
    y = top;
    w = width;
    h = height;
    notify();
}

void Control::setBackColor(Rgb value)
{
    if (backSet && back == value) return;
    back = value;
    backSet = true;
    notify();
}

void Control::setForeColor(Rgb value)
{
    if (foreSet && fore == value) return;
    fore = value;
    foreSet = true;
    notify();
}

} // namespace platform
