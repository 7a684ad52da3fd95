// Feeds arbitrary bytes through the page cuts and a whole page walk: whatever the decoder
// delivers, the walk must not fault and every record it makes must keep its fixed length.

#include "FakePageSlots.h"
#include "SilentMessenger.h"

#include <platform/Clock.h>
#include <platform/ControlSet.h>
#include <platform/Messenger.h>
#include <quotes/CaptureState.h>
#include <quotes/CaptureTargets.h>
#include <quotes/MoverLists.h>
#include <quotes/PageParser.h>
#include <quotes/PageSlots.h>
#include <quotes/QuoteLine.h>
#include <quotes/QuoteGridModel.h>
#include <quotes/RowCapture.h>
#include <quotes/SpecialPages.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

using Slots = FakePageSlots;
using Silent = SilentMessenger;

// A trap ends the process even in builds where assert is compiled out, so the fuzzer sees a broken
// rule as a crash.
void require(bool ok)
{
    if (!ok) __builtin_trap();
}

// A buffer is a run of records of the given length, each followed by CR LF. The size test comes
// first because it keeps the indexes below in range; an empty buffer passes.
void checkRecords(const QString& buffer, int length)
{
    require(buffer.size() % (length + 2) == 0);
    for (qsizetype at = 0; at < buffer.size(); at += length + 2) {
        for (qsizetype i = at; i < at + length; ++i)
            require(buffer.at(i) != u'\r' && buffer.at(i) != u'\n');
        require(buffer.mid(at + length, 2) == QStringLiteral("\r\n"));
    }
}

// The line itself may have any length, but the tick record made from it must not vary.
void checkLine(const QString& l)
{
    require(!l.contains(u'\r') && !l.contains(u'\n'));
    require(quotes::MakeTickRecord(l).size() == quotes::tick::length);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The statics are built once, in this order because later ones take earlier ones. They outlive
    // a call, so a failure can depend on inputs that ran before.
    static platform::ManualClock clock(QDateTime(QDate(2025, 3, 12), QTime(9, 0)));
    static quotes::CaptureState state;
    static quotes::QuoteGridModel grid;
    static quotes::MoverLists movers;
    static quotes::ChartSlotTable charts;
    static quotes::PortfolioTable portfolio;
    static Slots pageSlots;
    static platform::ControlSet controls;
    static Silent messenger;
    static quotes::RowCapture capture(state, charts, portfolio, clock);
    static quotes::PageParser parser(state, grid, movers, capture, pageSlots, controls, messenger,
                                     clock);

    // Latin-1 maps each byte to one character, so the separator 0xff survives as U+00FF.
    const QString all =
        QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (all.isEmpty()) return 0;

    // The cuts on their own.
    checkLine(quotes::BuildCandidate(all));
    for (int slot : {quotes::slots::index, quotes::slots::foreign, quotes::slots::futures})
        for (bool closing : {false, true}) {
            const QString l =
                quotes::BuildSpecialLine(slot, QStringView(all).left(84), closing, all.right(6));
            // Seven blanks are the other permitted result, as for a foreign row without a time.
            require(l.size() == quotes::line::length || l == QString(7, u' '));
            checkLine(l);
        }

    // A whole walk: the first byte sets the clock and the flags, the rest is split at 0xff
    // into slot texts, each stretched by repeating it so the pages reach whole subpages.
    const auto control = static_cast<unsigned char>(data[0]);
    // Hours run from 7 to 18. A first byte of 0x85 (133) gives 08:31:13 and, of the flags, sets
    // just autoStartPending.
    clock.setTime(QTime(7 + control % 12, (control * 7) % 60, control % 60));
    state.linkActive = true;
    state.autoStartPending = (control & 0x80) != 0;
    state.weekdayFlag = (control & 0x40) != 0;
    const QStringList pieces = all.mid(1).split(QChar(0xff));
    // Slots count from 1 and pieces from 0. A slot without a piece gets an empty text, which also
    // clears what the previous input left there.
    for (int s = 1; s <= quotes::PageSlots::pageSlotCount; ++s) {
        const QString piece = s - 1 < pieces.size() ? pieces[s - 1] : QString();
        QString text;
        if (!piece.isEmpty()) {
            // The one-character piece "A" gives 65 * 16 + 1 = 1041, just over a subpage of 1008.
            // The length is never below the size of the piece, so nothing of it is lost.
            const int length = piece.at(0).unicode() * 16 + piece.size();
            while (text.size() < length)
                text += piece;
            text.truncate(length);
        }
        pageSlots.texts[static_cast<size_t>(s)] = text;
    }
    // Appended after the stretching, so that truncate cannot cut the mark off.
    if ((control & 0x20) != 0) pageSlots.texts[1] += QStringLiteral("C.Val.");

    parser.CapturePages();
    checkRecords(state.tickBuffer.text(), quotes::tick::length);
    checkRecords(state.preOpeningBuffer.text(), quotes::preopen::length);
    for (int r = 0; r < grid.gridRowCount(); ++r)
        require(!grid.line(r).contains(u'\n'));
    require(grid.gridRowCount() == parser.endRow() + 3);
    // Hands the buffers on as the previous ones, so the next input starts with a history.
    state.previousTickBuffer = state.tickBuffer;
    state.previousPreOpeningBuffer = state.preOpeningBuffer;
    return 0;
}
