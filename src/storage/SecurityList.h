#pragma once

#include <platform/ControlSet.h>
#include <platform/Messenger.h>
#include <platform/WorkFolder.h>

#include <QString>
#include <QStringList>

namespace storage {

// The foreign securities and funds the user keeps, the file "kevro.tlx" that holds them
// between runs, and List3 that shows them (its caption, one entry a line).
class SecurityList {
public:
    static const QString fileName;
    static constexpr int entryLength = 17;

    SecurityList(platform::ControlSet& controls, platform::Messenger& messenger,
                 platform::WorkFolder& folder);

    const QStringList& entries() const { return list; }

    // At load: every line of the file into List3, when there is a file.
    void LoadSecurityList();
    // A click on entry `row` (0-based) of List3.
    void RemoveListedSecurity(int row);
    // Adds an entry after asking; says so when it is listed already.
    void OfferEntry(const QString& entry);
    // Writes List3 to the file; says so when it cannot.
    bool SaveSecurityList();

    // Two blanks and the selected page text without its outer blanks, cut to 17 characters.
    static QString MakeEntry(const QString& selection);

private:
    platform::ControlSet& controls;
    platform::Messenger& messenger;
    platform::WorkFolder& folder;
    QStringList list;

    // The new list, shown in List3.
    void setEntries(const QStringList& entries);
};

} // namespace storage
