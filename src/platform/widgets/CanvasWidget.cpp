#include "CanvasWidget.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// Texts kept laid out: a long day's titles and time lines are new at every cycle, so the
// store is emptied now and then.
constexpr qsizetype staticTextLimit = 4096;
// How long a wait for a render stays awake before it sleeps, nanoseconds.
constexpr qint64 awakeWaitNs = 2'000'000;
// Room around a text for what its glyphs paint beyond their cells, pixels.
constexpr double textMargin = 2;
// A size large enough that the canvas's rounding of its character width shows its shape.
constexpr int probeFontSize = 1000;

// The segments of one pen, one after the other, drawn with one call. Where many joined
// segments fall in a pixel column, the run is reduced to the first, the lowest, the highest
// and the last point of the column: what the column shows. The points stay in twips until
// they are drawn.
class LinePen {
public:
    // `area`: the whole picture, logical pixels.
    LinePen(QPainter& painter, double scale, double dpr, QRect area)
        : p(painter), s(scale), ratio(dpr), whole(area)
    {
    }
    ~LinePen() { flush(); }

    // The joined segments from `from` through each of the `count` vertices after it.
    void add(const Canvas::Vertex* from, size_t count, Rgb penColor, int penWidth)
    {
        if (!penSet || penColor != color || penWidth != width) {
            flush();
            p.setPen(QPen(QColor::fromRgb(penColor), penWidth));
            color = penColor;
            width = penWidth;
            penSet = true;
        } else if (!points.empty() && !(from[0] == points.back())) {
            endRun();
        }
        if (points.empty()) points.push_back(from[0]);
        points.insert(points.end(), from + 1, from + 1 + count);
    }

    void flush()
    {
        endRun();
        if (lines.empty()) return;
        // Clipped to the picture's rectangle, which clips nothing, the painter sets the pixels
        // of a line straight: the same pixels as through the spans it makes otherwise.
        const bool ownClip = !p.hasClipping();
        if (ownClip) p.setClipRect(whole);
        p.drawLines(lines.data(), static_cast<int>(lines.size()));
        if (ownClip) p.setClipping(false);
        lines.clear();
    }
    // A text drawn between lines changes the painter's pen.
    void forgetPen()
    {
        flush();
        penSet = false;
    }

private:
    QPointF pixels(const Canvas::Vertex& v) const { return QPointF(v.x / s, v.y / s); }

    // Each segment is drawn whole, its ends included, as a line of its own would be. Level
    // pieces that go on in the same direction are one line: the day's low and high lines are
    // mostly level, and a longer line covers the pixels its pieces cover.
    void endRun()
    {
        if (points.empty()) return;
        reduce();
        bool level = false; // the last line is level, and which way it goes
        bool rightward = false;
        QPointF from = pixels(points[0]);
        for (size_t i = 1; i < points.size(); ++i) {
            const Canvas::Vertex& a = points[i - 1];
            const Canvas::Vertex& b = points[i];
            const QPointF to = pixels(b);
            // Twips and the pixels they scale to compare alike.
            const bool pieceLevel = a.y == b.y && a.x != b.x;
            const bool pieceRightward = b.x > a.x;
            if (level && pieceLevel && pieceRightward == rightward) {
                lines.back().setP2(to);
            } else {
                lines.push_back(QLineF(from, to));
                level = pieceLevel;
                rightward = pieceRightward;
            }
            from = to;
        }
        points.clear();
    }

    // The pixel column of a place in twips.
    double column(int x) const { return std::floor(x / s * ratio); }

