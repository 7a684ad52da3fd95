#pragma once

#include <platform/Clock.h>
#include <platform/Messenger.h>
#include <platform/WorkFolder.h>
#include <quotes/QuoteStore.h>

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace storage {

// "Ms": the day's closing prices to a Metastock-layout text file named after the market day,
// and the same values as a table to an open workbook.
class ClosingExport {
public:
    static const QString workbook;
    static const QString tableItem;

    ClosingExport(const quotes::QuoteStore& store, platform::Messenger& messenger,
                  platform::Clock& clock, platform::WorkFolder& folder);

    // The spreadsheet link is built above this layer.
    struct Hooks {
        // Whether the workbook is open in the spreadsheet program.
        std::function<bool(const QString& workbook)> probeSpreadsheetFile;
        // Pokes the text to the item of the workbook over a cold link; 0 or an error number.
        std::function<int(const QString& workbook, const QString& item, const QString& text)>
            pokeTable;
    };
    void setHooks(Hooks h) { hooks = std::move(h); }

    std::optional<QDate> priceDate;

    void RunClosingExport();
    void SpreadsheetValues();

private:
    bool findPriceDate();
    QStringList gridLines() const;

    const quotes::QuoteStore& store;
    platform::Messenger& messenger;
    platform::Clock& clock;
    platform::WorkFolder& folder;
    Hooks hooks;
};

} // namespace storage
