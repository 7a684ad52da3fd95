/*
 * Toggles the history file named in the shared program state between the program's own file and a
 * fixed companion file, then signals the change.
 */
#include "HistorySource.h"

#include "StorageTexts.h"

namespace storage {

const QString HistorySource::companionFile = QStringLiteral("zuzar4az.dax");
const QString HistorySource::companionFundsFile = QStringLiteral("fondo4j.dax");

HistorySource::HistorySource(quotes::ProgramState& s, const quotes::QuoteFiles& f,
                             platform::Messenger& m, platform::WorkFolder& w)
    : modes(s), files(f), messenger(m), folder(w)
{
}

void HistorySource::SwitchHistorySource()
{
    if (modes.historyFile() != companionFile) {
        // When the companion file is missing, the state stays as it was and no signal is sent.
        if (!folder.exists(companionFile)) {
            messenger.showMessage(texts::companionMissing);
            return;
        }
        modes.setHistoryFile(companionFile);
    } else {
        modes.setHistoryFile(files.historyFile());
    }
    Q_EMIT sourceSwitched();
}

} // namespace storage