    void reduce()
    {
        const double left = std::min(points.front().x / s, points.back().x / s);
        const double right = std::max(points.front().x / s, points.back().x / s);
        // Few points to a column: drawn as they are.
        if (points.size() < 8 ||
            static_cast<double>(points.size()) < 4 * ((right - left) * ratio + 2))
            return;
        // In place: a column keeps at most as many points as it had, so what is written lies
        // at or before what is still to be read.
        const size_t n = points.size();
        size_t out = 0;
        size_t i = 0;
        int lastX = points[0].x;
        double columnNow = column(lastX);
        while (i < n) {
            size_t end = i + 1;
            size_t low = i;
            size_t high = i;
            double next = columnNow;
            while (end < n) {
                const Canvas::Vertex& v = points[end];
                if (v.x != lastX) {
                    lastX = v.x;
                    next = column(lastX);
                    if (next != columnNow) break;
                }
                if (v.y < points[low].y) low = end;
                if (v.y > points[high].y) high = end;
                ++end;
            }
            const size_t last = end - 1;
            const size_t keep[4] = {i, std::min(low, high), std::max(low, high), last};
            for (size_t k = 0; k < 4; ++k)
                if (k == 0 || keep[k] != keep[k - 1]) points[out++] = points[keep[k]];
            i = end;
            columnNow = next;
        }
        points.resize(out);
    }

    QPainter& p;
    double s;
    double ratio;
    QRect whole;
    std::vector<Canvas::Vertex> points; // the run of joined segments, twips
    std::vector<QLineF> lines;          // what the pen draws
    Rgb color = 0;
    int width = 0;
    bool penSet = false;
};

// The threads the widgets render on, each widget on one of them all its life; they end with
// the last widget that uses them. Two make the window's pictures in less time than its other
// parts take to paint; each holds fonts and memory of its own.
constexpr size_t renderThreads = 2;
struct RenderThread {
    std::weak_ptr<QThreadPool> pool;
    qint64 pixels = 0; // of the widgets that render on it
};
std::array<RenderThread, renderThreads>& renderThreadList()
{
    static std::array<RenderThread, renderThreads> threads;
    return threads;
}

// The one with the fewest pixels to render.
std::shared_ptr<QThreadPool> takeRenderThread(qint64 pixels, size_t& slot)
{
    auto& threads = renderThreadList();
    slot = 0;
    for (size_t k = 1; k < threads.size(); ++k)
        if (threads[k].pixels < threads[slot].pixels) slot = k;
    threads[slot].pixels += pixels;
    std::shared_ptr<QThreadPool> thread = threads[slot].pool.lock();
    if (!thread) {
        thread = std::make_shared<QThreadPool>();
        thread->setMaxThreadCount(1);
        thread->setExpiryTimeout(-1);
        threads[slot].pool = thread;
    }
    return thread;
}

void releaseRenderThread(size_t slot, qint64 pixels)
{
    renderThreadList()[slot].pixels -= pixels;
}

} // namespace

void CanvasWidget::Bounds::add(const Canvas::Vertex* from, size_t count, int penWidth)
{
    for (size_t k = 0; k <= count; ++k) {
        left = std::min(left, from[k].x);
        right = std::max(right, from[k].x);
        top = std::min(top, from[k].y);
        bottom = std::max(bottom, from[k].y);
    }
    width = std::max(width, penWidth);
}

QRectF CanvasWidget::Bounds::pixels(double scale) const
{
    if (left > right) return {};
    // Half the pen on either side, and a pixel for the rounding.
    const double reach = width / 2.0 + 2;
    return QRectF(QPointF(left / scale - reach, top / scale - reach),
                  QPointF(right / scale + reach, bottom / scale + reach));
}

namespace {

bool sameText(const Canvas::Text& a, const Canvas::Text& b)
{
    return a.x == b.x && a.y == b.y && a.color == b.color && a.fontSize == b.fontSize &&
           a.text == b.text;
}

} // namespace

CanvasWidget::CanvasWidget(Canvas& c, FontForSize font, TwipsPerPixel scale, QWidget* parent)
    : QFrame(parent), canvas(c), fontFor(std::move(font)), twipsPerPixel(std::move(scale))
{
    // Every pixel is the picture's: no background to fill first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&canvas, &Canvas::changed, this, qOverload<>(&QWidget::update));
    connect(&canvas, &Canvas::settled, this, &CanvasWidget::renderAhead);
    watchWindow();
}

CanvasWidget::~CanvasWidget()
{
    finishReading();
    if (!renderer) return;
    // The fonts and layouts go on the thread that used them, the copies here first.
    fonts.clear();
    renderer->start([this] {
        looks.clear();
        staticTexts.clear();
        rendered.release();
    });
    rendered.acquire();
    releaseRenderThread(rendererSlot, rendererPixels);
}

