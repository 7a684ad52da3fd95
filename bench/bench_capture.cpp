// One capture cycle's page walk over a full set of composed exchange pages (about 340 rows),
// for a cycle in which every row changed and for one in which nothing did, and the save step
// that appends a cycle's tick records to the day's file.

#include "FakePageSlots.h"
#include "SilentMessenger.h"
#include <composer/SecurityEntry.h>
#include <composer/Subpage.h>

#include <platform/Clock.h>
#include <platform/ControlSet.h>
#include <platform/Messenger.h>
#include <platform/WorkFolder.h>
#include <quotes/CaptureState.h>
#include <quotes/CaptureTargets.h>
#include <quotes/MoverLists.h>
#include <quotes/PageParser.h>
#include <quotes/PageSlots.h>
#include <quotes/QuoteGridModel.h>
#include <quotes/RowCapture.h>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>

namespace {

using Slots = FakePageSlots;
using Silent = SilentMessenger;

// Only `last` depends on `price`; the other fields are fixed for a given n, so two sets composed
// with different prices differ in the security rows by the last price alone.
teletext::SecurityQuote quote(int n, int price)
{
    teletext::SecurityQuote q;
    teletext::splitName(QStringLiteral("TITOLO %1").arg(n, 3, 10, QLatin1Char('0')), q.namePart1,
                        q.namePart2);
    q.change = QStringLiteral("+1,25");
    // The price is in thousandths and the remainder is padded to three digits: 2345 gives "2,345"
    // and 2005 gives "2,005", not "2,5".
    q.last = QStringLiteral("%1,%2").arg(price / 1000).arg(price % 1000, 3, 10, QLatin1Char('0'));
    q.time = QStringLiteral("10:15");
    q.open = q.low = q.high = q.official = q.reference = QStringLiteral("2,300");
    return q;
}

// The security pages: seven entries on each of 334..339 and five subpages of 303..310,
// 322 rows; then one subpage of the index page and two of the futures page.
void composePages(Slots& s, int price)
{
    // Runs on across all slots and subpages, so each of the 322 entries gets a name of its own,
    // "TITOLO 000" to "TITOLO 321".
    int n = 0;
    for (int slot = 1; slot <= 14; ++slot) {
        const int subpages = slot <= 6 ? 1 : 5;
        QList<teletext::Subpage> list;
        for (int k = 0; k < subpages; ++k) {
            teletext::Subpage p;
            p.put(
                1, 1,
                QStringLiteral(" P%1 RAI  TELEVIDEO Mer 12 Mar 11:00:05").arg(s.pageNumber(slot)));
            // Each entry starts two rows below the one before: rows 7 to 19 on the single pages, 8
            // to 20 on the others.
            const int first = slot <= 6 ? 7 : 8;
            for (int i = 0; i < 7; ++i)
                teletext::putDayEntry(p, first + 2 * i, quote(n++, price));
            if (slot == 1) p.put(22, 12, QStringLiteral("12-03 11:00"));
            list.append(p);
        }
        s.texts[static_cast<size_t>(slot)] = teletext::pageText(list);
    }
    // Sized to one subpage at once, because the loop below writes through `index[0]`.
    QList<teletext::Subpage> index(1);
    for (int i = 0; i < 4; ++i) {
        index[0].put(11 + 2 * i, 2, QStringLiteral("INDICE %1").arg(i));
        index[0].putRight(11 + 2 * i, 15, 6, QStringLiteral("+1,5"));
        // The index values follow the price too, so they also differ between two sets.
        index[0].putRight(11 + 2 * i, 25, 6, QString::number(price));
    }
    s.texts[15] = teletext::pageText(index);
    s.texts[16] = teletext::pageText({teletext::Subpage()});
    s.texts[17] = teletext::pageText({teletext::Subpage(), teletext::Subpage()});
}

// Members are built in declaration order: `capture` and `parser` take the ones above them, so they
// must stay last. The clock is never advanced here, so every walk runs at 11:00.
struct Walk {
    Walk()
    {
        state.linkActive = true;
        composePages(pageSlots, 2345);
    }
    platform::ManualClock clock{QDateTime(QDate(2025, 3, 12), QTime(11, 0))};
    quotes::CaptureState state;
    quotes::QuoteGridModel grid;
    quotes::MoverLists movers;
    quotes::ChartSlotTable charts;
    quotes::PortfolioTable portfolio;
    Slots pageSlots;
    platform::ControlSet controls;
    Silent messenger;
    quotes::RowCapture capture{state, charts, portfolio, clock};
    quotes::PageParser parser{state, grid, movers, capture, pageSlots, controls, messenger, clock};
};

// Both page sets are composed before the loop, so a timed cycle pays for assigning the texts but
// not for composing them.
void BM_WalkChanged(benchmark::State& st)
{
    Walk w;
    Slots a;
    Slots b;
    composePages(a, 2345);
    composePages(b, 2350);
    bool flip = false;
    for (auto _ : st) {
        // Every row differs from the last cycle: every line is written and captured.
        w.pageSlots.texts = flip ? b.texts : a.texts;
        flip = !flip;
        w.movers.clear();
        w.parser.CapturePages();
        // This cycle's records become the previous ones before the next walk.
        w.state.previousTickBuffer = w.state.tickBuffer;
        benchmark::DoNotOptimize(w.state.tickBuffer.size());
    }
    st.counters["rows"] = w.parser.endRow() - 1;
}
BENCHMARK(BM_WalkChanged)->Unit(benchmark::kMicrosecond);

void BM_WalkUnchanged(benchmark::State& st)
{
    Walk w;
    // An untimed first walk takes in the pages, so the timed ones meet the same texts again.
    w.parser.CapturePages();
    for (auto _ : st) {
        w.movers.clear();
        w.parser.CapturePages();
        benchmark::DoNotOptimize(w.state.tickBuffer.size());
    }
    st.counters["rows"] = w.parser.endRow() - 1;
}
BENCHMARK(BM_WalkUnchanged)->Unit(benchmark::kMicrosecond);

void BM_SaveTickBuffer(benchmark::State& st)
{
    Walk w;
    w.parser.CapturePages();
    // The text is taken once, outside the loop, which leaves only the append timed. The file grows
    // by this much at each iteration.
    const QString buffer = w.state.tickBuffer.text();
    QTemporaryDir dir;
    platform::WorkFolder folder(dir.path());
    for (auto _ : st) {
        benchmark::DoNotOptimize(folder.append(QStringLiteral("Divezu.txt"), buffer));
    }
    // Counts 56 characters to a record, so 18,032 characters give 322; it must follow any change
    // of the record length.
    st.counters["records"] = static_cast<double>(buffer.size() / 56);
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * buffer.size());
}
BENCHMARK(BM_SaveTickBuffer)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
