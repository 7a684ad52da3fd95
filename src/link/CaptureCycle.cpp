#include "CaptureCycle.h"

#include "LinkTexts.h"

#include <platform/Events.h>
#include <platform/TextForms.h>
#include <quotes/DataCheck.h>
#include <quotes/PageParser.h>
#include <quotes/QuoteLine.h>

namespace ddelink {

namespace {
// The capture guard: a tick starts a cycle only this long after the last one began.
constexpr double captureGuardSeconds = 15.0;
// A due time further ahead than any guard can set means the clock went past midnight.
constexpr double midnightSlack = 3600.0;
// The page clock may lag the computer by at most this much (0.01 day).
constexpr int stalledAfterSeconds = 864;
constexpr int tickLineLength = quotes::tick::length + 2;
constexpr int preOpeningLineLength = quotes::preopen::length + 2;

std::optional<int> secondsOfPageClock(const QString& pageClock)
{
    const QTime t = QTime::fromString(pageClock.trimmed(), QStringLiteral("hh:mm"));
    if (!t.isValid()) return std::nullopt;
    return t.msecsSinceStartOfDay() / 1000;
}
} // namespace

CaptureCycle::CaptureCycle(DecoderLink& l, quotes::PageParser& p, quotes::DataCheck& c,
                           quotes::CaptureState& s, const quotes::QuoteFiles& f,
                           quotes::MoverLists& m, platform::ControlSet& ctl,
                           platform::Messenger& msg, platform::Clock& clk, platform::WorkFolder& w,
                           QObject* parent)
    : QObject(parent), decoder(l), parser(p), check(c), state(s), files(f), movers(m),
      controls(ctl), messenger(msg), clock(clk), folder(w)
{
    connect(&decoder.timer(), &platform::ClockTimer::timeout, this, &CaptureCycle::CaptureTick);
    decoder.setCycleRunner([this] { RunCaptureCycle(); });
}

void CaptureCycle::CaptureTick()
{
    if (!state.captureIdle) return;
    if (!state.linkActive) return;
    platform::yieldEvents();
    if (!state.captureIdle || !state.linkActive) return;
    const double now = clock.secondsSinceMidnight();
    // The due time is kept in seconds after midnight; past midnight it would never come
    // again, so a due time implausibly far ahead counts as passed.
    if (now > state.nextCaptureDue || state.nextCaptureDue - now > midnightSlack) {
        state.nextCaptureDue = now + captureGuardSeconds;
        RunCaptureCycle();
    }
}

std::optional<qsizetype> CaptureCycle::appendRecords(const QString& fileName, QString& unsaved,
                                                     const QString& records)
{
    RecordsAppend append = beginRecords(fileName, unsaved, records);
    return finishRecords(append);
}

CaptureCycle::RecordsAppend CaptureCycle::beginRecords(const QString& fileName, QString& unsaved,
                                                       const QString& records)
{
    RecordsAppend a;
    a.fileName = fileName;
    a.unsaved = &unsaved;
    // Records a failed append could not write are kept and go first into the next one, so a
    // full disk or a locked file delays them instead of losing them.
    a.text = unsaved + records;
    if (a.text.isEmpty()) {
        a.settled = 0;
        return a;
    }
    // A file that ends in the middle of a line would glue that piece to the first record:
    // the piece is set aside once, before this run's first append to the file.
    if (!tailChecked.contains(fileName)) {
        const QString diskName = folder.onDisk(fileName);
        const QString setAside = diskName + texts::setAsideSuffix;
        const std::optional<QString> piece = folder.cutTornTail(fileName, setAside);
        if (!piece) {
            unsaved = a.text;
            messenger.showMessage(texts::saveFailedBefore + diskName + texts::saveFailedAfter);
            a.settled = std::nullopt;
            return a;
        }
        tailChecked.insert(fileName);
        if (!piece->isEmpty())
            messenger.showMessage(texts::tornLineBefore + diskName + texts::tornLineMiddle +
                                  folder.onDisk(setAside) + texts::tornLineAfter);
    }
    a.pending = folder.beginAppend(fileName, a.text);
    return a;
}

std::optional<qsizetype> CaptureCycle::finishRecords(RecordsAppend& a)
{
    if (!a.pending) return a.settled;
    const bool saved = folder.finishAppend(*a.pending);
    a.pending.reset();
    if (saved) {
        a.unsaved->clear();
        return a.text.size();
    }
    *a.unsaved = a.text;
    messenger.showMessage(texts::saveFailedBefore + folder.onDisk(a.fileName) +
                          texts::saveFailedAfter);
    return std::nullopt;
}

int CaptureCycle::SaveHeldBackRecords()
{
    if (!unsavedTicks.isEmpty()) appendRecords(files.tickFile(), unsavedTicks, QString());
    if (!unsavedPreOpening.isEmpty())
        appendRecords(files.preOpeningTickFile(), unsavedPreOpening, QString());
    return static_cast<int>(unsavedTicks.size() / tickLineLength +
                            unsavedPreOpening.size() / preOpeningLineLength);
}

void CaptureCycle::RunCaptureCycle()
{
    using namespace texts;
    state.weekdayFlag = clock.isWeekday();
    state.captureIdle = false;
    state.closingRelink = false;

    // The window is locked first: it shows what the cycle changes in it once.
    Q_EMIT windowLocked();
    controls.Text4.setText(excelWarning);
    movers.clear();

    for (platform::Control* c : controls.lockedDuringCycle())
        c->setEnabled(false);
    controls.Text5.setText(cycleRunning);
    controls.Text5.show();
    state.cycleStartTime = clock.elapsed();
    platform::yieldEvents();

    parser.CapturePages();

    if (clock.clockText() < QStringLiteral("09:10:00")) state.tickBuffer.clear();
    state.previousTickBuffer = state.tickBuffer;
    // A security seen before (the rule) keeps its key and gets the new record written over
    // the old one.
    state.tickBuffer.forEachRecord([&](QStringView r) { state.lastTickRecords.remember(r); });

    state.savedNormalCount = 0;
    state.savedPreOpeningCount = 0;
    // The counts are of every record that reached the file, those held back by a failed
    // append of an earlier cycle included.
    bool drawnWhileSaving = false;
    bool ticksRefused = false;
    if (!state.tickBuffer.isEmpty() || !unsavedTicks.isEmpty()) {
        RecordsAppend ticks = beginRecords(files.tickFile(), unsavedTicks, state.tickBuffer.text());
        // The disk takes its time: meanwhile the charts draw the records, which the file
        // already holds. Should the disk refuse them they go out again, and the charts draw
        // the file once more below. Nothing reports them saved before the disk has them.
        if (ticks.inFlight() && state.dataFileLength > 0 && state.preOpeningBuffer.isEmpty() &&
            unsavedPreOpening.isEmpty()) {
            Q_EMIT recordsToDraw();
            drawnWhileSaving = true;
        }
        const auto written = finishRecords(ticks);
        if (written) {
            state.dataFileLength = std::max<qint64>(0, folder.length(files.tickFile()));
            if (state.modes.dataMode() == 0)
                controls.Label1.setCaption(QString::number(state.dataFileLength));
            state.savedNormalCount = static_cast<int>(*written / tickLineLength);
        } else {
            ticksRefused = true;
        }
    }
    state.previousPreOpeningBuffer = state.preOpeningBuffer;
    if (!state.preOpeningBuffer.isEmpty() || !unsavedPreOpening.isEmpty()) {
        const auto written = appendRecords(files.preOpeningTickFile(), unsavedPreOpening,
                                           state.preOpeningBuffer.text());
        if (written) {
            if (state.modes.dataMode() == 1) {
                state.dataFileLength =
                    std::max<qint64>(0, folder.length(files.preOpeningTickFile()));
                controls.Label1.setCaption(QString::number(state.dataFileLength));
            }
            state.savedPreOpeningCount = static_cast<int>(*written / preOpeningLineLength);
        }
    }

    const bool anyRecords = !state.tickBuffer.isEmpty() || !state.preOpeningBuffer.isEmpty();
    if (anyRecords && state.dataFileLength > 0 && (!drawnWhileSaving || ticksRefused))
        Q_EMIT recordsToDraw();

    messenger.hideMessage();
    Q_EMIT cycleWritten();

    if (state.autoStartPending)
        messenger.showMessage(waitPreOpening +
                              (state.modes.dataMode() == 0 ? switchToA : QString()));

    state.todayText = platform::dayMonthText(clock.date());
    if (state.pageDate != state.todayText)
        messenger.showMessage(dataOfBefore + state.pageDate + dataOfAfter);

    const bool savedAny = state.savedNormalCount > 0 || state.savedPreOpeningCount > 0;
    if (savedAny && state.modes.wholeGridFeedOn()) Q_EMIT wholeGridDue();

    QString status;
    state.pendingStatus.clear();
    if (state.savedNormalCount > 0)
        status += savedBefore + platform::numberText(state.savedNormalCount) + savedNormalAfter;
    if (state.savedPreOpeningCount > 0)
        status += savedPreBefore + platform::numberText(state.savedPreOpeningCount) + savedPreAfter;
    if (!status.isEmpty()) {
        status += savedAt + clock.clockText() + elapsedBefore +
                  platform::secondsText(clock.elapsed() - state.cycleStartTime) + elapsedAfter;
        state.pendingStatus = status;
        messenger.showStatus(status);
    }

    if (state.weekdayFlag) {
        const QString now = clock.clockText();
        if (now > QStringLiteral("09:15:00") && now < QStringLiteral("17:30:00") &&
            state.pageDate == state.todayText) {
            const std::optional<int> page = secondsOfPageClock(state.pageClock);
            const int computer = static_cast<int>(clock.secondsSinceMidnight());
            if (page && *page > computer)
                messenger.showMessage(platform::hourMinuteText(clock.time()) + setClock);
            else if (page && computer - *page > stalledAfterSeconds)
                messenger.showMessage(state.pageClock + decoderStalled);
        }
        if (state.modes.dataMode() == 1 && clock.clockText() > QStringLiteral("09:10:00"))
            messenger.showMessage(preOpeningOver);
        const QString later = clock.clockText();
        if (state.modes.dataMode() == 0 && later > QStringLiteral("08:15:00") &&
            later < QStringLiteral("09:10:00"))
            messenger.showMessage(preOpeningNow);
    }

    for (platform::Control* c : controls.lockedDuringCycle())
        c->setEnabled(true);
    Q_EMIT windowUnlocked();

    movers.buildReports();
    platform::yieldEvents();

    if (state.checkMode == 2) check.RunDataCheck();

    state.captureIdle = true;

    if (state.relinkRequested || state.closingRelink) {
        decoder.OpenPageLinks();
        platform::yieldEvents();
    }
    decoder.KeepPagesLinked();
    if (state.closingRelink) messenger.showMessageStay(waitClosing);
}

} // namespace ddelink
