#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace platform {

using Rgb = quint32; // 0xAARRGGBB

// The state of one named control: what the program sets and a test reads. A widget, when
// there is a window, follows it through `changed`; user input (typing in a text box, a
// window moved) is written back through the same setters.
class Control : public QObject {
    Q_OBJECT
public:
    explicit Control(QString controlName, QObject* parent = nullptr);

    const QString& name() const { return controlName; }

    // Caption of a label or button, text of a text box.
    const QString& caption() const { return captionText; }
    const QString& text() const { return captionText; }
    void setCaption(const QString& value);
    void setText(const QString& value) { setCaption(value); }

    // Caret and selection of a text box, in characters of its text (a line break counts as
    // its two characters). A new text puts the caret back at its start.
    int selectionStart() const { return selStart; }
    int selectionLength() const { return selLength; }
    QString selectedText() const { return captionText.mid(selStart, selLength); }
    void setSelection(int start, int length = 0);

    bool isVisible() const { return visible; }
    void setVisible(bool value);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }

    bool isEnabled() const { return enabled; }
    void setEnabled(bool value);

    // The "on" look of a switch button.
    bool isBold() const { return bold; }
    void setBold(bool value);

    // Place and size in twips, relative to the parent's client area.
    int left() const { return x; }
    int top() const { return y; }
    int width() const { return w; }
    int height() const { return h; }
    void setPlace(int left, int top, int width, int height);
    void setLeft(int value) { setPlace(value, y, w, h); }
    void setTop(int value) { setPlace(x, value, w, h); }
    void setWidth(int value) { setPlace(x, y, value, h); }
    void setHeight(int value) { setPlace(x, y, w, value); }

    // Colours; an unset colour means the system's own.
    bool hasBackColor() const { return backSet; }
    Rgb backColor() const { return back; }
    void setBackColor(Rgb value);
    bool hasForeColor() const { return foreSet; }
    Rgb foreColor() const { return fore; }
    void setForeColor(Rgb value);

    // Asks the window to put this control in front of its siblings.
    void bringToFront() { Q_EMIT raiseRequested(); }

Q_SIGNALS:
    void changed();
    void raiseRequested();

private:
    void notify() { Q_EMIT changed(); }

    QString controlName;
    QString captionText;
    int selStart = 0;
    int selLength = 0;
    bool visible = true;
    bool enabled = true;
    bool bold = false;
    int x = 0, y = 0, w = 0, h = 0;
    bool backSet = false, foreSet = false;
    Rgb back = 0, fore = 0;
};

} // namespace platform
