#pragma once

#include <platform/Messenger.h>
#include <platform/WorkFolder.h>
#include <quotes/CaptureState.h>

#include <QObject>

namespace storage {

// Label7: the historical chart reads the program's own history file or the companion
// program's one, which has the same format and is only ever read.
class HistorySource : public QObject {
    Q_OBJECT
public:
    static const QString companionFile;
    // The companion's second file, offered by the spreadsheet history transfer.
    static const QString companionFundsFile;

    // The history file in use is the one of `modes`.
    HistorySource(quotes::ProgramState& modes, const quotes::QuoteFiles& files,
                  platform::Messenger& messenger, platform::WorkFolder& folder);

    void SwitchHistorySource();

Q_SIGNALS:
    // The history in use changed: the main chart is drawn again from it.
    void sourceSwitched();

private:
    quotes::ProgramState& modes;
    const quotes::QuoteFiles& files;
    platform::Messenger& messenger;
    platform::WorkFolder& folder;
};

} // namespace storage
