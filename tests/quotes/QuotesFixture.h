/*
 * Builds teletext pages of known content, and the connected objects that read them, so that a test
 * can compare results with values it chose itself. A quote from sec, unpriced or blank goes into
 * securityPage for a whole page text, or into entryText for the two rows of a single entry.
 * WalkFixture owns the clock, state, grid and capture objects of a walk; a test sets its slots and
 * state first and then runs the parser or a check on them.
 */
#pragma once

#include "FakePageSlots.h"
#include "RecordingMessenger.h"

#include <app/StateBinder.h>
#include <composer/SecurityEntry.h>
#include <composer/Subpage.h>
#include <platform/Clock.h>
#include <platform/ControlSet.h>
#include <quotes/CaptureState.h>
#include <quotes/CaptureTargets.h>
#include <quotes/MoverLists.h>
#include <quotes/PageParser.h>
#include <quotes/PageSlots.h>
#include <quotes/QuoteGridModel.h>
#include <quotes/RowCapture.h>

#include <QList>

#include <array>

namespace fx {

using teletext::SecurityQuote;
using teletext::Subpage;

using FakeSlots = ::FakePageSlots;

// Prices are text with a decimal comma. With the default arguments the fields differ from one
// another, except reference and previousReference, so a value cut from the wrong column shows up
// in a comparison.
inline SecurityQuote sec(const QString& name, const QString& change = QStringLiteral("+1,25"),
                         const QString& last = QStringLiteral("2,345"),
                         const QString& time = QStringLiteral("10:15"),
                         const QString& open = QStringLiteral("2,300"))
{
    SecurityQuote q;
    teletext::splitName(name, q.namePart1, q.namePart2);
    q.change = change;
    q.last = last;
    q.time = time;
    q.open = open;
    q.low = QStringLiteral("2,290");
    q.high = QStringLiteral("2,350");
    q.official = QStringLiteral("2,310");
    q.reference = QStringLiteral("2,316");
    q.closingReference = QStringLiteral("2,340");
    q.volume = QStringLiteral("1234");
    q.previousReference = QStringLiteral("2,316");
    return q;
}

// A security that has not traded yet: no change, no last price, a pre-opening price.
inline SecurityQuote unpriced(const QString& name,
                              const QString& preOpening = QStringLiteral("2,300"))
{
    // The references and the volume stay as sec sets them; the time becomes a null string, not a
    // dash.
    SecurityQuote q = sec(name, QStringLiteral("-"), QStringLiteral("-"), QString(), preOpening);
    q.low = q.high = q.official = QStringLiteral("-");
    return q;
}

// A blank place on a page.
inline SecurityQuote blank()
{
    // Its empty namePart1 is what securityPage tests to leave a place free.
    return SecurityQuote{};
}

inline void putHeader(Subpage& p, int page, int k, int n)
{
    p.put(1, 1, QStringLiteral(" P%1 RAI  TELEVIDEO Mer 12 Mar 14:23:05").arg(page));
    p.putRight(2, 40, 5, QStringLiteral("%1/%2").arg(k).arg(n));
}

// A security page: `perSubpage` entries from `firstRow` on each subpage, as many subpages as
// the entries need. A blank entry leaves its rows empty.
inline QString securityPage(int page, const QList<SecurityQuote>& entries, bool closing = false)
{
    // Entries take two rows, so the layouts fill rows 7 to 20 (single), 9 to 20 (closing) or 8 to
    // 21 (day).
    const bool single = page >= 334;
    const int firstRow = single ? 7 : (closing ? 9 : 8);
    const int perSubpage = single ? 7 : (closing ? 6 : 7);
    // Rounds up: 8 entries at 7 per subpage give (8 + 6) / 7 = 2. An empty list gives 0, which max
    // raises to one subpage without entries.
    const int count =
        std::max<int>(1, static_cast<int>((entries.size() + perSubpage - 1) / perSubpage));
    QList<Subpage> subpages;
    for (int k = 0; k < count; ++k) {
        Subpage p;
        putHeader(p, page, k + 1, count);
        if (closing && !single) {
            p.put(6, 1, QStringLiteral("   Rif.12/03 Var% Apert.   Max."));
            p.put(7, 1, QStringLiteral("     Rif.11/03  Vol.  Uff.   Min."));
        }
        for (int i = 0; i < perSubpage; ++i) {
            const qsizetype at = static_cast<qsizetype>(k) * perSubpage + i;
            // The bounds test has to come first, because the last subpage may have more places
            // than entries left. A blank entry still uses up its place, so later entries keep
            // their rows.
            if (at >= entries.size() || entries[at].namePart1.isEmpty()) continue;
            if (closing)
                teletext::putClosingEntry(p, firstRow + 2 * i, entries[at]);
            else
                teletext::putDayEntry(p, firstRow + 2 * i, entries[at]);
        }
        if (page == 334) {
            p.put(22, 12, QStringLiteral("12-03 14:23"));
            if (closing) p.put(5, 2, QStringLiteral("Titolo  C.Val."));
        }
        subpages.append(p);
    }
    return teletext::pageText(subpages);
}

// The two page rows of one entry as a page carries them (84 characters).
inline QString entryText(const SecurityQuote& q, bool closing = false)
{
    Subpage p;
    if (closing)
        teletext::putClosingEntry(p, 7, q);
    else
        teletext::putDayEntry(p, 7, q);
    // Rows count from 1 and take 42 characters, so row 7 starts at offset 6 * 42 = 252.
    return p.text().mid(6 * 42, 84);
}

// The objects a page walk works on, at a weekday clock time.
struct WalkFixture {
    explicit WalkFixture(QTime at = QTime(11, 0)) : clock(QDateTime(QDate(2025, 3, 12), at))
    {
        state.linkActive = true;
        state.captureIdle = false;
    }
    void setTime(int h, int m, int s = 0) { clock.setTime(QTime(h, m, s)); }
    QString line(int row) const { return grid.line(row); }

    // Members are built in the order of declaration. The binder, capture and parser are given
    // objects declared above them and must stay below those.
    platform::ManualClock clock;
    quotes::CaptureState state;
    quotes::QuoteGridModel grid;
    quotes::MoverLists movers;
    quotes::ChartSlotTable charts;
    quotes::PortfolioTable portfolio;
    // Qt defines slots as an empty macro unless QT_NO_KEYWORDS is set, so this name needs a build
    // with that setting.
    FakeSlots slots;
    platform::ControlSet controls;
    quotes::QuoteFiles files;
    app::StateBinder binder{state.modes, files, controls}; // the captions of the modes
    RecordingMessenger messenger;
    quotes::RowCapture capture{state, charts, portfolio, clock};
    quotes::PageParser parser{state, grid, movers, capture, slots, controls, messenger, clock};
};

} // namespace fx
