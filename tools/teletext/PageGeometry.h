#pragma once

// Where things stand on the exchange pages: rows and columns are 1-based, as a teletext
// page counts them. The reader of these pages cuts fields by these columns, so every
// layout function writes through these names only.

namespace teletext::geometry {

constexpr int firstSecurityPage = 334; // the page that carries the date, clock and "C.Val."
constexpr int indexPage = 314;
constexpr int foreignPage = 315;
constexpr int futuresPage = 316;

// Header row: " P334 RAI  TELEVIDEO Mer 12 Mar 14:23:05".
constexpr int headerRow = 1;
constexpr int headerPageColumn = 2;
constexpr int headerSourceColumn = 7;
constexpr int headerTitleColumn = 12; // columns 12..32 read as a title by the program
constexpr int headerDayColumn = 22;
constexpr int headerClockColumn = 33;
// Subpage marker " k/n", right-aligned at the end of row 2.
constexpr int markerRow = 2;
constexpr int markerLastColumn = 40;
constexpr int markerWidth = 5;
constexpr int titleRow = 3;

// The date line of page 334: "dd-mm" at 12..16 and " hh:mm" at 17..22 of row 22.
constexpr int dateRow = 22;
constexpr int dateColumn = 12;
constexpr int clockColumn = 17;
constexpr int footerRow = 24;

// Security pages: entries of two rows.
constexpr int singleFirstRow = 7; // pages 334..339, both layouts, 7 entries
constexpr int singleEntries = 7;
constexpr int multiDayFirstRow = 8; // pages 303..310, day layout, 7 entries
constexpr int multiDayEntries = 7;
constexpr int multiClosingFirstRow = 9; // pages 303..310, closing layout, 6 entries
constexpr int multiClosingEntries = 6;

// Column headings of the day layout (two rows above the first entry).
namespace dayHeading {
constexpr int nameColumn = 2;
constexpr int changeLast = 19, lastLast = 26, timeColumn = 30, openLast = 40;
constexpr int lowLast = 19, highLast = 26, officialLast = 33, referenceLast = 40;
} // namespace dayHeading

// Column headings of the closing layout; the dates sit under today's and the previous
// market day's reference prices.
namespace closingHeading {
constexpr int dateColumn = 13;
constexpr int changeLast = 25, openLast = 32, highLast = 40;
constexpr int volumeLast = 25, officialLast = 32, lowLast = 40;
} // namespace closingHeading

// Page 314, index page: entries on rows 11, 13, 15, 17 (second rows carry notes only).
namespace index {
constexpr int firstRow = 11;
constexpr int entries = 4;
constexpr int headingRow = 9;
constexpr int nameColumn = 2;
constexpr int changeLast = 15, changeWidth = 6;
constexpr int lastLast = 25, lastWidth = 6;
constexpr int lowLast = 32, lowWidth = 7;
constexpr int highLast = 39, highWidth = 7;
constexpr int noteColumn = 3;
} // namespace index

// Page 315, foreign markets: one row per entry on rows 8..24 of every subpage.
namespace foreign {
constexpr int firstRow = 8;
constexpr int lastRow = 24;
constexpr int headingRow = 6;
constexpr int nameColumn = 2;
constexpr int nameWidth = 16;
constexpr int priceLast = 26, priceWidth = 9;
constexpr int changeLast = 33, changeWidth = 6;
constexpr int timeColumn = 36; // "hh:mm", the colon in column 38
} // namespace foreign

// Page 316, futures: the captured entries are rows 9..16 of the second subpage.
namespace futures {
constexpr int firstRow = 9;
constexpr int entries = 4;
constexpr int headingRow = 7;
constexpr int nameColumn = 2;
constexpr int lastLast = 17, lastWidth = 6;
constexpr int changeLast = 26, changeWidth = 6;
constexpr int referenceLast = 33, referenceWidth = 7;
constexpr int lowLast = 40, lowWidth = 7;
constexpr int timeColumn = 22; // second row
constexpr int openLast = 32, openWidth = 6;
constexpr int highLast = 40, highWidth = 7;
} // namespace futures

} // namespace teletext::geometry
