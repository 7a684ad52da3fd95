#pragma once

#include "Control.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace platform {

// A drawing area as the charts use it: clear, text at a current position, colours, font size,
// line width and straight lines, all in twips from the top left. It keeps what was drawn as a
// display list, which tests read and a widget paints.
class Canvas : public QObject {
    Q_OBJECT
public:
    struct Text {
        int x;
        int y; // top of the character cell
        QString text;
        Rgb color;
        int fontSize;
        int order = 0; // place in the drawing order since the last Cls
    };
    struct Segment {
        int x1, y1, x2, y2;
        Rgb color;
        int width;
        int order = 0;
    };

    explicit Canvas(QObject* parent = nullptr);
    ~Canvas() override;

    // Whoever reads the drawing on another thread while the program goes on: every change,
    // and the end of the canvas, first waits until it is done, so that it reads one drawing
    // from start to end.
    class Reader {
    public:
        // Waits until the reading is done; then the reader stops reading (stopReading).
        virtual void finishReading() = 0;

    protected:
        virtual ~Reader() = default;
    };
    void startReading(Reader* reader);
    void stopReading(Reader* reader);

    // Character cell height in twips of a font size in points (a point is 20 twips).
    static int cellHeight(int fontSize) { return fontSize * 20; }

    // Empties the picture, fills it with the background colour and puts the current position
    // back at the top left.
    void Cls();
    // Text at the current position. With endLine the position goes to the left edge of the
    // next line; without it, to the end of the text on the same line.
    void Print(const QString& text, bool endLine = true);
    // Ends the current line, as an empty Print does.
    void EndLine() { Print(QString(), true); }
    // A straight line from (x1, y1) to (x2, y2) in the foreground colour; the current position
    // moves to its end.
    void Line(double x1, double y1, double x2, double y2)
    {
        CurrentX = x1;
        CurrentY = y1;
        LinesTo(1, [x2, y2](size_t) { return std::pair{x2, y2}; });
    }
    // A line from the current position.
    void LineTo(double x2, double y2) { Line(CurrentX, CurrentY, x2, y2); }
    // Lines from the current position through `count` points, point(k) giving the k-th as
    // a pair (x, y): the same as a LineTo to each point in turn.
    template <typename Point> void LinesTo(size_t count, Point point)
    {
        if (count == 0) return;
        Vertex* out = beginLines(count);
        double x = CurrentX;
        double y = CurrentY;
        for (size_t k = 0; k < count; ++k) {
            const auto [nx, ny] = point(k);
            x = nx;
            y = ny;
            out[k] = Vertex{roundedTwips(x), roundedTwips(y)};
        }
        endLines(x, y, out[count - 1]);
    }

    // Places along the x axis, start + step, start + 2 steps and so on, each the one before
    // plus the step, with their twips: for many lines through the same places.
    class Axis {
    public:
        // Keeps what it holds when asked for the same places again.
        void build(double start, double step, size_t count);
        size_t size() const { return x.size(); }

    private:
        friend class Canvas;
        double start = 0;
        double step = 0;
        std::vector<double> x;
        std::vector<int> ix;
    };
    // Lines from the current position through (axis place k, y(k)) for every place in turn:
    // the same as a LineTo to each point.
    template <typename Y> void LinesAlong(const Axis& axis, Y y)
    {
        const size_t count = axis.size();
        if (count == 0) return;
        Vertex* out = beginLines(count);
        const int* xs = axis.ix.data();
        double last = CurrentY;
        for (size_t k = 0; k < count; ++k) {
            last = y(k);
            out[k] = Vertex{xs[k], roundedTwips(last)};
        }
        endLines(axis.x.back(), last, out[count - 1]);
    }
    // The same with y(k) = ys[k], ys holding a value for every place: the twips of several
    // values are worked out at a time.
    void LinesAlongValues(const Axis& axis, const double* ys);

    double CurrentX = 0;
    double CurrentY = 0;
    Rgb ForeColor = 0xff000000u;
    int DrawWidth = 1;
    int FontSize = 9;

    Rgb BackColor() const { return background; }
    void SetBackColor(Rgb value);

    // Width of one character in twips, set by whoever paints with a real font.
    int charWidth(int fontSize) const;
    void setCharWidthPerPoint(double twipsPerPoint);

    const std::vector<Text>& texts() const { return textItems; }
    // The lines one by one, in drawing order.
    const std::vector<Segment>& segments() const;
    size_t segmentCount() const { return segmentTotal; }

