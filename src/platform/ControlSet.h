#pragma once

#include "Canvas.h"
#include "Control.h"

#include <QList>
#include <QObject>

#include <array>

namespace platform {

// The named controls of the main window with their design places, captions, colours and
// initial visibility. The program's logic reads and writes these; the window's widgets
// follow them. Text1 (the DDE page slots), the hidden lists and the timer are not here:
// they are owned by the code that uses them.
class ControlSet : public QObject {
    Q_OBJECT
public:
    explicit ControlSet(QObject* parent = nullptr);

    // The window itself: caption = title; place and size of the outer window in twips.
    Control Form1{QStringLiteral("Form1")};

    // Toolbar.
    Control Label3{QStringLiteral("Label3")};
    Control Label1{QStringLiteral("Label1")};
    Control Label2{QStringLiteral("Label2")};
    Control Command3{QStringLiteral("Command3")};
    Control Label4{QStringLiteral("Label4")};
    Control Text2{QStringLiteral("Text2")};
    Control Command1{QStringLiteral("Command1")};
    Control Command8{QStringLiteral("Command8")};
    Control Command9{QStringLiteral("Command9")};
    Control Label6{QStringLiteral("Label6")};
    Control Command6{QStringLiteral("Command6")};
    Control Command7{QStringLiteral("Command7")};
    Control Command4{QStringLiteral("Command4")};
    Control Command11{QStringLiteral("Command11")};
    Control Command5{QStringLiteral("Command5")};
    Control Command12{QStringLiteral("Command12")};
    Control Command2{QStringLiteral("Command2")};
    Control Command15{QStringLiteral("Command15")};
    Control Label5{QStringLiteral("Label5")};
    Control Command10{QStringLiteral("Command10")};
    Control Command16{QStringLiteral("Command16")};
    Control Command13{QStringLiteral("Command13")};
    Control Command14{QStringLiteral("Command14")};
    Control Command17{QStringLiteral("Command17")};

    // Work area.
    Control Text4{QStringLiteral("Text4")};
    Control Text5{QStringLiteral("Text5")};
    Control Grid1{QStringLiteral("Grid1")};
    Control Grid2{QStringLiteral("Grid2")};
    Control Picture2{QStringLiteral("Picture2")};
    Control Label9{QStringLiteral("Label9")};
    Control Label10{QStringLiteral("Label10")};
    Control Label11{QStringLiteral("Label11")};
    Control Label7{QStringLiteral("Label7")};
    Control Label8{QStringLiteral("Label8")};
    std::array<Control*, 10> Picture1{};
    Control Text3{QStringLiteral("Text3")};
    Control Text7{QStringLiteral("Text7")};
    Control List3{QStringLiteral("List3")};

    // What the chart windows and the main chart show.
    std::array<Canvas*, 10> Picture1Drawing{};
    Canvas Picture2Drawing;
    // The drawing of a picture control, or none.
    Canvas* drawingOf(const Control& picture) const;
    // The pictures are drawn for now (a capture cycle redrew its charts): see Canvas::drawingDone.
    void picturesDrawn();

    // Every control above, toolbar first in the order of its Left edge.
    const QList<Control*>& all() const { return controls; }
    Control* find(const QString& name) const;

    // The toolbar controls, in the order of their Left edge.
    QList<Control*> toolbar() const;
    // The controls inside the main chart window.
    QList<Control*> insideMainChart() const;

    // Hidden while the link runs, shown again at Stop.
    QList<Control*> hiddenWhileLinked() const;
    // Disabled for the duration of a capture cycle.
    QList<Control*> lockedDuringCycle() const;

    // A step that changes the controls over and over while it lets events run (a capture
    // cycle) marks its run, so that the window can show its changes together when it ends.
    // Runs may nest: the outermost one counts.
    void beginChanges();
    void endChanges();
    bool changing() const { return changeDepth > 0; }

Q_SIGNALS:
    void changesBegun();
    void changesEnded();

private:
    QList<Control*> controls;
    int toolbarCount = 0;
    int changeDepth = 0;
};

// RGB helper in the form the window's colours are given.
constexpr Rgb rgb(int r, int g, int b)
{
    return 0xff000000u | (static_cast<Rgb>(r & 0xff) << 16) | (static_cast<Rgb>(g & 0xff) << 8) |
           static_cast<Rgb>(b & 0xff);
}

namespace colors {
constexpr Rgb windowGrey = rgb(192, 192, 192);
constexpr Rgb lightGrey = rgb(224, 224, 224);
constexpr Rgb darkGreen = rgb(0, 128, 0);
constexpr Rgb red = rgb(255, 0, 0);
constexpr Rgb white = rgb(255, 255, 255);
constexpr Rgb black = rgb(0, 0, 0);
constexpr Rgb navy = rgb(0, 0, 128);
constexpr Rgb blue = rgb(0, 0, 255);
constexpr Rgb yellow = rgb(255, 255, 0);
constexpr Rgb green = rgb(0, 255, 0);
} // namespace colors

} // namespace platform
