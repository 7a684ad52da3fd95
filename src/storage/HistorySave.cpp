#include "HistorySave.h"

#include "HistoryText.h"
#include "StorageTexts.h"

#include <platform/Dialogs.h>
#include <platform/TextForms.h>

namespace storage {

HistorySave::HistorySave(const quotes::QuoteGridModel& s, const quotes::QuoteFiles& f,
                         const quotes::PageSlots& p, const quotes::ProgramState& c,
                         platform::Messenger& m, platform::Clock& k, platform::WorkFolder& w)
    : store(s), files(f), pageSlots(p), modes(c), messenger(m), clock(k), folder(w)
{
}

QString HistorySave::headingDateKey(int pass) const
{
    return quotes::cut(store.heading(), history::passFields(pass).dateKey);
}

bool HistorySave::FindPriceDate()
{
    priceDate = storage::FindPriceDate(priceDateKey, clock.date());
    if (!priceDate) messenger.showMessage(texts::noClosingData);
    return priceDate.has_value();
}

void HistorySave::SaveDayHistory()
{
    SaveHistoryPass(1);
    SaveHistoryPass(2);
}

void HistorySave::SaveHistoryPass(int pass)
{
    savePass = pass;
    priceDateKey = headingDateKey(pass);
    if (!FindPriceDate()) return;
    const QString dateText = platform::dateSlashText(*priceDate);
    const QString name = files.historyFile();

    // The file is kept as its bytes: it holds years of days and is only searched for the
    // date and written back in front of the new block.
    QByteArray old;
    if (folder.exists(name)) {
        messenger.showMessageStay(texts::pleaseWait);
        auto bytes = folder.readBytes(name);
        messenger.hideMessage();
        if (!bytes) {
            // Without the old text the day cannot be checked, nor the file written anew.
            messenger.informUser(texts::historyNotSaved + folder.lastError());
            return;
        }
        old = std::move(*bytes);
        if (old.contains(dateText.toLatin1())) {
            messenger.showMessage(texts::alreadyBefore + dateText + texts::alreadyAfter);
            return;
        }
    }

    if (!pageSlots.slotLinked(1) &&
        messenger.askYesNo(texts::notUpdatedQuestion) != platform::Dialogs::Yes)
        return;

    const int shown = modes.securityCount();
    QStringList lines;
    for (int row = 1; row <= shown && row < store.gridRowCount(); ++row)
        lines.append(store.line(row));
    const QStringList records = HistoryRecords(lines, pass);

    const QString question =
        texts::saveQuestion1 + dateText + texts::saveQuestion2 + quotes::lineBreak +
        texts::saveQuestion3 + platform::numberText(static_cast<qint64>(records.size())) +
        texts::saveQuestion4 + QString::number(shown) + texts::saveQuestion5 +
        quotes::lineBreak + quotes::lineBreak + texts::checkFirst;
    if (messenger.askYesNo(question) != platform::Dialogs::Yes) return;

    // The block is added by writing the file anew beside the old one and putting it in its
    // place in one step: a crash or a full disk leaves the file as it was, never half a block.
    QString block = HistoryBlock(*priceDate, records);
    if (!old.isEmpty() && !old.endsWith('\n') && !old.endsWith('\r'))
        block.prepend(quotes::lineBreak);
    if (!folder.rewrite(name, old, block)) {
        messenger.informUser(texts::historyNotSaved + folder.lastError());
        return;
    }
    messenger.showMessage(texts::historySaved);
}

void HistorySave::UpgradeHistoryFile()
{
    const QString name = files.historyFile();
    if (!folder.exists(name)) {
        messenger.showMessage(texts::historyMissing);
        return;
    }
    const auto head = folder.readFirstLines(name, 2);
    if (!head || !NeedsUpgrade(*head)) return;
    messenger.showMessage(texts::upgrading);
    const auto lines = folder.readLines(name);
    if (!lines) {
        messenger.informUser(texts::notUpgraded + folder.lastError());
        return;
    }
    if (!folder.rewrite(name, platform::WorkFolder::joinLines(UpgradedLines(*lines)))) {
        messenger.informUser(texts::notUpgraded + folder.lastError());
        return;
    }
    messenger.showMessage(texts::upgraded);
}

} // namespace storage
