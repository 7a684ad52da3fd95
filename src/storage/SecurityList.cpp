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

QStringList SecurityList::entries() const
{
    // The window shows the caption's non-empty lines, and a click names one of those.
    return controls.List3.caption().split(quotes::lineBreak, Qt::SkipEmptyParts);
}

void SecurityList::setEntries(const QStringList& list)
{
    controls.List3.setCaption(platform::WorkFolder::joinLines(list));
}

void SecurityList::LoadSecurityList()
{
    if (const auto lines = folder.readLines(fileName)) {
        QStringList list = entries();
        for (const QString& l : *lines)
            if (!l.isEmpty()) list.append(l);
        setEntries(list);
    }
}

QString SecurityList::MakeEntry(const QString& selection)
{
    return (QStringLiteral("  ") + quotes::trimBlanks(selection)).left(entryLength);
}

void SecurityList::OfferEntry(const QString& entry)
{
    QStringList list = entries();
    if (list.contains(entry)) {
        messenger.showMessage(entry + texts::alreadyListed);
        return;
    }
    if (messenger.askYesNo(texts::addBefore + entry + texts::addAfter) != platform::Dialogs::Yes)
        return;
    list.append(entry);
    setEntries(list);
    SaveSecurityList();
}

void SecurityList::RemoveListedSecurity(int row)
{
    QStringList list = entries();
    if (row < 0 || row >= list.size()) return;
    if (messenger.askYesNo(texts::removeBefore + list.at(row) + texts::questionEnd) !=
        platform::Dialogs::Yes)
        return;
    list.removeAt(row);
    setEntries(list);
    SaveSecurityList();
}

bool SecurityList::SaveSecurityList()
{
    if (folder.rewrite(fileName, platform::WorkFolder::joinLines(entries()))) return true;
    messenger.informUser(texts::listNotSaved + folder.lastError());
    return false;
}

} // namespace storage
