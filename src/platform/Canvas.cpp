#include "Canvas.h"

#include <QMap>

#include <algorithm>
#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace platform {

Canvas::Canvas(QObject* parent) : QObject(parent)
{
}

Canvas::~Canvas()
{
    beforeChange();
}

void Canvas::startReading(Reader* reader)
{
    readers.push_back(reader);
}

void Canvas::stopReading(Reader* reader)
{
    readers.erase(std::remove(readers.begin(), readers.end(), reader), readers.end());
}

void Canvas::finishReaders()
{
    // Each one stops reading when it is done; one that does not is not waited for twice.
    const std::vector<Reader*> reading = std::move(readers);
    readers.clear();
    for (Reader* reader : reading)
        reader->finishReading();
}

void Canvas::announce()
{
    unpainted = true;
    Q_EMIT changed();
}

void Canvas::painted()
{
    unpainted = false;
}

void Canvas::Cls()
{
    beforeChange();
    textItems.clear();
    lines.clear();
    vertexList.clear();
    segmentTotal = 0;
    segmentItems.clear();
    drawn = 0;
    CurrentX = 0;
    CurrentY = 0;
    ++clears;
    // Every drawing starts with a signal, painted or not since the last.
    unpainted = false;
    touch();
}

void Canvas::SetBackColor(Rgb value)
{
    beforeChange();
    background = value;
    touch();
}

int Canvas::charWidth(int fontSize) const
{
    return std::max(1, static_cast<int>(std::lround(charPerPoint * fontSize)));
}

void Canvas::setCharWidthPerPoint(double twipsPerPoint)
{
    beforeChange();
    if (twipsPerPoint > 0) charPerPoint = twipsPerPoint;
}

void Canvas::Print(const QString& text, bool endLine)
{
    if (!text.isEmpty()) beforeChange();
    const int x = roundedTwips(CurrentX);
    const int y = roundedTwips(CurrentY);
    if (!text.isEmpty()) textItems.push_back(Text{x, y, text, ForeColor, FontSize, drawn++});
    if (endLine) {
        CurrentX = 0;
        CurrentY += cellHeight(FontSize);
    } else {
        CurrentX += static_cast<double>(text.size()) * charWidth(FontSize);
    }
    if (!text.isEmpty()) touch();
}

QStringList Canvas::textLines() const
{
    QMap<int, QMap<int, QString>> byLine;
    for (const Text& t : textItems)
        byLine[t.y][t.x] += t.text;
    QStringList lines;
    for (const auto& line : byLine) {
        QString s;
        for (const QString& part : line)
            s += part;
        lines.append(s);
    }
    return lines;
}

void Canvas::Axis::build(double from, double by, size_t count)
{
    if (from == start && by == step && count == x.size()) return;
    start = from;
    step = by;
    x.resize(count);
    ix.resize(count);
    double at = from;
    for (size_t k = 0; k < count; ++k) {
        at += by;
        x[k] = at;
        ix[k] = roundedTwips(at);
    }
}

