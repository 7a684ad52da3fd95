#pragma once

#include <platform/Clock.h>
#include <platform/ControlSet.h>
#include <platform/Messenger.h>
#include <platform/WorkFolder.h>
#include <quotes/CaptureState.h>
#include <quotes/QuoteStore.h>

#include <functional>

namespace storage {

// "kill": emptying the day's data files before a new day, and the start-up warning that
// yesterday's data are still there.
class DataReset {
public:
    DataReset(quotes::QuoteStore& store, quotes::CaptureState& state,
              const quotes::QuoteFiles& files, platform::ControlSet& controls,
              platform::Messenger& messenger, platform::Clock& clock, platform::WorkFolder& folder);

    // The spreadsheet chart transfer is built above this layer.
    struct Hooks {
        std::function<bool()> chartTransferOn;
        std::function<void()> chartTransferClick; // the Command10 click: turns it off
        std::function<void()> restartChartRows;   // the next chart row back to 1
    };
    void setHooks(Hooks h) { hooks = std::move(h); }

    void EmptyDataFiles();
    void StartOfDayWarning();

private:
    // Empties one file, saying so when it cannot.
    void emptyFile(const QString& name);

    quotes::QuoteStore& store;
    quotes::CaptureState& state;
    const quotes::QuoteFiles& files;
    platform::ControlSet& controls;
    platform::Messenger& messenger;
    platform::Clock& clock;
    platform::WorkFolder& folder;
    Hooks hooks;
};

} // namespace storage
