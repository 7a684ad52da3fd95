/*
 * Runs the DDE link to the teletext decoder. Starting probes the decoder on slot 0, puts questions
 * to the user, opens a hot conversation for each page, runs a first capture cycle and sets the
 * timer. Stopping ends the capture but leaves the page conversations open, so a later start can
 * reuse them and ExportGate can see that a link was made. Outcomes travel through the shared
 * CaptureState: linkOpenResult is 0 for no trouble, 1 for give up and 2 for pages failed or empty.
 * linkActive decides whether the opening code may still ask or only inform.
 */
#include "DecoderLink.h"

#include "LinkTexts.h"

#include <platform/Dialogs.h>
#include <platform/Events.h>
#include <platform/TextForms.h>
#include <quotes/QuoteLine.h>

namespace ddelink {

DecoderLink::DecoderLink(platform::DdeTransport* transport, quotes::CaptureState& s,
                         const quotes::QuoteFiles& f, platform::ControlSet& c,
                         platform::Messenger& m, platform::Clock& clk, platform::WorkFolder& w,
                         QObject* parent)
    : QObject(parent), state(s), files(f), controls(c), messenger(m), clock(clk), folder(w)
{
    for (auto& p : slots)
        p = new platform::DdeConversation(transport, this);
    Timer1 = clock.createTimer(this);
}

DecoderLink::~DecoderLink() = default;

namespace {

const QString probeTopic = QStringLiteral("vtplus|system");
const QString pageService = QStringLiteral("vtplus|");
const QString firstSubpageItem = QStringLiteral("1,1");
const QString subpageMarker = QStringLiteral(" 1/");

// Covers the pages of slots 7 to 14 and of slot 16. On these, openPage takes a subpage count of 1
// as a reason to request another opening.
bool isMultiSubpagePage(int page)
{
    return (page >= 303 && page <= 310) || page == 315;
}

} // namespace

void DecoderLink::StartStopLink()
{
    if (!state.modes.linkRunning())
        start();
    else
        stop();
}

// Every early return comes before setLinkRunning(true), so a refusal leaves the link stopped and
// the next click on the switch starts over.
void DecoderLink::start()
{
    using namespace texts;
    platform::yieldEvents();
    ProbeDecoder();
    if (state.linkOpenResult == 1) return;

    if (state.modes.portfolioInsertMode()) {
        messenger.showMessage(insertModeOn);
        return;
    }
    if (!clock.isWeekday() && messenger.askYesNo(weekendQuestion) != platform::Dialogs::Yes) return;

    const QString hhmm = platform::hourMinuteText(clock.time());
    // A text comparison follows the time only while clockText is zero-padded as HH:MM:SS. At
    // exactly 17:40:00 nothing is asked; at 17:40:01 it is.
    if (clock.clockText() > QStringLiteral("17:40:00") &&
        messenger.askYesNo(lateQuestionBefore + hhmm + lateQuestionAfter + quotes::lineBreak +
                           lateQuestionHint) != platform::Dialogs::Yes)
        return;

    // A quote file that does not exist yet holds nothing of an earlier day: no question.
    const std::optional<QDateTime> modified = folder.lastModified(files.tickFile());
    if (modified &&
        platform::dateSlashText(modified->date()) != platform::dateSlashText(clock.date()) &&
        messenger.askYesNo(oldDataQuestion1 + quotes::lineBreak + oldDataQuestion2) !=
            platform::Dialogs::Yes)
        return;

    // A page slot whose conversation was lost (the decoder restarted, or froze during a
    // reopening) is reopened too, not only a link that was never opened.
    if (!allPagesLinked()) OpenPageLinks();
    // When the opening was skipped, linkOpenResult is still the 0 that ProbeDecoder left, so
    // neither branch is taken.
    if (state.linkOpenResult == 1) {
        CloseAllPageLinks();
        return;
    }
    if (state.linkOpenResult == 2 &&
        messenger.askYesNo(missingPagesHead + quotes::lineBreak + state.missingPages +
                           missingPagesQuestion + quotes::lineBreak + missingPagesHint) !=
            platform::Dialogs::Yes) {
        CloseAllPageLinks();
        return;
    }

    if (clock.clockText() < QStringLiteral("08:15:00") && clock.isWeekday()) {
        QString question = lateQuestionBefore + platform::hourMinuteText(clock.time()) +
                           autoStartAfter + quotes::lineBreak + autoStartHint;
        if (state.dataFileLength > 0)
            question += quotes::lineBreak + quotes::lineBreak + autoStartKillWarning;
        // Either answer starts the link now; Yes only adds the pending flag, which stop() or a
        // failed probe in OpenPageLinks clears.
        if (messenger.askYesNo(question) == platform::Dialogs::Yes) {
            state.autoStartPending = true;
            messenger.showMessage(autoStartOn);
        }
    }

    state.modes.setLinkRunning(true);

    // Gives slots that are still closed, such as those the user agreed to do without, another
    // pass.
    if (!allPagesLinked()) OpenPageLinks();

    state.nextCaptureDue = clock.secondsSinceMidnight() + startDelaySeconds;
    // Set only after the openings above, because OpenPageLinks asks about a wrong page date while
    // this is false and merely reports it once it is true.
    state.linkActive = true;

    Q_EMIT linkStarted();
    controls.Text7.hide();

    // The first cycle runs at once, before the timer gets its interval. With no runner set, the
    // call is skipped, since calling an empty std::function throws.
    if (runCycle) runCycle();
    Timer1->setInterval(timerInterval);
}

void DecoderLink::stop()
{
    state.modes.setLinkRunning(false);
    state.linkActive = false;
    state.autoStartPending = false;
    controls.Label4.hide();
    Q_EMIT linkStopped();
    Timer1->setInterval(0);
}

// Tests for the decoder by trying a cold link on slot 0, then closes it again. The page slots are
// not touched, so their conversations and texts survive the test.
void DecoderLink::ProbeDecoder()
{
    platform::DdeConversation& probe = slot(0);
    probe.setLinkKind(platform::LinkKind::None);
    state.linkOpenResult = 0;
    state.missingPages.clear();
    probe.setTopic(probeTopic);
    if (!probe.setLinkKind(platform::LinkKind::Cold)) {
        messenger.showMessage(texts::decoderMissing);
        state.linkOpenResult = 1;
    }
    probe.setLinkKind(platform::LinkKind::None);
}

void DecoderLink::OpenPageLinks()
{
    using namespace texts;
    platform::DdeConversation& probe = slot(0);
    probe.setLinkKind(platform::LinkKind::None);
    state.linkOpenResult = 0;
    state.missingPages.clear();
    probe.setTopic(probeTopic);
    const bool present = probe.setLinkKind(platform::LinkKind::Cold);
    // Cleared before the pages are opened, so that a request raised by openPage or by the failure
    // check below is kept.
    state.relinkRequested = false;
    if (!present) {
        messenger.showMessage(decoderMissing);
        if (state.autoStartPending) {
            state.autoStartPending = false;
            messenger.showMessage(autoStartOff);
        }
        probe.setLinkKind(platform::LinkKind::None);
        state.linkOpenResult = 1;
        return;
    }
    probe.setLinkKind(platform::LinkKind::None);

    pageNumbers.fill(0);
    for (int k = 1; k <= pageSlotCount; ++k)
        pageNumbers[static_cast<size_t>(k)] = defaultPage(k);

    bool anyFailed = false;
    for (int k = 1; k <= pageSlotCount; ++k) {
        const bool ok = openPage(k);
        anyFailed = anyFailed || !ok;
        const int page = pageNumbers[static_cast<size_t>(k)];
        // A failed slot may still hold its earlier text, so failure and empty text are tested
        // separately: both give 2, but only an empty slot is listed in missingPages.
        if (!ok) state.linkOpenResult = 2;
        if (slot(k).text().isEmpty()) {
            state.missingPages += QStringLiteral(" ") + QString::number(page) + quotes::lineBreak;
            state.linkOpenResult = 2;
        }
    }
    // While capturing, a reopening that failed (a decoder that froze or went away midway) is
    // tried again after the next cycle instead of leaving slots behind for the rest of the run.
    if (state.linkActive && anyFailed) state.relinkRequested = true;

    // Slot 1 holds page 334, whose date stands for the whole set.
    state.pageDate = quotes::cut(slot(1).text(), quotes::page::date);
    if (state.pageDate != platform::dayMonthText(clock.date())) {
        const QString text = quotes::charAt(state.pageDate, 3) == u'-'
                                 ? exchangeClosed
                                 : wrongChannelBefore + controls.Text2.text() + wrongChannelAfter;
        if (state.linkActive) {
            messenger.showMessage(text);
        } else if (messenger.askYesNo(text) != platform::Dialogs::Yes) {
            // Replaces a possible 2, so start() closes the pages without asking about missing
            // ones.
            state.linkOpenResult = 1;
            return;
        }
    }
}

// The slot is closed before its topic changes. With channel ABC, slot 1 gets the topic
// "vtplus|ABC334" and starts at item "1,1".
bool DecoderLink::openPage(int k)
{
    const int page = pageNumbers[static_cast<size_t>(k)];
    platform::DdeConversation& s = slot(k);
    const QString previousItem = s.item();
    bool ok = s.setLinkKind(platform::LinkKind::None);
    s.setTopic(pageService + channelName() + QString::number(page));
    // The call stands left of && so that it runs even after an earlier failure; the same holds for
    // setItem below.
    ok = s.setItem(firstSubpageItem) && ok;
    if (!s.setLinkKind(platform::LinkKind::Hot)) {
        // Not reopened: the slot keeps the item that goes with the text it still holds.
        s.setItem(previousItem);
        platform::yieldEvents();
        return false;
    }

    int count = 0;
    const qsizetype marker = s.text().indexOf(subpageMarker);
    // Reads one digit after the marker: " 1/4" gives 4 and moves the item to "1,4". Without a
    // marker or a digit above 0, the item stays "1,1". The size test keeps at() inside the text.
    if (ok && marker >= 0 && marker + subpageMarker.size() < s.text().size()) {
        const QChar c = s.text().at(marker + subpageMarker.size());
        if (c >= u'0' && c <= u'9') count = c.digitValue();
        if (count > 0) ok = s.setItem(QStringLiteral("1,") + QString::number(count)) && ok;
    }
    if (isMultiSubpagePage(page) && count == 1) state.relinkRequested = true;

    platform::yieldEvents();
    return ok;
}

bool DecoderLink::allPagesLinked() const
{
    for (int k = 1; k <= pageSlotCount; ++k)
        if (!slot(k).isLinked()) return false;
    return true;
}

// Needs linkActive. If the decoder does not answer, it returns with decoderLost still set, so the
// next call tries again without repeating the message.
void DecoderLink::KeepPagesLinked()
{
    using namespace texts;
    if (!state.linkActive) return;
    if (allPagesLinked()) {
        if (decoderLost) messenger.showMessage(decoderBack);
        decoderLost = false;
        return;
    }
    if (!decoderLost) messenger.showMessage(decoderLostText);
    decoderLost = true;

    // Quietly: the user was told once, and the capture goes on with the last pages.
    platform::DdeConversation& probe = slot(0);
    // ProbeDecoder is not used here because it would show its own message and reset linkOpenResult
    // and missingPages.
    probe.setLinkKind(platform::LinkKind::None);
    probe.setTopic(probeTopic);
    const bool present = probe.setLinkKind(platform::LinkKind::Cold);
    probe.setLinkKind(platform::LinkKind::None);
    if (!present) return;
    // A first entry of 0 means OpenPageLinks has not filled the table yet.
    if (pageNumbers[1] == 0)
        for (int k = 1; k <= pageSlotCount; ++k)
            pageNumbers[static_cast<size_t>(k)] = defaultPage(k);
    // openPage lets events run, so the user may stop the link midway; linkActive is therefore
    // tested before each slot. Slots still linked are left alone.
    for (int k = 1; k <= pageSlotCount && state.linkActive; ++k)
        if (!slot(k).isLinked()) openPage(k);
    if (allPagesLinked()) {
        messenger.showMessage(decoderBack);
        decoderLost = false;
    }
}

// Emptying the texts as well keeps pages of an abandoned start from being read as current. Slot 0
// is left out, as the probes close it themselves.
void DecoderLink::CloseAllPageLinks()
{
    for (int k = 1; k < slotCount; ++k) {
        slot(k).setLinkKind(platform::LinkKind::None);
        slot(k).setText(QString());
    }
}

void DecoderLink::CloseEveryLink()
{
    for (int k = 0; k < slotCount; ++k) {
        if (!slot(k).isLinked()) continue;
        slot(k).setLinkKind(platform::LinkKind::None);
        platform::yieldEvents();
    }
    Q_EMIT everyLinkClosed();
}

// The order of the tests matters: slot 1 stays linked after stop(), so a linked slot with
// linkActive false means the link was started and then stopped.
void DecoderLink::ExportGate()
{
    if (!slot(1).isLinked()) {
        messenger.showMessage(texts::neverLinked);
        return;
    }
    if (state.linkActive) {
        messenger.showMessage(texts::stopFirst);
        return;
    }
    if (state.closingLayout) {
        Q_EMIT closingExportRequested();
    } else {
        messenger.showMessage(texts::notReady);
    }
}

QString DecoderLink::channelName() const
{
    return controls.Text2.text().trimmed();
}

// This and the three getters below accept any k and answer empty, false or 0 outside the slots,
// whereas slot(k) does not check its index.
QString DecoderLink::slotText(int k) const
{
    return k >= 0 && k < slotCount ? slot(k).text() : QString();
}

bool DecoderLink::slotLinked(int k) const
{
    return k >= 0 && k < slotCount && slot(k).isLinked();
}

QString DecoderLink::slotItem(int k) const
{
    return k >= 0 && k < slotCount ? slot(k).item() : QString();
}

int DecoderLink::pageNumber(int k) const
{
    return k >= 0 && k < slotCount ? pageNumbers[static_cast<size_t>(k)] : 0;
}

// Slots 1 to 6 give 334 to 339, 7 to 14 give 303 to 310, and 15 to 17 give 314 to 316. Any other
// slot gives 0.
int DecoderLink::defaultPage(int s)
{
    if (s >= 1 && s <= 6) return 333 + s;
    if (s >= 7 && s <= 14) return 296 + s;
    if (s >= 15 && s <= 17) return 299 + s;
    return 0;
}

} // namespace ddelink
