#pragma once

#include "QuoteText.h"

#include <QString>
#include <QStringView>

// The pages that do not follow the two-row security layout (the index page, the foreign
// markets and the futures), the closing layout of the exchange pages, and the kept rows of
// every page slot in either layout.

namespace quotes {

// The page slots of the walk and what they carry.
namespace slots {
constexpr int firstSingle = 1; // pages 334..339, one subpage each
constexpr int lastSingle = 6;
constexpr int firstMulti = 7; // pages 303..310, several subpages each
constexpr int lastMulti = 14;
constexpr int index = 15;   // page 314
constexpr int foreign = 16; // page 315
constexpr int futures = 17; // page 316
constexpr int last = futures;
constexpr int lastMoverSlot = 13; // entries up to here are offered to the rises and falls
constexpr int closingHeadingSlot = firstMulti;
} // namespace slots

bool IsSpecialSlot(int slot);

// What a page slot keeps of its text: `length` characters from the 1-based position `start`
// (inside each subpage, or inside the whole slot text for the index and futures pages), cut
// into entries of `entryLength` characters.
struct KeptRows {
    int start = 0;
    int length = 0;
    int entryLength = 0;
    bool fromSlotText = false; // start counts from the slot text, not from the subpage
    bool readOnce = false;     // taken once per walk, not once per subpage
};
KeptRows KeptRowsFor(int slot, bool closingLayout);

// Whole subpages of a slot text. A text whose length is not a multiple of a subpage ends in
// a piece the decoder has not finished delivering; that piece is never cut.
int SubpageCount(QStringView slotText);

// The kept block of subpage `subpage` (1-based) of a slot text, empty when the text has no
// such whole subpage (or, for a page read once, for every subpage after the first).
QString KeptBlock(int slot, bool closingLayout, QStringView slotText, int subpage);
// The same block as a view into the slot text.
QStringView KeptBlockView(int slot, bool closingLayout, QStringView slotText, int subpage);

AlignColumns AlignColumnsFor(bool closingLayout);

// Text on the first page that marks the closing layout.
inline const QString closingMark = QStringLiteral("C.Val.");
bool ShowsClosingLayout(QStringView slot1Text);

// Heading of the grid in the day layout, and the one the closing pages give.
QString DayHeading();
QString ClosingHeading(const QString& slot7Text);

// A missing value as the pages show it, right-aligned in a 7-character field.
inline const QString missingValue = QStringLiteral("      -");

// The reference price computed from a last value V and a percent change P: the whole part of
// 100 x V / (100 + P), in the standard number form, right-aligned in 7 characters. Where
// there is no such number (a change of -100, or a result too wide for the 7-character field)
// the text is the missing-value marker "      -", which every reader takes as no price.
QString ComputedReference(QStringView v, QStringView p);

// The quote line of one entry of the index (slot 15), foreign (16) or futures (17) page, in
// the day or the closing layout. `pageClock` is the blank and "hh:mm" of the first page. A
// foreign-page row without a time gives a blank entry of seven blanks. Any other slot gives
// an empty text.
QString BuildSpecialLine(int slot, QStringView entry, bool closingLayout, const QString& pageClock);

} // namespace quotes
