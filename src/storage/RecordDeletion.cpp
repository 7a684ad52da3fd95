/*
 * Acts on the text selected in Text3: a quote record or a history line is deleted from its file,
 * and a page row is offered to the security list. SelectionAction tells the cases apart by the
 * view and the selection's exact length, builds the record as the file holds it and asks.
 * DeleteRecord then reads the file, filters its lines, asks again and rewrites it. The date handed
 * over decides the kind of file: an empty one means quote records, any other limits the deletion
 * to that day's history block.
 */
#include "RecordDeletion.h"

#include "HistoryText.h"
#include "StorageTexts.h"

#include <platform/Dialogs.h>
#include <quotes/QuoteText.h>

namespace storage {

namespace {
// Positions count from 1. A dd/mm/yyyy date at 2 to 11 has its first slash at 4, which is what
// listingSlash tests for.
constexpr quotes::Field listingDate{2, 11};
constexpr quotes::Field listingPrice{13, 19};
constexpr int listingSlash = 4;
} // namespace

RecordDeletion::RecordDeletion(const quotes::CaptureState& s, const quotes::QuoteFiles& f,
                               const QString& inUse, const quotes::ChartSlotTable& c,
                               platform::ControlSet& ctl, platform::Messenger& m,
                               platform::WorkFolder& w, SecurityList& list)
    : state(s), files(f), historyInUse(inUse), chartSlots(c), controls(ctl), messenger(m),
      folder(w), securities(list)
{
}

void RecordDeletion::SelectionAction(int view, int pageSlot)
{
    const QString selection = controls.Text3.selectedText();
    // Only a record selected without its line end, and never under a running capture.
    if (state.linkActive || selection.contains(u'\r') || selection.contains(u'\n')) return;
    const QString ask = texts::selectedRecord;
    const QString twoBreaks = quotes::lineBreak + quotes::lineBreak;

    if (view == samplesView && selection.size() == quotes::tick::length) {
        const QString file = files.tickFile();
        if (messenger.askYesNo(ask + folder.onDisk(file) + twoBreaks + selection + twoBreaks +
                               texts::deleteIt) == platform::Dialogs::Yes)
            DeleteRecord(file, selection, QString());
        return;
    }
    // indexOf counts from 0, so 1 is added to compare with a position; a selection without a slash
    // gives 0 and does not match.
    if (view == historyView && selection.size() == historyLineLength &&
        selection.indexOf(u'/') + 1 == listingSlash) {
        const QString date = quotes::cut(selection, listingDate);
        const QString file = historyInUse;
        // A companion program's history is only read here, never written.
        if (file != files.historyFile()) {
            messenger.showMessage(texts::fileBefore + folder.onDisk(file) + texts::readOnlyAfter);
            return;
        }
        // The selected line shows date and price but no name, so the record is put together anew:
        // the main chart's security key padded to the name's width, then the seven price
        // characters at 13 to 19.
        const QString record = quotes::padRight(chartSlots[quotes::mainChartSlot].securityKey,
                                                quotes::tick::name.width()) +
                               quotes::cut(selection, listingPrice);
        if (messenger.askYesNo(ask + folder.onDisk(file) + twoBreaks + record + texts::selectedOn +
                               date + twoBreaks + texts::deleteIt) == platform::Dialogs::Yes)
            DeleteRecord(file, record, date);
        return;
    }
    if (view == pageView && selection.size() == pageRowLength) {
        const int slot = pageSlot;
        // The foreign exchanges and the funds are on the pages after the index pages.
        if (slot > 14 && slot != 18) {
            controls.List3.show();
            securities.OfferEntry(SecurityList::MakeEntry(selection));
        }
        // Slots up to 14, and slot 18, offer nothing, and List3 stays as it was because this
        // return comes before the hide below.
        return;
    }
    // Reached when the selection fits none of the cases, for example after a click that selects
    // nothing, so an earlier offer disappears.
    controls.List3.hide();
}

void RecordDeletion::DeleteRecord(const QString& fileName, const QString& record,
                                  const QString& dateText)
{
    if (!folder.exists(fileName)) {
        messenger.showMessage(texts::fileBefore + fileName + texts::fileMissingAfter);
        return;
    }
    const auto lines = folder.readLines(fileName);
    if (!lines) {
        messenger.informUser(texts::recordNotDeleted + folder.lastError());
        return;
    }
    const bool inHistory = !dateText.isEmpty();
    const Removal removal =
        inHistory ? RemoveHistoryRecord(*lines, record, dateText) : RemoveRecord(*lines, record);
    // Lines must equal the record exactly, so one differing blank means not found. The file has
    // not been touched up to here.
    if (removal.removed == 0) {
        messenger.informUser(texts::recordNotFound);
        return;
    }
    const QString found = inHistory ? record + texts::foundOn + dateText : record;
    // The selection is noted before the question, because the window's text may change while the
    // question is open; the comparison after the rewrite relies on these values.
    const int start = controls.Text3.selectionStart();
    const int length = controls.Text3.selectionLength();
    const QString selected = controls.Text3.selectedText();
    if (messenger.askYesNo(texts::reallyDelete + found + texts::questionEnd) !=
        platform::Dialogs::Yes)
        return;
    // The file is written anew beside the old one and put in its place in one step.
    if (!folder.rewrite(fileName, platform::WorkFolder::joinLines(removal.kept))) {
        messenger.informUser(texts::recordNotDeleted + folder.lastError());
        return;
    }
    messenger.showMessage(texts::recordDeleted);
    // The text window loses the record, unless it was filled anew in the meantime.
    const QString text = controls.Text3.text();
    // The text is cut only if the same characters still stand at the same place. The selection
    // holds no line end, so the window keeps an empty line there, while the file loses the whole
    // line.
    if (length > 0 && text.mid(start, length) == selected) {
        QString shortened = text;
        shortened.remove(start, length);
        controls.Text3.setText(shortened);
    }
    // Signals go out only after a successful rewrite, so receivers that read the file again find
    // it without the record.
    if (inHistory)
        Q_EMIT historyRecordDeleted();
    else
        Q_EMIT quoteRecordDeleted();
}

} // namespace storage
