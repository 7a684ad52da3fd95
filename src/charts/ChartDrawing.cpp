/*
 * Draws price charts on a canvas as rows of text with lines laid over them: a small window chart,
 * the main chart and the history part beneath it. Each drawing function checks the scale, prints a
 * title, the level rows and a row of times or dates, then calls polyline, which turns prices into
 * heights through Heights. Level texts, labels and horizontal positions are kept per thread
 * between calls, so a kept text may depend on nothing but the values it is looked up by.
 * DrawHistoryChart clears nothing, so on a shared canvas it has to follow DrawMainChart, which
 * starts with Cls.
 */
#include "ChartDrawing.h"

#include "ChartTexts.h"

#include <platform/ControlSet.h>
#include <platform/TextForms.h>
#include <quotes/QuoteText.h>

#include <QDate>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace charts {

namespace {

using platform::Canvas;
namespace colors = platform::colors;
constexpr platform::Rgb grey = platform::rgb(128, 128, 128);

// Where the lines of a chart lie. Heights grow downwards, so yLow, the place of the lowest price,
// is the larger number. `levels` must be at least 2, because the level steps divide by levels - 1.
struct Frame {
    double firstX;
    double spread;
    double yLow;
    double yHigh;
    int levels; // level lines, top to bottom
    int dashes;
};
// The level texts are printed as successive rows and not placed by height, so a row must be about
// as high as one level step: (1600 - 160) / 12 = 120 here, 3420 / 19 = 180 in the main chart. A
// change of font, levels or heights must keep them together.
constexpr Frame windowFrame{200, 2000, 1600, 160, 13, 23};
constexpr Frame mainFrame{700, 7700, 3680, 260, 20, 103};
constexpr Frame historyFrame{700, 7700, 5500, 4260, 8, 103};
constexpr int historyTitleX = 700;
constexpr int historyTitleY = 4000;
constexpr int messageFontSize = 20;
constexpr int mainFontSize = 9;
constexpr int labelCount = 18;

// Heights of prices on a scale; a scale without range puts every price half way.
class Heights {
public:
    // `flat` is written as !(high > low) so that a NaN bound counts as no range too, and the
    // division by `range` is never reached with it.
    Heights(const Frame& f, double low, double high)
        : yLow(f.yLow), span(f.yLow - f.yHigh), low(low), range(high - low), flat(!(high > low)),
          middle((f.yLow + f.yHigh) / 2)
    {
    }
    double operator()(double price) const
    {
        // With the window frame, low 10 and high 11, a price of 10.5 gives 1600 - 0.5 * 1440 / 1 =
        // 880. Prices outside the scale are not clipped and land outside the frame.
        return flat ? middle : yLow - (price - low) * span / range;
    }
    // The heights of many prices, each worked out as the call above does, two at a time
    // where the processor can: a chart of a long day has thousands of them.
    void fill(const std::vector<double>& prices, std::vector<double>& out) const
    {
        const size_t n = prices.size();
        out.resize(n);
        const double* p = prices.data();
        double* h = out.data();
        if (flat) {
            std::fill(h, h + n, middle);
            return;
        }
        // k is shared by both loops: with 5 prices the paired loop does 0 to 3 and the plain one
        // does the last; without SSE2 the plain loop does them all.
        size_t k = 0;
#ifdef __SSE2__
        const __m128d l = _mm_set1_pd(low);
        const __m128d s = _mm_set1_pd(span);
        const __m128d r = _mm_set1_pd(range);
        const __m128d y = _mm_set1_pd(yLow);
        for (; k + 2 <= n; k += 2) {
            // Subtract, multiply, divide in the order of the plain formula; another order could
            // round differently and give a price another height in the pair than alone. The
            // unaligned loads and stores put no demand on the vectors' storage.
            const __m128d d = _mm_div_pd(_mm_mul_pd(_mm_sub_pd(_mm_loadu_pd(p + k), l), s), r);
            _mm_storeu_pd(h + k, _mm_sub_pd(y, d));
        }
#endif
        for (; k < n; ++k)
            h[k] = yLow - (p[k] - low) * span / range;
    }

private:
    double yLow;
    double span;
    double low;
    double range;
    bool flat;
    double middle;
};

double heightOf(const Frame& f, double price, double low, double high)
{
    return Heights(f, low, high)(price);
}

// The pen starts at the first value, then every value gets the same width: the first
// segment is flat and the line ends at firstX + spread.
void polyline(Canvas& c, const Frame& f, const std::vector<double>& values, double low, double high)
{
    // An empty series must leave here: the step below divides by the size and the pen start reads
    // height[0].
    if (values.empty()) return;
    // Four values in the window frame get a step of 500: the pen starts at 200 and the segments
    // end at 700, 1200, 1700 and 2200.
    const double step = f.spread / static_cast<double>(values.size());
    // The lines of a chart, and the charts of as many samples, go through the same places:
    // those of the windows, of the main chart and of its history each stay for the next.
    thread_local std::array<Canvas::Axis, 3> axes;
    // A slot not yet built has use 0, below any count given out, so the search for the oldest
    // fills the free slots before it replaces a built one.
    thread_local std::array<quint64, 3> used{};
    thread_local quint64 uses = 0;
    size_t a = 0;
    while (a < axes.size() && !axes[a].holds(f.firstX, step, values.size()))
        ++a;
    if (a == axes.size()) {
        // The one used longest ago makes room.
        a = static_cast<size_t>(std::min_element(used.begin(), used.end()) - used.begin());
        axes[a].build(f.firstX, step, values.size());
    }
    used[a] = ++uses;
    const Canvas::Axis& axis = axes[a];
    // Kept between calls so that its storage is reused; fill resizes it and overwrites every
    // element.
    thread_local std::vector<double> heights;
    Heights(f, low, high).fill(values, heights);
    const double* height = heights.data();
    c.CurrentX = f.firstX;
    c.CurrentY = height[0];
    c.LinesAlongValues(axis, height);
}

QString trimmedPart(const QString& text, int first, int last)
{
    return quotes::trimBlanks(quotes::cut(text, first, last));
}

// Texts made from a few numbers, kept for the numbers seen last and found again by their
// exact bits: a chart's scale mostly stays from one cycle to the next, and its level texts
// with it. Each kind of text (each `Make`) keeps its own.
template <size_t N, typename Make>
const std::vector<QString>& keptTexts(const std::array<double, N>& numbers, Make make)
{
    struct Entry {
        std::array<quint64, N> bits;
        std::vector<QString> texts;
    };
    constexpr size_t limit = 16;
    thread_local std::vector<Entry> kept; // the newest last
    std::array<quint64, N> bits{};
    for (size_t i = 0; i < N; ++i)
        bits[i] = std::bit_cast<quint64>(numbers[i]);
    // Comparing bits lets a NaN find its own entry, which == on doubles would not; 0.0 and -0.0
    // merely get an entry each.
    for (const Entry& e : kept)
        if (e.bits == bits) return e.texts;
    // A hit does not move its entry, so the order is that of making and the entry made first goes.
    if (kept.size() >= limit) kept.erase(kept.begin());
    kept.push_back(Entry{bits, make()});
    return kept.back().texts;
}

// Price levels of the main and historical charts, with their percentage labels.
void percentLevels(Canvas& c, const Frame& f, double low, double high, double percentBase,
                   int option)
{
    // The option enters the key as this flag alone, so options 0 and 2 share their texts, as do 1
    // and 3.
    const bool grid = optionHasGrid(option);
    // Per level: with the grid its percentage, dashes and level; else one line of them.
    const std::vector<QString>& texts = keptTexts(
        std::array<double, 6>{low, high, percentBase, double(f.levels), double(f.dashes),
                              double(grid)},
        [&] {
            std::vector<QString> out;
            for (int k = 0; k < f.levels; ++k) {
                // Runs from high down to low: 20 levels from 11.9 to 10 are 0.1 apart, and k = 19
                // gives 10.
                const double level = high - k * (high - low) / (f.levels - 1);
                // Without a positive base there is nothing to divide by; seven blanks, the width
                // percentText pads to, keep the level column in place.
                const QString pct =
                    percentBase > 0 ? percentText(level / percentBase - 1) : QString(7, u' ');
                if (grid) {
                    out.push_back(QStringLiteral("  ") + pct);
                    out.push_back(QString(f.dashes, u'-'));
                    out.push_back(QStringLiteral(" ") + levelText(level));
                } else {
                    out.push_back(QStringLiteral("  ") + pct + QString(f.dashes, u' ') +
                                  QStringLiteral(" ") + levelText(level));
                }
            }
            return out;
        });
    for (int k = 0; k < f.levels; ++k) {
        if (grid) {
            // Three texts were stored per level with the grid, so level 2 begins at index 6. This
            // must match the order of the pushes above.
            const auto at = static_cast<size_t>(3 * k);
            c.ForeColor = colors::yellow;
            c.Print(texts[at], false);
            c.ForeColor = grey;
            c.Print(texts[at + 1], false);
            c.ForeColor = colors::yellow;
            c.Print(texts[at + 2]);
        } else {
            // One print in the colour the caller left set, so callers choose it beforehand.
            c.Print(texts[static_cast<size_t>(k)]);
        }
    }
}

// "09:30" gives 570. A text without exactly one colon gives 0, and a part that is no number counts
// as 0.
int minutesOf(const QString& hhmm)
{
    const QStringList parts = hhmm.trimmed().split(u':');
    if (parts.size() != 2) return 0;
    return parts[0].toInt() * 60 + parts[1].toInt();
}

QDate dateOf(const QString& text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace

QString levelText(double value)
{
    return QString::number(value, 'f', 3);
}

QString percentText(double ratio)
{
    QString t = QString::number(ratio * 100, 'f', 2);
    // A tiny loss such as a ratio of -0.00001 rounds to "-0.00"; the sign is dropped so that no
    // change reads the same from both sides.
    if (t == QStringLiteral("-0.00")) t = QStringLiteral("0.00");
    t += u'%';
    // 0.05 becomes "5.00%" with two blanks before it. A longer text such as "1234.56%" is left
    // whole and pushes the rest of its row to the right.
    return t.size() >= 7 ? t : QString(7 - t.size(), u' ') + t;
}

namespace {
// The labels of the last drawing of a chart kind: its first and last time or date mostly
// come again cycle after cycle.
struct LabelMemo {
    QString first;
    QString last;
    // -1 matches no real count, so a fresh memo does not answer for two empty texts with count 0.
    int count = -1;
    QStringList labels;
    int days = 0;
    bool holds(const QString& f, const QString& l, int n) const
    {
        return count == n && first == f && last == l;
    }
    // Stores the lookup values alone; the caller must set `labels` or `days` along with it, or the
    // next hit returns the old result.
    void keep(const QString& f, const QString& l, int n)
    {
        first = f;
        last = l;
        count = n;
    }
};
} // namespace

QStringList timeLabels(const QString& first, const QString& last, int count)
{
    thread_local LabelMemo memo;
    if (memo.holds(first, last, count)) return memo.labels;
    const int a = minutesOf(first);
    const int b = minutesOf(last);
    QStringList out;
    for (int j = 0; j < count; ++j) {
        // From 09:00 to 17:30 with 18 labels, 510 minutes over 17 steps put one every 30 minutes.
        // `count` must be above 1, since count - 1 divides.
        const int m =
            static_cast<int>(std::lround(a + j * static_cast<double>(b - a) / (count - 1)));
        out.append(QStringLiteral("%1:%2")
                       .arg(m / 60, 2, 10, QLatin1Char('0'))
                       .arg(m % 60, 2, 10, QLatin1Char('0')));
    }
    memo.keep(first, last, count);
    memo.labels = out;
    return out;
}

int dayCount(const QString& first, const QString& last)
{
    thread_local LabelMemo memo;
    // There are no labels to count here, so 0 fills that place in this function's own memo.
    if (memo.holds(first, last, 0)) return memo.days;
    const QDate a = dateOf(first);
    const QDate b = dateOf(last);
    memo.keep(first, last, 0);
    // Negative when the last date is before the first.
    memo.days = a.isValid() && b.isValid() ? static_cast<int>(a.daysTo(b)) : 0;
    return memo.days;
}

QStringList dateLabels(const QString& first, const QString& last, int count)
{
    thread_local LabelMemo memo;
    if (memo.holds(first, last, count)) return memo.labels;
    const QDate a = dateOf(first);
    const QDate b = dateOf(last);
    QStringList out;
    if (a.isValid() && b.isValid()) {
        // Over 34 days, 18 labels fall on every second day; over fewer than 17 days some dates
        // repeat. `count` must be above 1 here too.
        const double days = static_cast<double>(a.daysTo(b));
        for (int j = 0; j < count; ++j)
            out.append(a.addDays(std::lround(j * days / (count - 1)))
                           .toString(QStringLiteral(" dd/MM")));
    }
    memo.keep(first, last, count);
    memo.labels = out;
    return out;
}

bool DrawWindowChart(Canvas& c, const quotes::ChartSlot& slot, const SampleSeries& s, int option,
                     int dataMode)
{
    // Has to come before Cls, which would wipe the picture that is to stay.
    if (slot.scaleLow <= 0 || slot.scaleHigh <= 0) return false;
    c.Cls();
    c.ForeColor = colors::yellow;
    QString title = QStringLiteral(" ") + quotes::trimBlanks(slot.securityKey) +
                    QStringLiteral(" ") + trimmedPart(slot.titleText, 1, 9) + QStringLiteral(" ");
    if (dataMode == 0) title += trimmedPart(slot.titleText, 10, 17) + QStringLiteral("%");
    title += QStringLiteral(" ") + quotes::trimBlanks(slot.referencePrice);
    c.Print(title);

    const Frame& f = windowFrame;
    const bool grid = optionHasGrid(option);
    // Per level: its rule, then its level.
    const std::vector<QString>& levels = keptTexts(
        std::array<double, 3>{slot.scaleLow, slot.scaleHigh, double(grid)}, [&] {
            const QString rule = QStringLiteral("  ") +
                                 (grid ? QString(f.dashes, u'-') : QString(f.dashes, u' '));
            std::vector<QString> out;
            for (int k = 0; k < f.levels; ++k) {
                const double level =
                    slot.scaleHigh - k * (slot.scaleHigh - slot.scaleLow) / (f.levels - 1);
                out.push_back(rule);
                out.push_back(QStringLiteral(" ") + levelText(level));
            }
            return out;
        });
    // Two texts per level, rule then level. The loop ends with yellow set, and the time row and
    // the price line below are drawn in it.
    for (int k = 0; k < f.levels; ++k) {
        c.ForeColor = grey;
        c.Print(levels[static_cast<size_t>(2 * k)], false);
        c.ForeColor = colors::yellow;
        c.Print(levels[static_cast<size_t>(2 * k + 1)]);
    }
    c.Print(QStringLiteral(" ") + s.firstSampleTime + texts::timeBars + s.lastSampleTime +
            QStringLiteral(" ") + QString::number(s.sampleCount));

    polyline(c, f, s.samplePrices, slot.scaleLow, slot.scaleHigh);
    // Here the limits are drawn after the prices and cover them where they meet; the main chart
    // draws them first, so its price line stays on top.
    if (dataMode == 0 && optionHasLimits(option)) {
        c.ForeColor = colors::red;
        polyline(c, f, s.sampleLows, slot.scaleLow, slot.scaleHigh);
        c.ForeColor = colors::green;
        polyline(c, f, s.sampleHighs, slot.scaleLow, slot.scaleHigh);
    }
    return true;
}

double DrawMainChart(Canvas& c, const quotes::ChartSlot& slot, const SampleSeries& s, int option,
                     int dataMode, const QString& fileRead)
{
    if (slot.scaleLow <= 0 || slot.scaleHigh <= 0) {
        c.Cls();
        c.FontSize = messageFontSize;
        for (int i = 0; i < 3; ++i)
            c.EndLine();
        c.Print(QStringLiteral("       ") + slot.securityKey + texts::notAvailableOn + fileRead +
                texts::closing);
        // The larger font was for the message alone; the canvas keeps its font, so the size is put
        // back for the next drawing.
        c.FontSize = mainFontSize;
        return 0;
    }
    c.Cls();
    c.ForeColor = colors::yellow;
    QString title = QStringLiteral("    ") + quotes::trimBlanks(slot.securityKey) +
                    QStringLiteral(" ") + trimmedPart(slot.titleText, 1, 9) + QStringLiteral(" ");
    if (dataMode == 0) title += trimmedPart(slot.titleText, 10, 17) + QStringLiteral("%");
    title += QStringLiteral(" ") + quotes::trimBlanks(slot.referencePrice) + QStringLiteral("  ") +
             s.lastSampleTime + texts::countMark + platform::numberText(s.sampleCount);
    if (dataMode == 1) title += texts::preOpening;
    c.Print(title);

    const Frame& f = mainFrame;
    // The base of the percentages; a value of 0 or less leaves that column blank.
    const double reference = quotes::NumericValue(quotes::trimBlanks(slot.referencePrice));
    percentLevels(c, f, slot.scaleLow, slot.scaleHigh, reference, option);

    QString times = QString(6, u' ');
    for (const QString& t : timeLabels(s.firstSampleTime, s.lastSampleTime, labelCount))
        times += QStringLiteral(" ") + t;
    c.Print(times);

    // Equals the step polyline draws with as long as sampleCount is the number of sample prices;
    // otherwise a readout using it would drift from the line.
    const double step = s.sampleCount > 0 ? f.spread / s.sampleCount : 0;
    if (dataMode == 0 && optionHasLimits(option)) {
        // On or beyond an edge of the scale the reference gets no line. Inside, with low 10, high
        // 12 and reference 11, it lies at 3680 - 1 * 3420 / 2 = 1970.
        if (reference > slot.scaleLow && reference < slot.scaleHigh) {
            c.ForeColor = colors::white;
            const double y = heightOf(f, reference, slot.scaleLow, slot.scaleHigh);
            c.Line(f.firstX, y, f.firstX + f.spread, y);
        }
        c.ForeColor = colors::red;
        polyline(c, f, s.sampleLows, slot.scaleLow, slot.scaleHigh);
        c.ForeColor = colors::green;
        polyline(c, f, s.sampleHighs, slot.scaleLow, slot.scaleHigh);
    }
    c.ForeColor = colors::yellow;
    polyline(c, f, s.samplePrices, slot.scaleLow, slot.scaleHigh);
    return step;
}

double DrawHistoryChart(Canvas& c, const QString& key, const HistorySeries& h, int option,
                        const QString& historyFile)
{
    // Places the title at 4000, between the bottom of the main chart at 3680 and the top of the
    // history at 4260.
    c.CurrentX = historyTitleX;
    c.CurrentY = historyTitleY;
    if (h.recordsTaken == 0) {
        c.FontSize = messageFontSize;
        c.EndLine();
        c.EndLine();
        c.Print(QStringLiteral("   ") + key + texts::notAvailableInHistory + historyFile +
                texts::closing);
        c.FontSize = mainFontSize;
        return 0;
    }
    c.ForeColor = colors::yellow;
    c.Print(QString(20, u' ') + texts::historyTitle + quotes::trimBlanks(key) +
            platform::numberText(dayCount(h.firstDate, h.lastDate)) + texts::days + texts::from +
            h.firstDate + texts::to + h.lastDate + QStringLiteral("  [") +
            platform::numberText(h.pointCount()) + QStringLiteral(" ]"));
    // Records can be taken without any having a price; the reader then leaves the high at 0, and
    // the title stands alone.
    if (h.scaleLow <= 0 || h.scaleHigh <= 0) return 0;

    const Frame& f = historyFrame;
    // The lowest price is the base, so the percentages tell the rise above it and the bottom level
    // reads 0.00%.
    percentLevels(c, f, h.scaleLow, h.scaleHigh, h.scaleLow, option);
    // The date labels bring their own leading blank, so none is added as for the times. If a date
    // does not parse, this row is just the six blanks.
    QString dates = QString(6, u' ');
    for (const QString& d : dateLabels(h.firstDate, h.lastDate, labelCount))
        dates += d;
    c.ForeColor = colors::yellow;
    c.Print(dates);

    c.ForeColor = colors::green;
    polyline(c, f, h.prices, h.scaleLow, h.scaleHigh);
    return h.pointCount() > 0 ? f.spread / h.pointCount() : 0;
}

} // namespace charts