void Canvas::LinesAlongValues(const Axis& axis, const double* ys)
{
    const size_t count = axis.size();
    if (count == 0) return;
    Vertex* out = beginLines(count);
    const int* xs = axis.ix.data();
    size_t k = 0;
#ifdef __SSE2__
    // Four values at a time, rounded as roundedTwips does: the whole part by truncation, then
    // one up or down from the rest, added as integers; values outside its exact range go to
    // it one by one.
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    const __m128d limit = _mm_set1_pd(1 << 30);
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d negativeHalf = _mm_set1_pd(-0.5);
    // The truncated values of two, and +1, -1 or 0 for each in its 64-bit lane.
    const auto pair = [&](__m128d v, __m128i& whole, __m128i& step) {
        whole = _mm_cvttpd_epi32(v);
        const __m128d rest = _mm_sub_pd(v, _mm_cvtepi32_pd(whole));
        // The masks are -1 where they hold: down minus up.
        step = _mm_sub_epi64(_mm_castpd_si128(_mm_cmple_pd(rest, negativeHalf)),
                             _mm_castpd_si128(_mm_cmpge_pd(rest, half)));
    };
    // Vertices are (x, y) pairs of ints: two of them a store.
    static_assert(sizeof(Vertex) == 2 * sizeof(int));
    for (; k + 4 <= count; k += 4) {
        const __m128d v0 = _mm_loadu_pd(ys + k);
        const __m128d v1 = _mm_loadu_pd(ys + k + 2);
        // NaN compares false too.
        const __m128d inside = _mm_and_pd(_mm_cmplt_pd(_mm_and_pd(v0, magnitude), limit),
                                          _mm_cmplt_pd(_mm_and_pd(v1, magnitude), limit));
        if (_mm_movemask_pd(inside) != 3) {
            for (size_t j = k; j < k + 4; ++j)
                out[j] = Vertex{xs[j], roundedTwips(ys[j])};
            continue;
        }
        __m128i whole0, whole1, step0, step1;
        pair(v0, whole0, step0);
        pair(v1, whole1, step1);
        // The low halves of the four lanes, in order.
        const __m128i step = _mm_castps_si128(_mm_shuffle_ps(
            _mm_castsi128_ps(step0), _mm_castsi128_ps(step1), _MM_SHUFFLE(2, 0, 2, 0)));
        const __m128i y = _mm_add_epi32(_mm_unpacklo_epi64(whole0, whole1), step);
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xs + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_unpacklo_epi32(x, y));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k + 2), _mm_unpackhi_epi32(x, y));
    }
#endif
    for (; k < count; ++k)
        out[k] = Vertex{xs[k], roundedTwips(ys[k])};
    endLines(axis.x.back(), ys[count - 1], out[count - 1]);
}

size_t Canvas::startRun(int ix, int iy, size_t count)
{
    beforeChange();
    // Drawn on from the end of the last run in its pen, with nothing drawn since: one run.
    const bool joined = !lines.empty() && lines.back().color == ForeColor &&
                        lines.back().width == DrawWidth &&
                        lines.back().order + static_cast<int>(lines.back().count) == drawn &&
                        vertexList.back() == Vertex{ix, iy};
    if (joined) {
        lines.back().count += count;
    } else {
        lines.push_back(Polyline{vertexList.size(), count, segmentTotal, ForeColor, DrawWidth, drawn});
        vertexList.push_back(Vertex{ix, iy});
    }
    const size_t start = vertexList.size();
    vertexList.resize(start + count);
    segmentTotal += count;
    drawn += static_cast<int>(count);
    return start;
}

const std::vector<Canvas::Segment>& Canvas::segments() const
{
    // Lines are only ever added until the next Cls: the ones made before are still right.
    if (segmentItems.size() == segmentTotal) return segmentItems;
    segmentItems.reserve(segmentTotal);
    for (size_t l = polylineOf(segmentItems.size()); l < lines.size(); ++l) {
        const Polyline& line = lines[l];
        for (size_t k = segmentItems.size() - line.firstSegment; k < line.count; ++k) {
            const Vertex& a = vertexList[line.first + k];
            const Vertex& b = vertexList[line.first + k + 1];
            segmentItems.push_back(Segment{a.x, a.y, b.x, b.y, line.color, line.width,
                                           line.order + static_cast<int>(k)});
        }
    }
    return segmentItems;
}

size_t Canvas::polylineOf(size_t segment) const
{
    const auto after = std::upper_bound(
        lines.begin(), lines.end(), segment,
        [](size_t s, const Polyline& line) { return s < line.firstSegment; });
    if (after == lines.begin()) return lines.size();
    const size_t l = static_cast<size_t>(after - lines.begin()) - 1;
    return segment < lines[l].firstSegment + lines[l].count ? l : lines.size();
}

std::vector<Canvas::Segment> Canvas::segmentsOf(Rgb color) const
{
    std::vector<Segment> out;
    for (const Segment& s : segments())
        if (s.color == color) out.push_back(s);
    return out;
}

} // namespace platform
