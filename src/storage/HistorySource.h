#pragma once

#include <platform/Messenger.h>
#include <platform/WorkFolder.h>
#include <quotes/CaptureState.h>

#include <functional>

namespace storage {

// Label7: the historical chart reads the program's own history file or the companion
// program's one, which has the same format and is only ever read.
class HistorySource {
public:
    static const QString companionFile;
    // The companion's second file, offered by the spreadsheet history transfer.
    static const QString companionFundsFile;

    // The history file in use is the one of `modes`.
    HistorySource(quotes::ProgramState& modes, const quotes::QuoteFiles& files,
                  platform::Messenger& messenger, platform::WorkFolder& folder);

    // Redraws the main chart with its security, from the history now in use.
    std::function<void()> redrawMainChart;

    void SwitchHistorySource();

private:
    quotes::ProgramState& modes;
    const quotes::QuoteFiles& files;
    platform::Messenger& messenger;
    platform::WorkFolder& folder;
};

} // namespace storage