void CanvasWidget::watchWindow()
{
    // Watched before the window's own filters made after its widgets (a hold on its paints):
    // it sees the requests to paint that they let through.
    QWidget* w = window();
    if (w == watched) return;
    if (watched) watched->removeEventFilter(this);
    watched = w;
    w->installEventFilter(this);
}

bool CanvasWidget::eventFilter(QObject* object, QEvent* event)
{
    // The window paints all its changed parts when it gets this: this one's image is made
    // meanwhile.
    // Not when other widgets hide it all: the window does not paint it.
    if (event->type() == QEvent::UpdateRequest && object == watched) renderAhead();
    return QFrame::eventFilter(object, event);
}

void CanvasWidget::renderAhead()
{
    if (!rendering && isVisible() && updatesEnabled() && !(current() == asked) &&
        !visibleRegion().isEmpty())
        startRender();
}

CanvasWidget::Version CanvasWidget::current() const
{
    Version v;
    v.frame.scale = twipsPerPixel();
    v.frame.dpr = devicePixelRatioF();
    v.frame.size = size();
    v.clears = canvas.clearCount();
    v.texts = canvas.texts().size();
    v.segments = canvas.segmentCount();
    v.back = canvas.BackColor();
    v.charWidth = canvas.charWidth(probeFontSize);
    return v;
}

void CanvasWidget::prepareFonts()
{
    if (asked.frame.scale != fontScale || asked.charWidth != fontCharWidth) {
        fonts.clear();
        fontScale = asked.frame.scale;
        fontCharWidth = asked.charWidth;
    }
    for (const Canvas::Text& t : canvas.texts()) {
        if (fonts.contains(t.fontSize)) continue;
        // The font fills the character cell, whatever the screen's scale. Its own copy: the
        // render thread is the only one that uses it.
        QFont f = fontFor(t.fontSize);
        f.setPixelSize(std::max(1, static_cast<int>(Canvas::cellHeight(t.fontSize) / fontScale)));
        fonts.insert(t.fontSize, f);
    }
}

void CanvasWidget::startRender()
{
    finishReading();
    asked = current();
    frame = asked.frame;
    prepareFonts();
    if (!renderer) {
        rendererPixels = static_cast<qint64>(frame.size.width()) * frame.size.height();
        renderer = takeRenderThread(rendererPixels, rendererSlot);
    }
    rendering = true;
    canvas.startReading(this);
    renderer->start([this] {
        render();
        rendered.release();
    });
}

void CanvasWidget::finishReading()
{
    if (!rendering) return;
    // A paint mostly comes when the image is done or nearly so: waiting awake for a while
    // saves the time a sleeping thread takes to be woken again.
    QElapsedTimer awake;
    awake.start();
    while (!rendered.tryAcquire()) {
        if (awake.nsecsElapsed() > awakeWaitNs) {
            rendered.acquire();
            break;
        }
    }
    rendering = false;
    canvas.stopReading(this);
}

const CanvasWidget::Look& CanvasWidget::look(int fontSize)
{
    auto it = looks.find(fontSize);
    if (it != looks.end()) return *it;
    Look l;
    l.font = fonts.value(fontSize);
    const QFontMetricsF m(l.font);
    // The picture's character cell is narrower than most fixed fonts: the text is squeezed
    // to it, so pieces printed on one line meet where the canvas put them.
    const double advance = m.horizontalAdvance(u'0');
    l.cell = canvas.charWidth(fontSize) / scale;
    if (advance > 0) l.squeeze = l.cell / advance;
    l.height = m.ascent() + m.descent();
    return *looks.insert(fontSize, l);
}

QRectF CanvasWidget::textRect(const Canvas::Text& t)
{
    const Look& l = look(t.fontSize);
    const double margin = std::max(textMargin, l.cell);
    return QRectF(t.x / scale - margin, t.y / scale - textMargin,
                  static_cast<double>(t.text.size()) * l.cell + 2 * margin,
                  l.height + 2 * textMargin);
}

