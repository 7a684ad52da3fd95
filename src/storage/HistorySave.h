#pragma once

#include <platform/Clock.h>
#include <platform/ControlSet.h>
#include <platform/Messenger.h>
#include <platform/WorkFolder.h>
#include <quotes/CaptureState.h>
#include <quotes/PageSlots.h>
#include <quotes/QuoteGridModel.h>

#include <QDate>
#include <QString>

#include <optional>

namespace storage {

// The daily save of closing and reference prices into the history file, and the conversion
// of an old history file at start-up.
class HistorySave {
public:
    HistorySave(const quotes::QuoteGridModel& store, const quotes::QuoteFiles& files,
                const quotes::PageSlots& pageSlots, const quotes::ProgramState& modes,
                platform::Messenger& messenger, platform::Clock& clock,
                platform::WorkFolder& folder);

    // The price date of the last FindPriceDate.
    std::optional<QDate> priceDate;
    QString priceDateKey;
    int savePass = 1;

    // The click on "S", also run by the closing sequence after the evening's close.
    void SaveHistoryCommand() { SaveDayHistory(); }
    void SaveDayHistory();
    // One pass: 1 closing prices, 2 reference prices.
    void SaveHistoryPass(int pass);
    // Sets priceDate from priceDateKey; says so and returns false when no day matches.
    bool FindPriceDate();
    // Date key of a pass, cut from the grid heading.
    QString headingDateKey(int pass) const;
    void UpgradeHistoryFile();

private:
    const quotes::QuoteGridModel& store;
    const quotes::QuoteFiles& files;
    const quotes::PageSlots& pageSlots;
    const quotes::ProgramState& modes;
    platform::Messenger& messenger;
    platform::Clock& clock;
    platform::WorkFolder& folder;
};

} // namespace storage
