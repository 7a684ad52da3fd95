#pragma once

#include <platform/Canvas.h>

#include <QFont>
#include <QFrame>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSemaphore>
#include <QStaticText>

class QPainter;

#include <climits>
#include <functional>
#include <memory>
#include <vector>

class QThreadPool;

namespace platform {

// Paints a Canvas: its background, its text in the fixed-pitch font and its lines, scaled
// from twips to pixels by the window's own scale.
//
// What it painted is kept as an image, so a paint costs little whatever the picture holds:
//  * the background and the text lie in a layer of their own, and a new drawing repaints
//    only the texts that changed since the one before (a chart's title and time line, not
//    its level lines);
//  * the lines are drawn over a copy of that layer, the picture, one call for each run of
//    joined segments of one pen, reduced to what a pixel column can show;
//  * what was drawn after the last paint without clearing the picture is drawn over the kept
//    image, the rest left as it was; a paint with nothing new only shows the image;
//  * a hidden picture keeps no image.
// The images are made on one of two render threads, always the same one for a widget (the
// text's fonts and layouts belong to the thread that uses them). When its window is about to
// paint, every canvas that changed and shows starts on its thread, so that they are made side
// by side while the window paints its other parts; a paint waits for its own image and shows
// it. The canvas waits for the render before any change, and so does the widget before any
// change of its own; what a render made of a canvas that changed after it is made up to date
// at the paint.
class CanvasWidget : public QFrame, private Canvas::Reader {
    Q_OBJECT
public:
    using FontForSize = std::function<QFont(int pointSize)>;
    using TwipsPerPixel = std::function<double()>;

    CanvasWidget(Canvas& canvas, FontForSize font, TwipsPerPixel scale, QWidget* parent = nullptr);
    ~CanvasWidget() override;

    // Memory of the images kept between paints, bytes; none while hidden.
    qsizetype keptImageBytes() const;

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Starts making the image now when the canvas changed, shows and is not wholly covered, so
    // that it is ready when the window paints: done when its drawing is settled for a while,
    // and when the window is about to paint.
    void renderAhead();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // What a picture is made for: read on the window's thread before the render starts.
    struct Frame {
        double scale = 0; // twips per pixel
        qreal dpr = 1;
        QSize size;
        bool operator==(const Frame&) const = default;
    };
    // A canvas as drawn so far, and the frame it is shown in: after a clear a canvas only
    // grows until the next one.
    struct Version {
        Frame frame;
        int clears = -1;
        size_t texts = 0;
        size_t segments = 0;
        Rgb back = 0;
        int charWidth = 0;
        bool operator==(const Version&) const = default;
    };
    Version current() const;
    // Brings the images up to the canvas on the render thread; finishReading waits for it.
    void startRender();
    void finishReading() override;
    // The fonts of the canvas's texts, made on the window's thread for the render thread.
    void prepareFonts();
    // Renders ahead when the window is about to paint.
    void watchWindow();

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

    // Brings the kept images up to the canvas, on the render thread.
    void render();
    void renderAppended();
    // Texts (all, or those marked) and segments from the given ones on, in drawing order.
    void paintItems(QPainter& p, size_t firstText, size_t firstSegment,
                    const std::vector<bool>* textsAbove);
    void renderLayer(const std::vector<const Canvas::Text*>& texts, bool sameScale);
    const Look& look(int fontSize);
    void paintText(QPainter& p, const Canvas::Text& t);
    QRectF textRect(const Canvas::Text& t);

    Canvas& canvas;
    FontForSize fontFor;
    TwipsPerPixel twipsPerPixel;

    // Set and read on the window's thread, never while a render runs.
    std::shared_ptr<QThreadPool> renderer; // one thread, which never ends before the widget
    size_t rendererSlot = 0;
    qint64 rendererPixels = 0; // what the widget counts for on it
    QSemaphore rendered;                   // a render is done (released on the render thread)
    bool rendering = false;                // and not waited for yet
    Version asked;                         // what the last render was started for
    QHash<int, QFont> fonts;               // for each font size, at fontScale
    double fontScale = 0;
    int fontCharWidth = 0;
    QPointer<QWidget> watched;

    // The render thread's own, but for the frame, set before a render starts.
    Frame frame;
    double scale = 0;
    int charWidthProbe = 0; // the canvas's character width at a large size: its cell shape
    QHash<int, Look> looks;
    QHash<StaticKey, QStaticText> staticTexts;

    // Background and text, and the texts it shows.
    QImage layer;
    std::vector<Canvas::Text> layerTexts;
    Rgb layerBack = 0;
    // The whole picture as last painted, and how much of the canvas it shows.
    QImage picture;
    int shownClears = -1;
    size_t shownTexts = 0;
    size_t shownSegments = 0;
    Rgb shownBack = 0;
    Appended appended;
};

} // namespace platform