void CanvasWidget::paintText(QPainter& p, const Canvas::Text& t)
{
    const Look& l = look(t.fontSize);
    auto laid = staticTexts.find(StaticKey{t.text, t.fontSize});
    if (laid == staticTexts.end()) {
        if (staticTexts.size() >= staticTextLimit) staticTexts.clear();
        QStaticText text(t.text);
        text.setTextFormat(Qt::PlainText);
        laid = staticTexts.insert(StaticKey{t.text, t.fontSize}, text);
    }
    if (p.font() != l.font) p.setFont(l.font);
    p.setPen(QColor::fromRgb(t.color));
    p.setTransform(QTransform::fromScale(l.squeeze, 1));
    p.drawStaticText(QPointF(t.x / scale / l.squeeze, t.y / scale), *laid);
}

void CanvasWidget::renderLayer(const std::vector<const Canvas::Text*>& texts, bool sameScale)
{
    const qreal dpr = frame.dpr;
    const QSize pixels = (QSizeF(frame.size) * dpr).toSize();
    const Rgb back = canvas.BackColor();
    bool whole = !sameScale || layer.size() != pixels || layer.devicePixelRatio() != dpr ||
                 layerBack != back || texts.size() != layerTexts.size();
    QRegion dirty;
    if (!whole) {
        for (size_t i = 0; i < texts.size(); ++i) {
            if (sameText(*texts[i], layerTexts[i])) continue;
            dirty += textRect(layerTexts[i]).toAlignedRect();
            dirty += textRect(*texts[i]).toAlignedRect();
        }
        if (dirty.isEmpty()) return;
    }
    if (whole) {
        layer = QImage(pixels, QImage::Format_RGB32);
        layer.setDevicePixelRatio(dpr);
    }
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (!whole) p.setClipRegion(dirty);
    p.fillRect(QRectF(QPointF(0, 0), QSizeF(frame.size)), QColor::fromRgb(back));
    for (const Canvas::Text* t : texts)
        if (whole || dirty.intersects(textRect(*t).toAlignedRect())) paintText(p, *t);
    layerTexts.clear();
    layerTexts.reserve(texts.size());
    for (const Canvas::Text* t : texts)
        layerTexts.push_back(*t);
    layerBack = back;
}

void CanvasWidget::render()
{
    const double nowScale = frame.scale;
    const int probe = canvas.charWidth(probeFontSize);
    const bool sameScale = nowScale == scale && probe == charWidthProbe;
    if (!sameScale) {
        scale = nowScale;
        charWidthProbe = probe;
        looks.clear();
        staticTexts.clear();
    }
    const qreal dpr = frame.dpr;
    const QSize pixels = (QSizeF(frame.size) * dpr).toSize();
    const std::vector<Canvas::Text>& texts = canvas.texts();
    const std::vector<Canvas::Polyline>& lines = canvas.polylines();
    const size_t segments = canvas.segmentCount();
    const bool sameCanvas = sameScale && canvas.clearCount() == shownClears &&
                            canvas.BackColor() == shownBack && texts.size() >= shownTexts &&
                            segments >= shownSegments;
    const bool more = texts.size() > shownTexts || segments > shownSegments;
    const bool kept = sameCanvas && picture.size() == pixels && picture.devicePixelRatio() == dpr;
    if (kept) {
        if (more) renderAppended();
    } else {
        // A text goes into the layer below every line where no line drawn before it, and no
        // text kept above the lines, lies under it. The others are drawn in their turn.
        std::vector<const Canvas::Text*> below;
        std::vector<bool> above(texts.size(), false);
        Bounds linesSoFar;
        QRectF aboveSoFar;
        size_t t = 0;
        size_t l = 0;
        // The lines after the last text lie over every text: they need no look.
        while (t < texts.size()) {
            if (l == lines.size() || texts[t].order < lines[l].order) {
                const QRectF r = textRect(texts[t]);
                if (r.intersects(linesSoFar.pixels(scale)) || r.intersects(aboveSoFar)) {
                    above[t] = true;
                    aboveSoFar = aboveSoFar.united(r);
                } else {
                    below.push_back(&texts[t]);
                }
                ++t;
            } else {
                linesSoFar.add(canvas.vertices().data() + lines[l].first, lines[l].count,
                               lines[l].width);
                ++l;
            }
        }
        renderLayer(below, sameScale);
        // Into the image kept from the paint before, when it fits: no new buffer each time.
        if (picture.size() == layer.size() && picture.format() == layer.format() &&
            picture.bytesPerLine() == layer.bytesPerLine()) {
            std::memcpy(picture.bits(), layer.constBits(), static_cast<size_t>(layer.sizeInBytes()));
        } else {
            picture = layer.copy();
        }
        picture.setDevicePixelRatio(layer.devicePixelRatio());
        QPainter p(&picture);
        paintItems(p, 0, 0, &above);
    }
    shownClears = canvas.clearCount();
    shownTexts = texts.size();
    shownSegments = segments;
    shownBack = canvas.BackColor();
}

