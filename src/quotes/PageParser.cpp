#include "PageParser.h"

#include "SpecialPages.h"

#include <platform/Events.h>
#include <platform/TextForms.h>

#include <algorithm>

namespace quotes {

namespace {
const QString wrongChannel = QStringLiteral("Hai sbagliato Canale ??");
const QString channelMark = QStringLiteral("TELEVIDEO");
const QString orderErrorBefore = QStringLiteral("Errore ");
const QString orderErrorPage = QStringLiteral(" pag ");
const QString titleData = QStringLiteral(" - Dati del: ");
const QString titleClock = QStringLiteral("  ore: ");
const QString titlePreOpening = QStringLiteral("  - Pre Apertura");

// Time-of-day rules of the walk, compared as "hh:mm:ss" text.
const QString recordingStarts = QStringLiteral("08:15:00");
const QString alignedFrom = QStringLiteral("09:05:00");
const QString unpricedUntil = QStringLiteral("09:10:00");
const QString closingWaitFrom = QStringLiteral("17:35:00");
const QString closingWaitUntil = QStringLiteral("18:10:00");

// Before its first trade a row shows no change and no last price.
const QString noPriceYet = QStringLiteral("-      -");

// The alphabetical order is checked only among the securities of the multi-subpage pages.
constexpr int orderCheckAfterRow = 41;
constexpr int orderCheckBeforeRow = 316;

// Pages whose blank entries are padding, not a place of a security: they take no grid row.
bool blankTakesNoRow(int page)
{
    return page == 310 || page == 315 || page == 316 || page == 339;
}

// Page rows holding nothing but blanks and their line ends.
bool blankEntry(QStringView entry)
{
    return std::all_of(entry.begin(), entry.end(), [](QChar c) { return c == u' ' || c < u' '; });
}

// The grid keeps this many rows beyond the current one.
constexpr int spareRows = 3;
} // namespace

QString BuildCandidate(QStringView e)
{
    auto rowTwo = [&](Field f) {
        return cutView(e, entry::secondRow + f.first, entry::secondRow + f.last);
    };
    // The first name part is trimmed as if it were printable already, so control characters
    // at its ends count as blanks.
    QStringView part1 = cutView(e, entry::namePart1);
    while (!part1.isEmpty() && (part1.front() == u' ' || isControl(part1.front())))
        part1 = part1.mid(1);
    while (!part1.isEmpty() && (part1.back() == u' ' || isControl(part1.back())))
        part1.chop(1);
    const QStringView part2 = rowTwo(entry::namePart2);
    const QStringView rest1 = cutView(e, entry::rowOneRest);
    const QStringView rest2 = rowTwo(entry::rowTwoRest);

    // One buffer of the longest the line can be, written once and cut to what it got.
    QString line(1 + part1.size() + 1 + std::max<qsizetype>(part2.size(), line::name.last) +
                     rest1.size() + rest2.size(),
                 Qt::Uninitialized);
    char16_t* const start = reinterpret_cast<char16_t*>(line.data());
    char16_t* out = start;
    *out++ = u' ';
    if (!part1.isEmpty() && part1.back() == u'-') {
        // A name split by a hyphen is joined without a blank.
        out = copyPrintable(out, part1.first(part1.indexOf(u'-')));
    } else {
        out = copyPrintable(out, part1);
        if (out - start < entry::namePart1Width) *out++ = u' ';
    }
    const qsizetype width = line::name.last - (out - start);
    out = copyPrintable(out, part2);
    for (qsizetype n = width - part2.size(); n > 0; --n)
        *out++ = u' ';
    out = copyPrintable(out, rest1);
    out = copyPrintable(out, rest2);
    line.truncate(out - start);
    return line;
}

PageParser::PageParser(CaptureState& s, QuoteGridModel& g, MoverLists& m, RowCapture& rc,
                       const PageSlots& ps, platform::ControlSet& c, platform::Messenger& msg,
                       platform::Clock& clk)
    : state(s), grid(g), movers(m), capture(rc), pageSlots(ps), controls(c), messenger(msg),
      clock(clk)
{
}

void PageParser::CapturePages()
{
    state.alignColumns = dayAlignColumns;
    previousInitial = 0;
    state.orderErrors.clear();

    const QString heading = ShowsClosingLayout(pageSlots.slotText(slots::firstSingle))
                                ? ClosingHeading(pageSlots.slotText(slots::closingHeadingSlot))
                                : DayHeading();
    grid.setCell(0, 1, heading);

    currentRow = 1;
    state.lastRow = 0;
    state.tickBuffer.clear();
    state.preOpeningBuffer.clear();

    for (int s = slots::firstSingle; s <= slots::last && state.linkActive; ++s)
        walkSlot(s);
    finishWalk();
}

void PageParser::walkSlot(int s)
{
    // The closing layout is judged by the first page afresh for every slot.
    const QString first = pageSlots.slotText(slots::firstSingle);
    // The same text as last judged (shared, so unchanged) gives the same answer.
    if (!first.isSharedWith(judgedFirst) || first.isEmpty()) {
        judgedClosing = ShowsClosingLayout(first);
        judgedFirst = first;
    }
    state.closingLayout = judgedClosing;
    state.alignColumns = AlignColumnsFor(state.closingLayout);

    // The time rules of the walk read the clock once a page: a walk takes milliseconds.
    walkTime = clock.time();
    walkClockText = clock.clockText();

    const QString text = s == slots::firstSingle ? first : pageSlots.slotText(s);
    if (s == slots::firstSingle && !text.isEmpty()) {
        state.pageDate = printable(cut(text, page::date));
        state.pageClock = printable(cut(text, page::clock));
        if (!text.contains(channelMark)) messenger.showMessage(wrongChannel);
    }

    const KeptRows rows = KeptRowsFor(s, state.closingLayout);
    if (rows.entryLength <= 0) return;
    const int subpages = SubpageCount(text);
    for (int k = 1; k <= subpages; ++k) {
        if (!state.linkActive) return;
        const QStringView block = KeptBlockView(s, state.closingLayout, text, k);
        for (qsizetype at = 0; at < block.size(); at += rows.entryLength) {
            if (!state.linkActive) return;
            processEntry(s, k, block.mid(at, rows.entryLength));
        }
        if (rows.readOnce) return;
    }
}

void PageParser::processEntry(int s, int k, QStringView entryText)
{
    platform::yieldEvents();

    const QString candidate =
        IsSpecialSlot(s) ? BuildSpecialLine(s, entryText, state.closingLayout, state.pageClock)
                         : BuildCandidate(entryText);
    if (s <= slots::lastMoverSlot && !state.closingLayout) movers.offer(candidate);

    const int r = currentRow;
    if (r + spareRows > grid.gridRowCount()) grid.setGridRowCount(r + spareRows);
    grid.setCell(r, 0, rowNumber(r));
    const QString old = grid.line(r);
    state.lastRow = r;
    const int page = pageSlots.pageNumber(s);

    // The first letter of the name, 0 for a line too short to have one.
    const char16_t initial =
        old.size() >= line::name.first ? old.at(line::name.first - 1).unicode() : 0;
    if (r > orderCheckAfterRow && r < orderCheckBeforeRow && initial < previousInitial)
        state.orderErrors += orderErrorBefore + platform::numberText(r) + orderErrorPage +
                             platform::numberText(page) + u'/' + platform::numberText(k) + u' ' +
                             old.left(line::name.width()) + lineBreak;
    previousInitial = initial;

    const QString& now = walkClockText;
    // A row cut at the wrong columns would give records of shifted fields, and since it never
    // reaches the grid it would count as changed, and be recorded again, every cycle. The
    // probes let a shifted row without prices through (a blank before "-" passes them), so a
    // row without prices must also show its empty change and last price in their places.
    const bool aligned = IsAligned(candidate, state.alignColumns, state.validPairs);
    const bool recordable = aligned && (!IsPreOpeningLine(candidate) ||
                                        cutView(candidate, line::noPriceYet) == noPriceYet);
    if (cutView(old, line::comparedPart) != cutView(candidate, line::comparedPart)) {
        if (!state.autoStartPending) {
            if (recordable) capture.CaptureRow(candidate, walkTime, now);
        } else if (now > recordingStarts) {
            state.autoStartPending = false;
            if (!state.closingLayout && recordable) capture.CaptureRow(candidate, walkTime, now);
        }
    }

    if (now > closingWaitFrom && state.weekdayFlag && state.closingLayout &&
        now < closingWaitUntil && charAt(old, line::closingMissingMark) == u'-')
        state.closingRelink = true;

    if (IsNamedLine(candidate) && candidate != old) {
        const bool unpriced =
            now < unpricedUntil && cutView(candidate, line::noPriceYet) == noPriceYet;
        if (unpriced || (now > alignedFrom && aligned) || (state.closingLayout && aligned))
            grid.setLine(r, candidate);
    }

    // The closing futures line of an empty place, or of the one-character remainder of the
    // block, carries fixed "-" marks: the place is judged by the page rows themselves.
    if (!(blankTakesNoRow(page) && (IsBlankLine(candidate) || blankEntry(entryText)))) ++currentRow;
    if (currentRow + spareRows > grid.gridRowCount()) grid.appendGridRow();
}

const QString& PageParser::rowNumber(int r)
{
    // The numbers are the same every walk: made once.
    while (static_cast<int>(rowNumbers.size()) <= r)
        rowNumbers.push_back(QString::number(rowNumbers.size()));
    return rowNumbers[static_cast<size_t>(r)];
}

void PageParser::finishWalk()
{
    // The walk ends one row past the last row it took; rows from there on held entries of
    // an earlier, longer walk.
    const int end = currentRow;
    if (grid.gridRowCount() != end + spareRows) grid.setGridRowCount(end + spareRows);
    for (int r = end; r < grid.gridRowCount(); ++r) {
        grid.setCell(r, 0, QString());
        grid.setCell(r, 1, QString());
    }
    Q_EMIT walkEnded();
    state.modes.setWindowTitle(windowTitle());
    state.modes.setSecurityCount(end - 1);
}

QString PageParser::windowTitle() const
{
    const QString first = pageSlots.slotText(slots::firstSingle);
    const QDateTime now = clock.now();
    QString title = versionBanner + QStringLiteral(" - ");
    if (pageSlots.slotLinked(slots::firstSingle) && !first.isEmpty())
        title += printable(cut(first, page::title)) + platform::yearMinuteText(now);
    else
        title += platform::longDateMinuteText(now);
    title += titleData + state.pageDate + titleClock + state.pageClock;
    if (state.modes.dataMode() == 1) title += titlePreOpening;
    return title;
}

} // namespace quotes
