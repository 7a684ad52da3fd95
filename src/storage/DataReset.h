#pragma once

#include <platform/Clock.h>
#include <platform/ControlSet.h>
#include <platform/Messenger.h>
#include <platform/WorkFolder.h>
#include <quotes/CaptureState.h>
#include <quotes/QuoteGridModel.h>

#include <QObject>

namespace storage {

// "kill": emptying the day's data files before a new day, and the start-up warning that
// yesterday's data are still there.
class DataReset : public QObject {
    Q_OBJECT
public:
    DataReset(quotes::QuoteGridModel& store, quotes::CaptureState& state,
              const quotes::QuoteFiles& files, platform::ControlSet& controls,
              platform::Messenger& messenger, platform::Clock& clock, platform::WorkFolder& folder);

    void EmptyDataFiles();
    void StartOfDayWarning();

Q_SIGNALS:
    // The day's quote files were emptied: the chart transfer starts its rows again, and
    // stops if it runs.
    void dayFilesEmptied();

private:
    // Empties one file, saying so when it cannot.
    void emptyFile(const QString& name);

    quotes::QuoteGridModel& store;
    quotes::CaptureState& state;
    const quotes::QuoteFiles& files;
    platform::ControlSet& controls;
    platform::Messenger& messenger;
    platform::Clock& clock;
    platform::WorkFolder& folder;
};

} // namespace storage
