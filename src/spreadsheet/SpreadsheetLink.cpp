/*
 * Drives the list and whole-grid feeds to the spreadsheet over DDE. A button press moves the feed
 * state on and probes the workbook; only a workbook that answers gets its feed flag set. The
 * builders then produce a text block, and Text6 opens a cold conversation, pokes the block and
 * closes again. Probing uses slot 0 of the decoder link instead, so it leaves Text6 alone. The
 * flags in state.modes, the bold button and Label6 together show which feed is on and are changed
 * together.
 */
#include "SpreadsheetLink.h"

#include "SheetBlocks.h"
#include "SheetTexts.h"

#include <platform/Events.h>
#include <platform/TextForms.h>
#include <storage/ClosingExport.h>

namespace spreadsheet {

SpreadsheetLink::SpreadsheetLink(platform::DdeTransport* transport, ddelink::DecoderLink& l,
                                 quotes::CaptureState& s, const quotes::QuoteFiles& f,
                                 const quotes::QuoteGridModel& st, const quotes::PortfolioTable& p,
                                 platform::ControlSet& c, platform::Messenger& m,
                                 platform::Clock& clk, platform::WorkFolder& w)
    : link(l), state(s), files(f), store(st), portfolio(p), controls(c), messenger(m), clock(clk),
      folder(w), Text6(transport)
{
    // The default captures this, so the object must stay at its address while it is in use. The
    // file name is worked out at each call, not fixed here.
    currentPortfolioFile = [this] { return files.portfolioFile(1); };
}

QStringList SpreadsheetLink::feedWorkbooks(const QString& baseName)
{
    // For base name "abc" this gives abc0.xls, abc.xls, abca.xls and abcs.xls besides the two
    // fixed names. The suffixes must match listWorkbook() and the workbook names in ChartTransfer.
    return {baseName + QStringLiteral("0.xls"), wholeGridWorkbook,
            baseName + QStringLiteral(".xls"),  baseName + QStringLiteral("a.xls"),
            baseName + QStringLiteral("s.xls"), storage::ClosingExport::workbook};
}

void SpreadsheetLink::CycleSpreadsheetLink()
{
    using namespace texts;
    using Feed = quotes::ProgramState::SheetFeed;
    const Feed feed = state.modes.sheetFeed();
    if (feed == Feed::Off) {
        // The state moves on before anything is checked, so after a missing file or workbook the
        // next press goes on to the whole grid instead of trying the list again.
        state.modes.setSheetFeed(Feed::List);
        if (state.modes.listFeedOn()) return;
        const QString portfolioFile = currentPortfolioFile();
        if (!folder.exists(portfolioFile)) {
            messenger.informUser(notFound + portfolioFile + portfolioMissingAfter);
            return;
        }
        const QString workbook = listWorkbook();
        if (ProbeWorkbook(workbook)) {
            state.modes.setWholeGridFeedOn(false);
            controls.Label6.setCaption(workbook);
            controls.Label6.show();
            controls.Command2.setBold(true);
            state.modes.setListFeedOn(true);
            // A workbook opened afresh must get the list, changed or not.
            lastListSheet.clear();
            messenger.showMessage(listLinkOnBefore + workbook + listLinkOnAfter);
        } else {
            messenger.showMessage(notFound + workbook);
        }
    } else if (feed == Feed::List) {
        state.modes.setSheetFeed(Feed::WholeGrid);
        if (state.modes.wholeGridFeedOn()) return;
        if (ProbeWorkbook(wholeGridWorkbook)) {
            state.modes.setWholeGridFeedOn(true);
            controls.Command2.setBold(true);
            // The list flag is cleared only after the whole-grid workbook has answered; a failed
            // probe leaves it as it was.
            state.modes.setListFeedOn(false);
            controls.Label6.setCaption(wholeGridWorkbook);
            controls.Label6.show();
            messenger.showMessage(wholeGridOnMessage);
        } else {
            messenger.showMessage(notFound + wholeGridWorkbook);
        }
    } else {
        state.modes.setSheetFeed(Feed::Off);
        state.modes.setWholeGridFeedOn(false);
        state.modes.setListFeedOn(false);
        messenger.showMessage(ddeOff);
        controls.Command2.setBold(false);
        controls.Label6.hide();
    }
}

void SpreadsheetLink::ProbeSpreadsheetFile()
{
    platform::DdeConversation& probe = link.slot(0);
    probe.setLinkKind(platform::LinkKind::None);
    // Failure is assumed first, and only a conversation that really opens clears it. The link is
    // closed before the topic changes and again afterwards, so slot 0 is left without a
    // conversation.
    probeFailed = true;
    probe.setTopic(service + u'|' + spreadsheetTarget);
    if (probe.setLinkKind(platform::LinkKind::Cold)) probeFailed = false;
    probe.setLinkKind(platform::LinkKind::None);
}

bool SpreadsheetLink::ProbeWorkbook(const QString& workbook)
{
    // The target must be set first, because ProbeSpreadsheetFile takes its topic from it and
    // reports through probeFailed.
    spreadsheetTarget = workbook;
    ProbeSpreadsheetFile();
    return !probeFailed;
}

void SpreadsheetLink::BuildListSheet()
{
    if (!state.modes.listFeedOn() || state.closingLayout) return;
    controls.Label6.setCaption(listWorkbook());
    const QString text = ListSheetText(state.pageDate, clock.date(), store.heading(), portfolio);
    // An unchanged list is not sent again. CycleSpreadsheetLink empties lastListSheet to force the
    // next send.
    if (text == lastListSheet) return;
    // Stored before the send because PokeListSheet takes its text from here.
    lastListSheet = text;
    PokeListSheet();
}

void SpreadsheetLink::PokeListSheet()
{
    const QString workbook = listWorkbook();
    Text6.setText(QString());
    Text6.setLinkKind(platform::LinkKind::None);
    Text6.setTopic(service + u'|' + workbook);
    Text6.setItem(listItem);
    if (!Text6.setLinkKind(platform::LinkKind::Cold)) {
        Text6.setLinkKind(platform::LinkKind::None);
        controls.Label6.hide();
        messenger.showMessage(texts::linkError + workbook);
        // Clearing the flag makes BuildListSheet return at once, so the error is not repeated at
        // each update until the feed is switched on again.
        state.modes.setListFeedOn(false);
        controls.Command2.setBold(false);
        return;
    }
    Text6.setText(lastListSheet);
    Text6.poke(lastListSheet);
    // Pending events get a chance to run before the conversation is closed.
    platform::yieldEvents();
    Text6.setLinkKind(platform::LinkKind::None);
}

// Does what the last step of CycleSpreadsheetLink does but shows no message, so the caller can
// give its own reason.
void SpreadsheetLink::switchOff()
{
    state.modes.setSheetFeed(quotes::ProgramState::SheetFeed::Off);
    state.modes.setWholeGridFeedOn(false);
    state.modes.setListFeedOn(false);
    controls.Command2.setBold(false);
    controls.Label6.hide();
}

void SpreadsheetLink::PokeWholeGrid()
{
    using namespace texts;
    if (state.closingLayout) {
        messenger.showMessage(waitOpening);
        return;
    }
    // Probes before every send, since the workbook may have been closed after the feed was
    // switched on. A failure here switches both feeds off, while a failed poke below only reports
    // its number and leaves them on.
    if (!ProbeWorkbook(wholeGridWorkbook)) {
        switchOff();
        messenger.showMessage(notFound + wholeGridWorkbook);
        return;
    }
    messenger.showMessageStay(wholeGridRunning);
    const QString text = WholeGridText(state.modes.windowTitle(), store);
    const int error = PokeSequence(wholeGridWorkbook, wholeGridItem, text);
    platform::yieldEvents();
    if (error != 0) {
        messenger.showMessage(wholeGridError + platform::numberText(error));
        return;
    }
    // The size counts characters, TABs and line ends included.
    messenger.showMessage(excelSaved + platform::numberText(static_cast<qint64>(text.size())));
}

int SpreadsheetLink::PokeSequence(const QString& workbook, const QString& item, const QString& text)
{
    Text6.setText(QString());
    Text6.setLinkKind(platform::LinkKind::None);
    Text6.setTopic(service + u'|' + workbook);
    Text6.setItem(item);
    // Without a conversation nothing is poked, and the caller gets 282.
    if (!Text6.setLinkKind(platform::LinkKind::Cold)) return noConversation;
    Text6.setText(text);
    // The result is kept until the conversation is closed, so a refused poke closes it too before
    // 285 is returned.
    const bool poked = Text6.poke(text);
    platform::yieldEvents();
    Text6.setLinkKind(platform::LinkKind::None);
    return poked ? 0 : pokeRefused;
}

void SpreadsheetLink::CloseSpreadsheetLink()
{
    Text6.setLinkKind(platform::LinkKind::None);
}

} // namespace spreadsheet
