/*
 * Fills spreadsheet workbooks with the records of the security in the selected chart window and
 * then keeps adding live rows. ToggleChartTransfer checks the conditions and sets
 * chartPreparationPending; the next WindowPicked then programs the history sheet and after it the
 * day sheet, whose consent turns the transfer on. From there SendLiveRow and MarkTimeRow put one
 * row at a time into chartRowText and send it over a freshly opened link. The steps share
 * chartWorkbook and nextChartRow, so the sheet programmed last decides where live rows go.
 */
#include "ChartTransfer.h"

#include "SheetBlocks.h"
#include "SheetTexts.h"

#include <platform/Dialogs.h>
#include <platform/Events.h>
#include <platform/TextForms.h>

namespace spreadsheet {

namespace {
const QString chartItem = QStringLiteral("r2:r400c2:c5");
// Compared as "hh:mm:ss" text; 09:30:00 itself does not yet count as past the end.
const QString openingEnd = QStringLiteral("09:30:00"); // pre-opening records stop being made
} // namespace

ChartTransfer::ChartTransfer(SpreadsheetLink& sh, charts::Charts& ch, quotes::CaptureState& s,
                             const quotes::QuoteFiles& f, const quotes::ChartSlotTable& cs,
                             platform::ControlSet& c, platform::Messenger& m, platform::Clock& clk,
                             platform::WorkFolder& w)
    : sheets(sh), charts(ch), state(s), files(f), chartSlots(cs), controls(c), messenger(m),
      clock(clk), folder(w)
{
    // ToggleChartTransfer probes chartWorkbook before any sheet is programmed, so it needs a name
    // from the start.
    ResetChartWorkbook();
    currentQuoteFile = files.tickFile();
}

// Empty when no window is selected or the selection is the main chart, as only the slots below
// mainChartSlot can be transferred.
QString ChartTransfer::transferKey() const
{
    const int window = state.modes.selectedWindow();
    if (window < 0 || window >= quotes::mainChartSlot) return QString();
    return chartSlots[static_cast<size_t>(window)].securityKey;
}

// Preparation leaves the flag set, so picking another window programs the sheets again for that
// window's security.
void ChartTransfer::WindowPicked()
{
    if (chartPreparationPending) PrepareChartSheets();
}

void ChartTransfer::ShowTransferTarget()
{
    if (!state.modes.chartTransferOn()) return;
    controls.Label4.setCaption(QStringLiteral("Excel --> ") + transferKey().trimmed());
    controls.Label4.show();
}

void ChartTransfer::ResetChartWorkbook()
{
    chartWorkbook = dayWorkbook();
}

// Tells the user about a missing workbook itself; callers only have to stop.
bool ChartTransfer::probe(const QString& workbook)
{
    if (sheets.ProbeWorkbook(workbook)) return true;
    messenger.showMessage(texts::notFoundShort + workbook);
    return false;
}

// The closing layout is tested first, so there the button neither starts nor ends a transfer. The
// button state turns on only in ProgramDaySheet, so a press before that consent runs the starting
// checks again.
void ChartTransfer::ToggleChartTransfer()
{
    using namespace texts;
    if (state.closingLayout) {
        messenger.showMessage(closingDisabled);
        return;
    }
    if (state.modes.transferButtonOn()) {
        state.modes.setTransferButtonOn(false);
        chartPreparationPending = false;
        state.modes.setChartTransferOn(false);
        messenger.showMessage(transferOff);
        return;
    }
    if (!probe(chartWorkbook)) return;
    if (state.dataFileLength == 0) {
        if (state.modes.dataMode() == 1 && clock.clockText() > openingEnd)
            messenger.informUser(noOpeningFile1 + quotes::lineBreak + noOpeningFile2);
        else
            messenger.informUser(dataFileDeleted1 + quotes::lineBreak + dataFileDeleted2);
        return;
    }
    // Set before the question, so a WindowPicked arriving while it is open already finds it; any
    // answer but Yes takes it back.
    chartPreparationPending = true;
    const QString question =
        QStringList{chooseSecurity1, chooseSecurity2, chooseSecurity3, chooseSecurity4,
                    chooseSecurity5Before + historyWorkbook() + chooseSecurity5After}
            .join(quotes::lineBreak);
    if (messenger.askYesNo(question) != platform::Dialogs::Yes) {
        state.modes.setTransferButtonOn(false);
        state.modes.setChartTransferOn(false);
        chartPreparationPending = false;
    }
}

// The day sheet is offered even when the history was declined or its workbook not found. It must
// come second, because it points chartWorkbook and nextChartRow at the sheet that takes the live
// rows.
void ChartTransfer::PrepareChartSheets()
{
    ProgramHistorySheet();
    currentQuoteFile = files.tickFile();
    platform::yieldEvents();
    ProgramDaySheet();
}

void ChartTransfer::ProgramHistorySheet()
{
    using namespace texts;
    chartWorkbook = historyWorkbook();
    if (!probe(chartWorkbook)) return;
    const QString key = transferKey();
    if (messenger.askYesNo(programBefore + chartWorkbook + programHistory + key + programAfter +
                           quotes::lineBreak + programHint) != platform::Dialogs::Yes) {
        state.modes.setChartTransferOn(false);
        return;
    }
    nextChartRow = lastChartRow = chartFirstRecordRow;
    // The companion file replaces the history file only when it exists and the user agrees;
    // without it the question is not asked.
    QString historyFile = files.historyFile();
    if (folder.exists(companionHistoryFile) &&
        messenger.askYesNo(companionQuestion) == platform::Dialogs::Yes)
        historyFile = companionHistoryFile;
    // A file that can't be read counts as one without lines.
    const std::optional<QStringList> lines = folder.readLines(historyFile);
    const ChartSheet sheet = HistorySheetText(key, clock.date(), lines ? *lines : QStringList());
    historyFound = sheet.records > 0;
    nextChartRow = lastChartRow = sheet.lastRow;
    if (historyFound) {
        PokeChartSheet(sheet.text);
        messenger.showMessage(historyOk);
    } else {
        messenger.showMessage(notFoundShort + key + notInHistory);
    }
}

void ChartTransfer::ProgramDaySheet()
{
    using namespace texts;
    const bool preOpening = state.modes.dataMode() == 1;
    chartWorkbook = preOpening ? preOpeningWorkbook() : dayWorkbook();
    // The pre-opening file is current only while this method runs; both ways out set the tick file
    // again.
    currentQuoteFile = preOpening ? files.preOpeningTickFile() : files.tickFile();
    if (!probe(chartWorkbook)) {
        currentQuoteFile = files.tickFile();
        return;
    }
    const QString key = transferKey();
    if (messenger.askYesNo(programBefore + chartWorkbook + programDay + key + programAfter +
                           quotes::lineBreak + programHint) == platform::Dialogs::Yes) {
        // Turned on before the file is read: if reading fails, live rows still start, at
        // chartFirstRecordRow.
        state.modes.setTransferButtonOn(true);
        state.modes.setChartTransferOn(true);
        nextChartRow = lastChartRow = chartFirstRecordRow;
        if (const std::optional<QStringList> records = folder.readLines(currentQuoteFile)) {
            const ChartSheet sheet =
                DaySheetText(key, clock.date(), state.modes.dataMode(), *records);
            nextChartRow = lastChartRow = sheet.lastRow;
            PokeChartSheet(sheet.text);
            messenger.showMessage(startNow);
        }
    } else {
        state.modes.setChartTransferOn(false);
    }
    currentQuoteFile = files.tickFile();
}

void ChartTransfer::PokeChartSheet(const QString& text)
{
    sheets.PokeSequence(chartWorkbook, chartItem, text);
}

// Opens the link anew for each row, dropping the old one before the topic changes. On failure it
// ends the transfer and clears the pending flag too, so a later WindowPicked prepares nothing.
void ChartTransfer::OpenChartLink()
{
    platform::DdeConversation& text6 = sheets.text6();
    text6.setLinkKind(platform::LinkKind::None);
    text6.setTopic(SpreadsheetLink::service + u'|' + chartWorkbook);
    if (text6.setLinkKind(platform::LinkKind::Cold)) return;
    // The workbook was closed: the transfer ends without a word.
    state.modes.setChartTransferOn(false);
    chartPreparationPending = false;
    controls.Label4.hide();
    state.modes.setTransferButtonOn(false);
}

// Expects chartRowText to be set and OpenChartLink to have run. Row 9 gives the item "r9c2:c5";
// without a link nothing is sent.
void ChartTransfer::PokeChartRow()
{
    platform::DdeConversation& text6 = sheets.text6();
    text6.setItem(QStringLiteral("r") + QString::number(nextChartRow) + QStringLiteral("c2:c5"));
    text6.setText(chartRowText);
    if (text6.isLinked()) text6.poke(chartRowText);
}

// Sends only records of the selected window that the sheet lacks. With a first record row of 5 and
// nextChartRow 9, record 4 is skipped (5 + 4 = 9, row 8 is filled) and record 5 goes into row 9.
void ChartTransfer::SendLiveRow(int slot, int recordNumber, const QString& record,
                                const QString& lastSampleTime)
{
    if (!state.modes.chartTransferOn() || slot != state.modes.selectedWindow()) return;
    // Record k of the load belongs in row 4 + k; rows up to nextChartRow - 1 are filled.
    if (chartFirstRecordRow + recordNumber <= nextChartRow) return;
    chartRowText = LiveRowText(lastSampleTime, record, state.modes.dataMode());
    OpenChartLink();
    PokeChartRow();
    platform::yieldEvents();
    ++nextChartRow;
}

// Makes no test of chartTransferOn, unlike SendLiveRow, so the caller has to know that a transfer
// is running. The time takes a row of its own.
void ChartTransfer::MarkTimeRow()
{
    chartRowText = clock.clockText();
    OpenChartLink();
    PokeChartRow();
    ++nextChartRow;
}

} // namespace spreadsheet
