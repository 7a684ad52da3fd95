/*
 * Keeps a list of text entries in step in three places: the string list in memory, the caption of
 * List3 and a file in the work folder. A new list goes through setEntries, which replaces the
 * first two; adding and removing ask the user first and then write the file.
 */
#include "SecurityList.h"

#include "StorageTexts.h"

#include <platform/Dialogs.h>
#include <quotes/CaptureState.h>
#include <quotes/QuoteText.h>

namespace storage {

const QString SecurityList::fileName = QStringLiteral("kevro.tlx");

SecurityList::SecurityList(platform::ControlSet& c, platform::Messenger& m, platform::WorkFolder& w)
    : controls(c), messenger(m), folder(w)
{
}

void SecurityList::setEntries(const QStringList& entries)
{
    // The window shows one line for each entry, and a click names one of those: an empty
    // entry would be an empty line the window leaves out.
    list = entries;
    list.removeAll(QString());
    controls.List3.setCaption(platform::WorkFolder::joinLines(list));
}

void SecurityList::LoadSecurityList()
{
    // The lines go behind the entries already in memory, so a second load would list them twice.
    if (const auto lines = folder.readLines(fileName)) {
        QStringList more = list;
        for (const QString& l : *lines)
            if (!l.isEmpty()) more.append(l);
        setEntries(more);
    }
}

QString SecurityList::MakeEntry(const QString& selection)
{
    // The two blanks count towards entryLength: at most 15 characters of the selection remain.
    return (QStringLiteral("  ") + quotes::trimBlanks(selection)).left(entryLength);
}

void SecurityList::OfferEntry(const QString& entry)
{
    if (list.contains(entry)) {
        messenger.showMessage(entry + texts::alreadyListed);
        return;
    }
    if (messenger.askYesNo(texts::addBefore + entry + texts::addAfter) != platform::Dialogs::Yes)
        return;
    setEntries(list + QStringList{entry});
    SaveSecurityList();
}

void SecurityList::RemoveListedSecurity(int row)
{
    if (row < 0 || row >= list.size()) return;
    if (messenger.askYesNo(texts::removeBefore + list.at(row) + texts::questionEnd) !=
        platform::Dialogs::Yes)
        return;
    QStringList fewer = list;
    fewer.removeAt(row);
    setEntries(fewer);
    SaveSecurityList();
}

bool SecurityList::SaveSecurityList()
{
    // When the write fails, the new list stays in memory and in List3.
    if (folder.rewrite(fileName, platform::WorkFolder::joinLines(list))) return true;
    messenger.informUser(texts::listNotSaved + folder.lastError());
    return false;
}

} // namespace storage
