#include "RowCapture.h"

#include "QuoteLine.h"
#include "QuoteText.h"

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

namespace {
std::uint32_t pairAt(const char16_t* c)
{
    return static_cast<std::uint32_t>(c[0]) | static_cast<std::uint32_t>(c[1]) << 16;
}
unsigned pairHash(std::uint32_t pair)
{
    return (pair * 0x9E3779B1u) >> 24;
}
} // namespace

void RowCapture::prepareKeys()
{
    emptyKeys = 0;
    firstPairs.fill(0);
    for (int i = 0; i <= lastCapturedChart; ++i) {
        const QString& key = charts[static_cast<size_t>(i)].securityKey;
        keys[static_cast<size_t>(i)] = key;
        if (key.isEmpty()) {
            emptyKeys |= 1u << i;
        } else if (key.size() >= 2) {
            const std::uint32_t pair = pairAt(reinterpret_cast<const char16_t*>(key.constData()));
            firstPairOf[static_cast<size_t>(i)] = pair;
            const unsigned h = pairHash(pair);
            firstPairs[h >> 6] |= std::uint64_t(1) << (h & 63);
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
        same = key.isSharedWith(known) || key == known;
    }
    if (!same) prepareKeys();

    std::uint32_t found = emptyKeys;
    const auto* c = reinterpret_cast<const char16_t*>(l.data());
    const qsizetype n = l.size();
    for (int k = 0; k <= lastCapturedChart; ++k) {
        const QString& key = keys[static_cast<size_t>(k)];
        if (key.size() == 1 && l.contains(key)) found |= 1u << k;
    }
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const std::uint32_t pair = pairAt(c + i);
        const unsigned h = pairHash(pair);
        if (!(firstPairs[h >> 6] >> (h & 63) & 1)) continue;
        for (int k = 0; k <= lastCapturedChart; ++k) {
            const QString& key = keys[static_cast<size_t>(k)];
            if (found >> k & 1 || key.size() < 2 || firstPairOf[static_cast<size_t>(k)] != pair ||
                key.size() > n - i)
                continue;
            if (QStringView(c + i, key.size()) == key) found |= 1u << k;
        }
    }
    return found;
}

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

void RowCapture::CaptureRow(const QString& l, const QTime& time, const QString& now)
{
    if (IsPreOpeningLine(l)) {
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
    updateCharts(l, true);
    updatePortfolio(l);
    updateLinkedLines(l);
    const std::uint64_t hash = RecordBuffer::hashOf(record);
    if (state.previousTickBuffer.contains(record, hash) || state.tickBuffer.contains(record, hash))
        return;
    // The name is looked up where it stands in the record, without a copy.
    const auto last = state.lastTickRecords.constFind(
        QString::fromRawData(reinterpret_cast<const QChar*>(text), tick::name.width()));
    if (last == state.lastTickRecords.cend() || *last != record)
        state.tickBuffer.append(record, hash);
}

} // namespace quotes
