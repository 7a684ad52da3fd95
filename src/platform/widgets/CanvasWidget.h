#pragma once

#include <platform/Canvas.h>

#include <QFont>
#include <QFrame>

#include <functional>

namespace platform {

// Paints a Canvas: its background, its text in the fixed-pitch font and its lines, scaled
// from twips to pixels by the window's own scale.
class CanvasWidget : public QFrame {
    Q_OBJECT
public:
    using FontForSize = std::function<QFont(int pointSize)>;
    using TwipsPerPixel = std::function<double()>;

    CanvasWidget(Canvas& canvas, FontForSize font, TwipsPerPixel scale, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Canvas& canvas;
    FontForSize fontFor;
    TwipsPerPixel twipsPerPixel;
};

} // namespace platform
