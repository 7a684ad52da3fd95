/*
 * Empties the day's data files on request and warns when the day's quote file was not changed
 * today. EmptyDataFiles asks two independent questions, so the pre-opening file can be emptied
 * even after a no to the first. Each part goes through emptyFile for the disk and then clears the
 * matching buffers in the shared capture state, so that files and memory start the new day
 * together.
 */
#include "DataReset.h"

#include "StorageTexts.h"

#include <platform/Dialogs.h>
#include <platform/Events.h>
#include <platform/TextForms.h>

namespace storage {

DataReset::DataReset(quotes::QuoteGridModel& s, quotes::CaptureState& st, const quotes::QuoteFiles& f,
                     platform::ControlSet& c, platform::Messenger& m, platform::Clock& k,
                     platform::WorkFolder& w)
    : store(s), state(st), files(f), controls(c), messenger(m), clock(k), folder(w)
{
}

void DataReset::emptyFile(const QString& name)
{
    if (!folder.truncate(name))
        messenger.informUser(texts::notEmptied + folder.onDisk(name) + QStringLiteral(": ") +
                             folder.lastError());
}

void DataReset::EmptyDataFiles()
{
    if (messenger.askYesNo(texts::emptyQuestion1 + quotes::lineBreak + texts::emptyQuestion2) ==
        platform::Dialogs::Yes) {
        emptyFile(files.gridListFile());
        platform::yieldEvents();
        emptyFile(files.tickFile());
        platform::yieldEvents();
        messenger.showMessage(texts::filesEmptied);
        state.tickBuffer.clear();
        state.previousTickBuffer.clear();
        state.lastTickRecords.clear();
        // This loop begins at row 0, unlike the loops of the exports, which begin at row 1.
        for (int row = 0; row < store.gridRowCount(); ++row)
            store.setLine(row, QString());
        controls.Label1.setCaption(QStringLiteral("0"));
        state.dataFileLength = 0;
        // Sent last, so that a directly connected receiver already finds the buffers, the grid and
        // the recorded length reset.
        Q_EMIT dayFilesEmptied();
    }
    if (messenger.askYesNo(texts::emptyPreOpeningQuestion + quotes::lineBreak +
                           texts::emptyQuestion2) == platform::Dialogs::Yes) {
        emptyFile(files.preOpeningTickFile());
        state.preOpeningBuffer.clear();
        state.previousPreOpeningBuffer.clear();
    }
}

void DataReset::StartOfDayWarning()
{
    // The day's quote file, in either mode: in pre-opening mode the start-up measured the
    // pre-opening file, and a day's file that is not there warns as well.
    const auto changed = folder.lastModified(files.tickFile());
    // Only the calendar day counts: a file last changed at 23:59 brings the warning two minutes
    // later, while one changed at 00:01 today does not.
    if (changed &&
        platform::dateSlashText(changed->date()) == platform::dateSlashText(clock.date()))
        return;
    // The warning ends with three workbook names made from the base name: for "abc" they are
    // abc.xls, abca.xls and abcs.xls.
    const QString& b = files.baseName;
    messenger.informUser(texts::oldDataWarning1 + quotes::lineBreak + texts::oldDataWarning2 +
                         quotes::lineBreak + texts::oldDataWarning3 + quotes::lineBreak +
                         texts::oldDataWarning4 + b + QStringLiteral(".xls, ") + b +
                         QStringLiteral("a.xls, ") + b + QStringLiteral("s.xls)"));
}

} // namespace storage