    // The lines as drawn, joined: a run of segments of one pen, each starting where the one
    // before it ends, with nothing drawn between them.
    struct Vertex {
        int x, y;
        // Left unset: the room a run takes for its vertices is written before it is read,
        // and a chart of a long day takes room for thousands at a time.
        Vertex() noexcept {}
        constexpr Vertex(int atX, int atY) noexcept : x(atX), y(atY) {}
        bool operator==(const Vertex&) const = default;
    };
    struct Polyline {
        size_t first;        // its start in vertices(); every later vertex ends a segment
        size_t count;        // its segments
        size_t firstSegment; // the place of its first segment in segments()
        Rgb color;
        int width;
        int order; // the drawing order of its first segment; the others follow on
    };
    const std::vector<Polyline>& polylines() const { return lines; }
    const std::vector<Vertex>& vertices() const { return vertexList; }
    // The polyline that holds a segment (polylines().size() when none does).
    size_t polylineOf(size_t segment) const;
    // The printed text grouped by line: what a person reads, line by line from the top.
    QStringList textLines() const;
    // Segments of one colour.
    std::vector<Segment> segmentsOf(Rgb color) const;
    int clearCount() const { return clears; }
    // Calls text or segment for every item in the order it was drawn, so later lines lie over
    // earlier text and the other way round.
    template <typename OnText, typename OnSegment>
    void forEachInOrder(OnText text, OnSegment segment) const
    {
        const std::vector<Segment>& all = segments();
        auto t = textItems.cbegin();
        auto s = all.cbegin();
        while (t != textItems.cend() || s != all.cend()) {
            if (s == all.cend() || (t != textItems.cend() && t->order < s->order))
                text(*t++);
            else
                segment(*s++);
        }
    }

    // Told by whoever painted the picture: the next change signals again.
    void painted();
    // Told by whoever drew it that the drawing is done for a while (a step that drew many
    // pictures is over): signals `settled` when it changed since its last paint.
    void drawingDone()
    {
        if (unpainted) Q_EMIT settled();
    }

Q_SIGNALS:
    // The picture changed: at every Cls, and at the first change after a paint.
    void changed();
    // Its drawing is done for now: a view may make its image before it is asked to paint.
    void settled();

private:
    // One signal until the next paint: a chart of a long day draws thousands of segments.
    void touch()
    {
        if (!unpainted) announce();
    }
    void announce();
    // Before every change of what a reader reads.
    void beforeChange()
    {
        if (!readers.empty()) finishReaders();
    }
    void finishReaders();
    // std::lround for the twips of a drawing, without the call: the integer part of a double
    // and the rest after it are exact, so the rest decides the halves as lround does (away
    // from zero). Values far outside any picture go to lround itself.
    static int roundedTwips(double v)
    {
        constexpr double limit = 1 << 30;
        if (!(v > -limit && v < limit)) return static_cast<int>(std::lround(v));
        const int whole = static_cast<int>(v);
        const double rest = v - whole;
        return whole + static_cast<int>(rest >= 0.5) - static_cast<int>(rest <= -0.5);
    }

    // Room for `count` more vertices of a run from (ix, iy) in the foreground pen, on the
    // last polyline when it ends there; the place of the first of them.
    size_t startRun(int ix, int iy, size_t count);
    // Room for `count` lines from the current position: a line drawn on from where the last
    // one ended starts at that end, already rounded.
    Vertex* beginLines(size_t count)
    {
        const bool fromLastEnd = CurrentX == lastEnd.x && CurrentY == lastEnd.y;
        const int ix = fromLastEnd ? lastEnd.ix : roundedTwips(CurrentX);
        const int iy = fromLastEnd ? lastEnd.iy : roundedTwips(CurrentY);
        // The room first: it may move the vertices.
        const size_t start = startRun(ix, iy, count);
        return vertexList.data() + start;
    }
    // The lines end at (x, y), rounded to `end`.
    void endLines(double x, double y, Vertex end)
    {
        lastEnd = {x, y, end.x, end.y};
        CurrentX = x;
        CurrentY = y;
        touch();
    }

    std::vector<Reader*> readers;
    std::vector<Text> textItems;
    std::vector<Polyline> lines;
    std::vector<Vertex> vertexList;
    size_t segmentTotal = 0;
    // The segments one by one, made when someone asks for them.
    mutable std::vector<Segment> segmentItems;
    Rgb background = 0xffffffffu;
    double charPerPoint = 10.0; // a fixed-pitch cell about half as wide as it is high
    int clears = 0;
    int drawn = 0; // items drawn since the last Cls
    bool unpainted = false; // changed since the last paint, and said so
    // The end of the last line, as given and as rounded.
    struct End {
        double x, y;
        int ix, iy;
    };
    End lastEnd{std::numeric_limits<double>::quiet_NaN(), 0, 0, 0};
};

} // namespace platform
