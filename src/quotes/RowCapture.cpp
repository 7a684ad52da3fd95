/*
 * Sorts each quote line into a pre-opening or a priced one, makes its record and passes its prices
 * on to the charts and the portfolio table. CaptureRow drives the work: a record enters this
 * cycle's buffer only when the repeat tests let it, while charts and holdings are refreshed for
 * repeated rows too. Charts are matched through the bit mask of slotsShowing, which relies on key
 * tables that prepareKeys copies from the chart slots and that are rebuilt as soon as a slot's key
 * differs from its copy.
 */
#include "RowCapture.h"

#include "QuoteLine.h"
#include "QuoteText.h"

#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace quotes {

const QString RowCapture::preOpeningFrom = QStringLiteral("08:10:00");
const QString RowCapture::preOpeningUntil = QStringLiteral("10:50:00");

namespace {
QString referenceWithPoint(const QString& line)
{
    return replaceFirst(cut(line, line::referencePrice), u',', u'.');
}
} // namespace

RowCapture::RowCapture(CaptureState& s, ChartSlotTable& c, PortfolioTable& p,
                       const platform::Clock& clk)
    : state(s), charts(c), portfolio(p), clock(clk)
{
}

// Each key lands in exactly one of emptyKeys, singleKeys or a pair group. Keys "ABCD" in slot 0
// and "ABXY" in slot 3 share the group A, B, whose mask becomes 1 | 8 = 9.
void RowCapture::prepareKeys()
{
    emptyKeys = 0;
    singleKeys = 0;
    pairGroupCount = 0;
    for (int i = 0; i <= lastCapturedChart; ++i) {
        const QString& key = charts[static_cast<size_t>(i)].securityKey;
        // The copy shares its characters with the slot's key, which lets slotsShowing recognise an
        // unchanged key without comparing text.
        keys[static_cast<size_t>(i)] = key;
        // A shorter key keeps 0 here; slotsShowing reads the word only for keys of four characters
        // or more.
        keyTails[static_cast<size_t>(i)] = 0;
        if (key.size() >= 4)
            std::memcpy(&keyTails[static_cast<size_t>(i)], key.constData() + key.size() - 4,
                        sizeof(std::uint64_t));
        if (key.isEmpty()) {
            emptyKeys |= 1u << i;
        } else if (key.size() == 1) {
            singleKeys |= 1u << i;
        } else {
            const char16_t a = key.at(0).unicode();
            const char16_t b = key.at(1).unicode();
            int g = 0;
            while (g < pairGroupCount && !(pairGroups[static_cast<size_t>(g)].first == a &&
                                           pairGroups[static_cast<size_t>(g)].second == b))
                ++g;
            // There is one place per slot, so even keys that all start differently fit.
            if (g == pairGroupCount) pairGroups[static_cast<size_t>(pairGroupCount++)] = {a, b, 0};
            pairGroups[static_cast<size_t>(g)].keys |= 1u << i;
        }
    }
    keysPrepared = true;
}

std::uint32_t RowCapture::slotsShowing(QStringView l)
{
    bool same = keysPrepared;
    for (int i = 0; same && i <= lastCapturedChart; ++i) {
        const QString& key = charts[static_cast<size_t>(i)].securityKey;
        const QString& known = keys[static_cast<size_t>(i)];
        // An equal text in other storage still counts as the same key and costs no rebuild.
        same = key.isSharedWith(known) || key == known;
    }
    if (!same) prepareKeys();

    std::uint32_t found = emptyKeys;
    // m &= m - 1 drops the lowest set bit: binary 1010 gives slot 1, then 1000 gives slot 3, then
    // the loop ends.
    for (std::uint32_t m = singleKeys; m != 0; m &= m - 1) {
        const int k = std::countr_zero(m);
        if (l.contains(keys[static_cast<size_t>(k)])) found |= 1u << k;
    }
    const auto* c = reinterpret_cast<const char16_t*>(l.data());
    const qsizetype n = l.size();
    for (int g = 0; g < pairGroupCount; ++g) {
        const PairGroup& group = pairGroups[static_cast<size_t>(g)];
        // The keys of the group found at place i (the pair stands there).
        const auto compareAt = [&](qsizetype i) {
            for (std::uint32_t m = group.keys & ~found; m != 0; m &= m - 1) {
                const int k = std::countr_zero(m);
                const QString& key = keys[static_cast<size_t>(k)];
                const qsizetype size = key.size();
                // Must stay ahead of the tail read, which could otherwise run past the end of the
                // line.
                if (size > n - i) continue;
                if (size >= 4) {
                    std::uint64_t tail;
                    std::memcpy(&tail, c + i + size - 4, sizeof tail);
                    if (tail != keyTails[static_cast<size_t>(k)]) continue;
                }
                if (std::memcmp(c + i, key.constData(), static_cast<size_t>(size) * 2) == 0)
                    found |= 1u << k;
            }
        };
        qsizetype i = 0;
#ifdef __SSE2__
        // Eight places at a time: the pair's first character at each, its second after it.
        const __m128i first = _mm_set1_epi16(static_cast<short>(group.first));
        const __m128i second = _mm_set1_epi16(static_cast<short>(group.second));
        // Nine characters are needed because the second load starts one later: with n = 20 the
        // blocks start at 0 and 8, and the loop below takes places 16 to 18.
        for (; i + 9 <= n && (group.keys & ~found) != 0; i += 8) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i + 1));
            // Two bits a place.
            auto at = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_and_si128(_mm_cmpeq_epi16(a, first), _mm_cmpeq_epi16(b, second))));
            // A pair at place 3 of the block sets bits 6 and 7: bit is 6, 6 / 2 gives the place,
            // and 3 << 6 clears both.
            while (at != 0) {
                const int bit = std::countr_zero(at);
                compareAt(i + bit / 2);
                at &= ~(3u << bit);
            }
        }
