#pragma once

#include "SecurityList.h"

#include <platform/ControlSet.h>
#include <platform/Messenger.h>
#include <platform/WorkFolder.h>
#include <quotes/CaptureState.h>
#include <quotes/CaptureTargets.h>

#include <QObject>

namespace storage {

// Deleting one wrong record, selected in the text window Text3, from the day's quote file or
// from the history file; and adding a page row to the foreign securities list.
class RecordDeletion : public QObject {
    Q_OBJECT
public:
    // Views of Text3 the selection is read in.
    static constexpr int samplesView = 2;
    static constexpr int historyView = 5;
    static constexpr int pageView = 6;
    static constexpr int historyLineLength = 19;
    static constexpr int pageRowLength = 40;

    // `historyInUse` is the history file the charts and the history listing read.
    RecordDeletion(const quotes::CaptureState& state, const quotes::QuoteFiles& files,
                   const QString& historyInUse, const quotes::ChartSlotTable& chartSlots,
                   platform::ControlSet& controls, platform::Messenger& messenger,
                   platform::WorkFolder& folder, SecurityList& securities);

    // The mouse button released over Text3: acts on the selection the user left there.
    // `view` is the view Text3 shows, `pageSlot` the page slot of the page view.
    void SelectionAction(int view, int pageSlot);
    // Removes the record (every equal line; within the block of `dateText` when it is given)
    // after asking.
    void DeleteRecord(const QString& fileName, const QString& record, const QString& dateText);

Q_SIGNALS:
    // A record left the history file: the main chart is drawn again.
    void historyRecordDeleted();
    // A record left a quote file: the chart windows are drawn again.
    void quoteRecordDeleted();

private:
    const quotes::CaptureState& state;
    const quotes::QuoteFiles& files;
    const QString& historyInUse;
    const quotes::ChartSlotTable& chartSlots;
    platform::ControlSet& controls;
    platform::Messenger& messenger;
    platform::WorkFolder& folder;
    SecurityList& securities;
};

} // namespace storage
