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

void RowCapture::updateCharts(const QString& l, bool withTitle)
{
    // An empty key occurs in every line: an unused slot follows them all, unseen. The
    // texts are cut once for all the slots that take them.
    QString title;
    QString reference;
    bool made = false;
    for (int i = 0; i <= lastCapturedChart; ++i) {
        ChartSlot& slot = charts[static_cast<size_t>(i)];
        if (!slot.securityKey.isEmpty()) {
            // Every row of every cycle is looked for every key: each key's search is
            // prepared once.
            QStringMatcher& m = keyMatchers[static_cast<size_t>(i)];
            if (m.pattern() != slot.securityKey) m.setPattern(slot.securityKey);
            if (m.indexIn(l) < 0) continue;
        }
        if (!made) {
            if (withTitle) title = cut(l, line::titleText);
            reference = referenceWithPoint(l);
            made = true;
        }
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
    const QString record = MakeTickRecord(l);
    updateCharts(l, true);
    updatePortfolio(l);
    updateLinkedLines(l);
    if (!state.previousTickBuffer.contains(record) && !state.tickBuffer.contains(record) &&
        state.lastTickRecords.value(cut(record, tick::name)) != record)
        state.tickBuffer.append(record);
}

} // namespace quotes