#endif
        // Finishes the places too near the end for a block, or takes the whole line where SSE2 is
        // missing.
        for (; i + 1 < n && (group.keys & ~found) != 0; ++i)
            if (c[i] == group.first && c[i + 1] == group.second) compareAt(i);
    }
    return found;
}

// Pre-opening lines come with withTitle false, which leaves the slot's title as it was.
void RowCapture::updateCharts(const QString& l, bool withTitle)
{
    // The texts are cut once for all the slots that take them.
    const std::uint32_t showing = slotsShowing(l);
    if (showing == 0) return;
    QString title;
    QString reference;
    if (withTitle) title = cut(l, line::titleText);
    reference = referenceWithPoint(l);
    for (int i = 0; i <= lastCapturedChart; ++i) {
        if (!(showing >> i & 1)) continue;
        ChartSlot& slot = charts[static_cast<size_t>(i)];
        if (withTitle) slot.titleText = title;
        slot.referencePrice = reference;
    }
}

void RowCapture::updatePortfolio(const QString& l)
{
    // The closing pages carry other columns: the holdings keep their day prices.
    if (state.closingLayout) return;
    for (int row : portfolio.rowsNamed(PortfolioTable::holdingName)) {
        const QString& name = portfolio.at(row, PortfolioTable::holdingName);
        if (!l.contains(name)) continue;
        QString last = trimBlanks(cut(l, line::lastPrice));
        portfolio.set(row, PortfolioTable::holdingReference,
                      trimBlanks(cut(l, line::referencePrice)));
        portfolio.set(row, PortfolioTable::holdingChange, cut(l, line::changeOnly));
        portfolio.set(row, PortfolioTable::holdingTime, cut(l, line::timeOnly));
        // No trade yet: the opening price stands in for the last one.
        if (NumericValue(last) == 0.0) last = trimBlanks(cut(l, line::openPrice));
        portfolio.set(row, PortfolioTable::holdingLast, last);
    }
}

// Called for priced lines only, so a pre-opening line never replaces the stored one.
void RowCapture::updateLinkedLines(const QString& l)
{
    if (state.closingLayout) return;
    for (int row : portfolio.rowsNamed(PortfolioTable::linkedName)) {
        if (l.contains(portfolio.at(row, PortfolioTable::linkedName)))
            portfolio.set(row, PortfolioTable::linkedLine, l);
    }
}

void RowCapture::CaptureRow(const QString& l)
{
    CaptureRow(l, clock.time(), clock.clockText());
}

// A line taken as pre-opening never goes on to the tick part, even when the time window turns it
// away.
void RowCapture::CaptureRow(const QString& l, const QTime& time, const QString& now)
{
    if (IsPreOpeningLine(l)) {
        // Text order is time order for zero-padded "hh:mm:ss". Both bounds are shut out: 08:10:00
        // is dropped, 08:10:01 passes and 10:49:59 is the last that does. Leaving here also skips
        // the chart and holding updates.
        if (now <= preOpeningFrom || now >= preOpeningUntil) return;
        const QString record = MakePreOpeningRecord(l, time);
        // Only the previous cycle counts: a security listed twice gives its record twice.
        if (!state.previousPreOpeningBuffer.contains(record)) state.preOpeningBuffer.append(record);
        updateCharts(l, false);
        updatePortfolio(l);
        return;
    }
    if (!IsPricedLine(l)) return;
    // The record is made in place and copied only into the buffer that takes it.
    char16_t text[tick::length];
    WriteTickRecord(l, text);
    const QStringView record(text, tick::length);
    // The updates come before the repeat test, whose return would otherwise skip them for an
    // unchanged record.
    updateCharts(l, true);
    updatePortfolio(l);
    updateLinkedLines(l);
    const std::uint64_t hash = RecordBuffer::hashOf(record);
    // Unlike the pre-opening branch, this cycle's own buffer is tested as well, so a security
    // listed twice with the same record gives it once.
    if (state.previousTickBuffer.contains(record, hash) || state.tickBuffer.contains(record, hash))
        return;
    if (!state.lastTickRecords.isLast(record)) state.tickBuffer.append(record, hash);
}

} // namespace quotes
