#pragma once

#include <platform/Clock.h>
#include <platform/Messenger.h>
#include <platform/WorkFolder.h>
#include <quotes/QuoteGridModel.h>

#include <QDate>
#include <QString>

#include <optional>

namespace storage {

// The spreadsheet program as the export reaches it; the spreadsheet link built above this
// layer is one.
class WorkbookSender {
public:
    virtual ~WorkbookSender() = default;
    // Whether the workbook is open in the spreadsheet program.
    virtual bool ProbeWorkbook(const QString& workbook) = 0;
    // Pokes the text to the item of the workbook over a cold link; 0 or an error number.
    virtual int PokeSequence(const QString& workbook, const QString& item,
                             const QString& text) = 0;
};

// "Ms": the day's closing prices to a Metastock-layout text file named after the market day,
// and the same values as a table to an open workbook.
class ClosingExport {
public:
    static const QString workbook;
    static const QString tableItem;

    ClosingExport(const quotes::QuoteGridModel& store, platform::Messenger& messenger,
                  platform::Clock& clock, platform::WorkFolder& folder);

    // Where the table goes; without one no workbook is found.
    void setSender(WorkbookSender* s) { sender = s; }

    std::optional<QDate> priceDate;

    void RunClosingExport();
    void SpreadsheetValues();

private:
    bool findPriceDate();
    QStringList gridLines() const;

    const quotes::QuoteGridModel& store;
    platform::Messenger& messenger;
    platform::Clock& clock;
    platform::WorkFolder& folder;
    WorkbookSender* sender = nullptr;
};

} // namespace storage
