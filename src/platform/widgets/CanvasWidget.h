#pragma once

#include <platform/Canvas.h>

#include <QFont>
#include <QFrame>
#include <QHash>
#include <QImage>
#include <QStaticText>

class QPainter;

#include <climits>
#include <functional>
#include <vector>

namespace platform {

// Paints a Canvas: its background, its text in the fixed-pitch font and its lines, scaled
// from twips to pixels by the window's own scale.
//
// What it painted is kept as an image, so a paint costs little whatever the picture holds:
//  * the background and the text lie in a layer of their own, and a new drawing repaints
//    only the texts that changed since the one before (a chart's title and time line, not
//    its level lines);
//  * the lines are drawn over that layer, one call for each run of joined segments of one
//    pen, reduced to what a pixel column can show: on the screen at each paint, or, once the
//    canvas is drawn on after a paint or has text over its lines, on a copy of the layer kept
//    as the picture;
//  * what was drawn after the last paint without clearing the picture is drawn over the kept
//    image, the rest left as it was; a paint with nothing new only shows the image;
//  * a hidden picture keeps no image.
class CanvasWidget : public QFrame {
    Q_OBJECT
public:
    using FontForSize = std::function<QFont(int pointSize)>;
    using TwipsPerPixel = std::function<double()>;

    CanvasWidget(Canvas& canvas, FontForSize font, TwipsPerPixel scale, QWidget* parent = nullptr);

    // Memory of the images kept between paints, bytes; none while hidden.
    qsizetype keptImageBytes() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Look {
        QFont font;
        double squeeze = 1; // horizontal scale that fits the font to the picture's cell
        double height = 0;  // ascent and descent, pixels
        double cell = 0;    // the cell width, pixels
    };
    struct StaticKey {
        QString text;
        int fontSize;
        bool operator==(const StaticKey& o) const
        {
            return fontSize == o.fontSize && text == o.text;
        }
    };
    friend size_t qHash(const StaticKey& k, size_t seed)
    {
        return qHashMulti(seed, k.text, k.fontSize);
    }

    // Bounds of segments, twips.
    struct Bounds {
        int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
        int width = 0;
        // The joined segments from `from` through the `count` vertices after it.
        void add(const Canvas::Vertex* from, size_t count, int penWidth);
        // In pixels, with the reach of the pen; empty when no segment was added.
        QRectF pixels(double scale) const;
    };
    // Items drawn over the kept picture, a fingerprint of the pixels under them before and
    // the pixels after.
    // Runs of joined segments, with the vertices they start from.
    struct Lines {
        std::vector<Canvas::Polyline> runs;
        std::vector<Canvas::Vertex> vertices;
    };
    static bool sameLines(const Lines& a, const Lines& b, int aBase, int bBase);
    struct Appended {
        std::vector<Canvas::Text> texts;
        Lines lines;
        int base = 0; // drawing order of the first of them
        QRect rect;   // image pixels
        size_t under = 0;
        QImage after;
    };

    // Brings the kept image up to the canvas.
    void render();
    void renderAppended();
    // Texts (all, or those marked; none without withTexts) and segments from the given ones
    // on, in drawing order.
    void paintItems(QPainter& p, size_t firstText, size_t firstSegment,
                    const std::vector<bool>* textsAbove, bool withTexts = true);
    void renderLayer(const std::vector<const Canvas::Text*>& texts, bool sameScale);
    const Look& look(int fontSize);
    void paintText(QPainter& p, const Canvas::Text& t);
    QRectF textRect(const Canvas::Text& t);

    Canvas& canvas;
    FontForSize fontFor;
    TwipsPerPixel twipsPerPixel;

    double scale = 0;
    int charWidthProbe = 0; // the canvas's character width at a large size: its cell shape
    QHash<int, Look> looks;
    QHash<StaticKey, QStaticText> staticTexts;

    // Background and text, and the texts it shows.
    QImage layer;
    std::vector<Canvas::Text> layerTexts;
    Rgb layerBack = 0;
    // The whole picture as last painted, and how much of the canvas it shows. Kept once the
    // canvas is drawn on after a paint or has text over its lines; until then a paint draws
    // the lines over the layer.
    bool keepPicture = false;
    QImage picture;
    int shownClears = -1;
    size_t shownTexts = 0;
    size_t shownSegments = 0;
    Rgb shownBack = 0;
    Appended appended;
};

} // namespace platform
