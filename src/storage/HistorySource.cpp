#include "HistorySource.h"

#include "StorageTexts.h"

namespace storage {

const QString HistorySource::companionFile = QStringLiteral("zuzar4az.dax");
const QString HistorySource::companionFundsFile = QStringLiteral("fondo4j.dax");

HistorySource::HistorySource(QString& inUse, const quotes::QuoteFiles& f, platform::ControlSet& c,
                             platform::Messenger& m, platform::WorkFolder& w)
    : historyInUse(inUse), files(f), controls(c), messenger(m), folder(w)
{
}

void HistorySource::SwitchHistorySource()
{
    if (controls.Label7.caption() == files.baseName) {
        if (!folder.exists(companionFile)) {
            messenger.showMessage(texts::companionMissing);
            return;
        }
        controls.Label7.setCaption(texts::companionCaption);
        historyInUse = companionFile;
    } else {
        controls.Label7.setCaption(files.baseName);
        historyInUse = files.historyFile();
    }
    if (redrawMainChart) redrawMainChart();
}

} // namespace storage
