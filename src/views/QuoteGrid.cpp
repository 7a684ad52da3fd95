/*
 * Feeds lines of the main grid to the charts, the portfolio and the grid list file. A click passes
 * its line to SelectSecurityFromLine, which either hands it to the portfolio or cuts it into the
 * pick slot and copies that to the slots being drawn. RestoreGridList replays saved lines through
 * the capture, the chart slots and the mover lists, and SaveGridList writes the rows it will read.
 */
#include "QuoteGrid.h"

#include "Portfolio.h"

#include <quotes/QuoteLine.h>
#include <quotes/QuoteText.h>
#include <quotes/RowCapture.h>

namespace views {

const QString QuoteGrid::headingLine =
    QStringLiteral(" Nome                 Var%  Ultimo  Ora   Apert.    Min    Max   Uff.  Rifer.");

// Only references are kept, so the objects passed must outlive the grid. Until attachPortfolio is
// called, lines go to the charts even in insert mode.
QuoteGrid::QuoteGrid(quotes::QuoteGridModel& s, quotes::CaptureState& st, const quotes::QuoteFiles& f,
                     quotes::ChartSlotTable& cs, quotes::MoverLists& m, quotes::RowCapture& rc,
                     platform::ControlSet& c, platform::WorkFolder& w, charts::Charts& ch)
    : store(s), state(st), files(f), chartSlots(cs), movers(m), capture(rc), controls(c), folder(w),
      charts(ch)
{
}

void QuoteGrid::SetupGrid()
{
    store.reset();
    store.setCell(0, 0, QStringLiteral("Num."));
    store.setCell(0, 1, headingLine);
}

void QuoteGrid::Grid1Click(int gridRow)
{
    // With the link active, clicks count only while the capture is idle.
    if (state.linkActive && !state.captureIdle) return;
    if (state.dataFileLength == 0) return;
    SelectSecurityFromLine(store.line(gridRow));
}

namespace {
// The chart fields of a line, decimal commas already turned into points.
quotes::ChartSlot chartFieldsOf(const QString& pointLine)
{
    quotes::ChartSlot slot;
    slot.securityKey = quotes::cut(pointLine, quotes::line::name);
    slot.titleText = quotes::cut(pointLine, quotes::line::titleText);
    slot.referencePrice = quotes::cut(pointLine, quotes::line::referencePrice);
    slot.scaleLow = quotes::NumericValue(quotes::cut(pointLine, quotes::line::lowForScale));
    slot.scaleHigh = quotes::NumericValue(quotes::cut(pointLine, quotes::line::highPrice));
    return slot;
}

constexpr int shortestSelectableLine = 60;
} // namespace

void QuoteGrid::SelectSecurityFromLine(const QString& line)
{
    // A line that is too short returns before the readout is cleared, so the shown text stays.
    if (line.size() < shortestSelectableLine) return;
    state.modes.setReadout(QString());
    if (state.dataFileLength == 0) return;
    // The portfolio receives the line with its decimal commas, and no chart slot changes.
    if (controls.Grid2.isVisible() && portfolio && state.modes.portfolioInsertMode()) {
        portfolio->InsertIntoPortfolio(line);
        return;
    }
    QString pointLine = line;
    // The replacement works on a copy and must come before the cutting, since chartFieldsOf
    // expects points.
    pointLine.replace(u',', u'.');
    chartSlots[quotes::pickSlot] = chartFieldsOf(pointLine);

    const bool transferOn = state.modes.chartTransferOn();
    const int selected = state.modes.selectedWindow();
    // The selected window follows the pick only with transfer off and the main chart hidden. The
    // range test also guards the index, as a negative number would become a huge one in the cast.
    if (!transferOn && !state.modes.mainChartShown() && selected >= 0 &&
        selected < charts::Charts::windowCount) {
        chartSlots[static_cast<size_t>(selected)] = chartSlots[quotes::pickSlot];
        charts.RedrawSlot(selected);
    }
    chartSlots[quotes::mainChartSlot] = chartSlots[quotes::pickSlot];
    charts.RedrawSlot(quotes::mainChartSlot);
}

bool QuoteGrid::RestoreGridList()
{
    const std::optional<QStringList> lines = folder.readLines(files.gridListFile());
    // Without a file the function leaves before clearing the movers, so nothing has changed.
    if (!lines) return false;
    movers.clear();
    int row = 0;
    for (const QString& l : *lines) {
        // Rows start at 1 because row 0 holds the headings.
        ++row;
        store.setCell(row, 0, QString::number(row));
        store.setCell(row, 1, l);
        capture.CaptureRow(l);
        // Slots up to and including the main chart are refreshed when their key occurs anywhere in
        // the line, whatever its case. The line is still raw, so the reference price needs its own
        // change from comma to point.
        for (int s = 0; s <= quotes::mainChartSlot; ++s) {
            quotes::ChartSlot& slot = chartSlots[static_cast<size_t>(s)];
            if (!l.contains(slot.securityKey, Qt::CaseInsensitive)) continue;
            slot.titleText = quotes::cut(l, quotes::line::titleText);
            slot.referencePrice = quotes::cut(l, quotes::line::referencePrice).replace(u',', u'.');
        }
        movers.offer(l);
        // Keeps spare rows below the last one: after row 10, a row count under 14 gets one more.
        if (row + 1 + 3 > store.gridRowCount()) store.appendGridRow();
    }
    state.modes.setSecurityCount(row);
    // The current ticks serve as the previous ones only when there are none; an existing buffer is
    // kept.
    if (state.previousTickBuffer.isEmpty()) state.previousTickBuffer = state.tickBuffer;
    if (state.previousPreOpeningBuffer.isEmpty() && !state.preOpeningBuffer.isEmpty())
        state.previousPreOpeningBuffer = state.preOpeningBuffer;
    // The reports need the complete lists, so they are built once after the last offer.
    movers.buildReports();
    return true;
}

bool QuoteGrid::SaveGridList()
{
    const int count = state.modes.securityCount();
    QString text;
    // The heading row is left out, so a restore numbers the lines from 1 again. The second limit
    // stops the loop at the end of the grid if the count is larger.
    for (int row = 1; row <= count && row < store.gridRowCount(); ++row)
        text += store.line(row) + quotes::lineBreak;
    return folder.rewrite(files.gridListFile(), text);
}

} // namespace views
