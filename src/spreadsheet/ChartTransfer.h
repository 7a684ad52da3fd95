#pragma once

#include "SpreadsheetLink.h"

#include <charts/Charts.h>
#include <platform/Clock.h>
#include <quotes/CaptureTargets.h>

namespace spreadsheet {

// The "excel" button: one chosen security followed in workbooks. It prepares a day sheet
// with the day's records of the security and a history sheet with its past prices, then
// sends every new record as the next row of the day sheet while the link runs.
class ChartTransfer {
public:
    static inline const QString companionHistoryFile = QStringLiteral("fondo4j.dax");

    ChartTransfer(SpreadsheetLink& sheets, charts::Charts& charts, quotes::CaptureState& state,
                  const quotes::QuoteFiles& files, const quotes::ChartSlotTable& chartSlots,
                  platform::ControlSet& controls, platform::Messenger& messenger,
                  platform::Clock& clock, platform::WorkFolder& folder);

    bool chartPreparationPending = false;
    QString chartWorkbook;
    int nextChartRow = 1;
    int lastChartRow = 1;
    QString chartRowText;
    bool historyFound = false;
    QString currentQuoteFile; // the quote file a preparation reads

    QString dayWorkbook() const { return files.baseName + QStringLiteral(".xls"); }
    QString preOpeningWorkbook() const { return files.baseName + QStringLiteral("a.xls"); }
    QString historyWorkbook() const { return files.baseName + QStringLiteral("s.xls"); }
    // The key of the security the transfer follows: the chart window chosen by a click.
    QString transferKey() const;

    // Start-up and the data mode switch: the live rows go to the day workbook.
    void ResetChartWorkbook();
    void ToggleChartTransfer();
    void PrepareChartSheets();
    void ProgramHistorySheet();
    void ProgramDaySheet();
    void PokeChartSheet(const QString& text);
    void OpenChartLink();
    void PokeChartRow();
    // A record read by a chart load of a slot: `recordNumber` counts the security's records
    // of this load from 1, priced or not; `lastSampleTime` is the time of the last priced one
    // so far. While the transfer is on, a record of the chosen window's security that is not
    // in the sheet yet goes to the next row.
    void SendLiveRow(int slot, int recordNumber, const QString& record,
                     const QString& lastSampleTime);
    void MarkTimeRow();
    // A chart window was picked with the link stopped: a preparation waiting for the
    // choice is made now.
    void WindowPicked();
    // The link started: Label4 names the security the transfer follows, while it is on.
    void ShowTransferTarget();

private:
    bool probe(const QString& workbook);

    SpreadsheetLink& sheets;
    charts::Charts& charts;
    quotes::CaptureState& state;
    const quotes::QuoteFiles& files;
    const quotes::ChartSlotTable& chartSlots;
    platform::ControlSet& controls;
    platform::Messenger& messenger;
    platform::Clock& clock;
    platform::WorkFolder& folder;
};

} // namespace spreadsheet
