#pragma once

#include "SpreadsheetLink.h"

#include <platform/Clock.h>
#include <quotes/CaptureTargets.h>

#include <functional>

namespace spreadsheet {

// The "excel" button: one chosen security followed in workbooks. It prepares a day sheet
// with the day's records of the security and a history sheet with its past prices, then
// sends every new record as the next row of the day sheet while the link runs.
class ChartTransfer {
public:
    static inline const QString companionHistoryFile = QStringLiteral("fondo4j.dax");

    ChartTransfer(SpreadsheetLink& sheets, quotes::CaptureState& state,
                  const quotes::QuoteFiles& files, const quotes::ChartSlotTable& chartSlots,
                  platform::ControlSet& controls, platform::Messenger& messenger,
                  platform::Clock& clock, platform::WorkFolder& folder);

    // The chart window chosen by a click, whose security the transfer follows.
    std::function<int()> selectedWindow;

    bool chartTransferOn = false;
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
    // The key of the security the transfer follows.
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
    // A record of the followed security read by a chart load: `recordNumber` counts the
    // security's records of this load from 1, priced or not; `lastSampleTime` is the time of
    // the last priced one so far. A record not in the sheet yet goes to the next row.
    void SendLiveRow(int recordNumber, const QString& record, const QString& lastSampleTime);
    void MarkTimeRow();

private:
    bool probe(const QString& workbook);

    SpreadsheetLink& sheets;
    quotes::CaptureState& state;
    const quotes::QuoteFiles& files;
    const quotes::ChartSlotTable& chartSlots;
    platform::ControlSet& controls;
    platform::Messenger& messenger;
    platform::Clock& clock;
    platform::WorkFolder& folder;
};

} // namespace spreadsheet