void CanvasWidget::paintItems(QPainter& p, size_t firstText, size_t firstSegment,
                              const std::vector<bool>* textsAbove)
{
    const std::vector<Canvas::Text>& texts = canvas.texts();
    const std::vector<Canvas::Polyline>& lines = canvas.polylines();
    const Canvas::Vertex* vertices = canvas.vertices().data();
    p.setRenderHint(QPainter::Antialiasing, false);
    LinePen linePen(p, scale, frame.dpr, QRect(QPoint(0, 0), frame.size));
    size_t t = firstText;
    size_t l = canvas.polylineOf(firstSegment);
    // Segments of the first polyline drawn before.
    size_t skip = l < lines.size() ? firstSegment - lines[l].firstSegment : 0;
    while (t < texts.size() || l < lines.size()) {
        if (l == lines.size() || (t < texts.size() && texts[t].order < lines[l].order)) {
            if (!textsAbove || (*textsAbove)[t]) {
                linePen.forgetPen();
                paintText(p, texts[t]);
                p.resetTransform();
            }
            ++t;
        } else {
            const Canvas::Polyline& line = lines[l];
            linePen.add(vertices + line.first + skip, line.count - skip, line.color, line.width);
            skip = 0;
            ++l;
        }
    }
}

namespace {

bool sameItems(const std::vector<Canvas::Text>& a, const std::vector<Canvas::Text>& b, int aBase,
               int bBase)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].order - aBase != b[i].order - bBase || !sameText(a[i], b[i])) return false;
    return true;
}

} // namespace

bool CanvasWidget::sameLines(const Lines& a, const Lines& b, int aBase, int bBase)
{
    if (a.runs.size() != b.runs.size() || a.vertices != b.vertices) return false;
    for (size_t i = 0; i < a.runs.size(); ++i) {
        const Canvas::Polyline& x = a.runs[i];
        const Canvas::Polyline& y = b.runs[i];
        if (x.first != y.first || x.count != y.count || x.color != y.color ||
            x.width != y.width || x.order - aBase != y.order - bBase)
            return false;
    }
    return true;
}

namespace {

// A fingerprint of the pixels of a part of an image.
size_t pixelsHash(const QImage& image, const QRect& r)
{
    size_t h = 0;
    const size_t row = static_cast<size_t>(r.width()) * 4;
    for (int y = r.top(); y <= r.bottom(); ++y)
        h = qHashBits(image.constScanLine(y) + static_cast<size_t>(r.left()) * 4, row, h);
    return h;
}

void putPixels(QImage& to, const QImage& from, QPoint at)
{
    const size_t row = static_cast<size_t>(from.width()) * 4;
    for (int y = 0; y < from.height(); ++y)
        std::memcpy(to.scanLine(at.y() + y) + static_cast<size_t>(at.x()) * 4,
                    from.constScanLine(y), row);
}

} // namespace

void CanvasWidget::renderAppended()
{
    const std::vector<Canvas::Text>& texts = canvas.texts();
    const std::vector<Canvas::Polyline>& lines = canvas.polylines();
    const std::vector<Canvas::Vertex>& vertices = canvas.vertices();
    Appended now;
    now.texts.assign(texts.begin() + static_cast<qsizetype>(shownTexts), texts.end());
    // The new segments, as runs of their own.
    size_t l = canvas.polylineOf(shownSegments);
    size_t skip = l < lines.size() ? shownSegments - lines[l].firstSegment : 0;
    for (; l < lines.size(); ++l, skip = 0) {
        Canvas::Polyline run = lines[l];
        run.first = now.lines.vertices.size();
        run.count -= skip;
        run.firstSegment += skip;
        run.order += static_cast<int>(skip);
        const auto from = vertices.begin() + static_cast<qsizetype>(lines[l].first + skip);
        now.lines.vertices.insert(now.lines.vertices.end(), from,
                                  from + static_cast<qsizetype>(run.count + 1));
        now.lines.runs.push_back(run);
    }
    now.base = std::min(now.texts.empty() ? INT_MAX : now.texts.front().order,
                        now.lines.runs.empty() ? INT_MAX : now.lines.runs.front().order);
    // Where the new items paint, in the image's pixels.
    Bounds reachOfLines;
    for (const Canvas::Polyline& run : now.lines.runs)
        reachOfLines.add(now.lines.vertices.data() + run.first, run.count, run.width);
    QRectF reach = reachOfLines.pixels(scale);
    for (const Canvas::Text& t : now.texts)
        reach = reach.united(textRect(t));
    const qreal dpr = picture.devicePixelRatio();
    now.rect = QRectF(reach.topLeft() * dpr, reach.size() * dpr).toAlignedRect() & picture.rect();
    if (now.rect.isEmpty()) return;
    // The same items over the same pixels as last time paint the same pixels: a chart's
    // history, the same all day, is added to the day's part at every cycle.
    now.under = pixelsHash(picture, now.rect);
    if (now.rect == appended.rect && now.under == appended.under &&
        sameItems(now.texts, appended.texts, now.base, appended.base) &&
        sameLines(now.lines, appended.lines, now.base, appended.base)) {
        putPixels(picture, appended.after, now.rect.topLeft());
        return;
    }
    {
        QPainter p(&picture);
        paintItems(p, shownTexts, shownSegments, nullptr);
    }
    now.after = picture.copy(now.rect);
    appended = std::move(now);
}

void CanvasWidget::changeEvent(QEvent* event)
{
    // The picture looks the same enabled or not: the cycle disables the main chart while it
    // runs, and a repaint for it would show the same image twice a cycle.
    if (event->type() == QEvent::EnabledChange) return;
    finishReading();
    if (event->type() == QEvent::ParentChange) watchWindow();
    QFrame::changeEvent(event);
}

void CanvasWidget::resizeEvent(QResizeEvent* event)
{
    finishReading();
    QFrame::resizeEvent(event);
}

void CanvasWidget::hideEvent(QHideEvent* event)
{
    // Nothing on show needs the kept images; the next paint makes them again.
    finishReading();
    asked = Version();
    layer = QImage();
    picture = QImage();
    layerTexts.clear();
    layerTexts.shrink_to_fit();
    appended = Appended();
    shownClears = -1;
    QFrame::hideEvent(event);
}

qsizetype CanvasWidget::keptImageBytes() const
{
    const_cast<CanvasWidget*>(this)->finishReading();
    return layer.sizeInBytes() + picture.sizeInBytes() + appended.after.sizeInBytes();
}

void CanvasWidget::paintEvent(QPaintEvent* event)
{
    // The picture covers the whole widget, frame and all.
    finishReading();
    if (!(current() == asked)) {
        startRender();
        finishReading();
    }
    QPainter p(this);
    const QRegion& region = event->region();
    if (region.rectCount() > 1) {
        // Where other widgets lie over it, one rectangle at a time: the painter copies an
        // image straight into one rectangle, and hands a region to threads of its own, which
        // costs more than the copy.
        for (const QRect& r : region) {
            p.setClipRect(r);
            p.drawImage(QPointF(0, 0), picture);
        }
    } else {
        p.drawImage(QPointF(0, 0), picture);
    }
    canvas.painted();
}

} // namespace platform
