#pragma once

#include <QString>
#include <QStringView>

#include <array>

// The fixed-column layout of a quote line and of the records cut from it. Every position is
// 1-based and inclusive, as the lines are read by character position.

namespace quotes {

struct Field {
    int first;
    int last;
    constexpr int width() const { return last - first + 1; }
};

// Cuts positions first..last of a text; the part beyond the end of a short text is missing,
// so the result may be shorter than the field (empty when the text ends before it). The
// view form points into the text, for comparing and copying without a temporary.
inline QStringView cutView(QStringView text, int first, int last)
{
    if (first < 1) first = 1;
    if (last < first || first > text.size()) return {};
    const qsizetype n = std::min<qsizetype>(last, text.size()) - (first - 1);
    return text.mid(first - 1, n);
}
inline QStringView cutView(QStringView text, Field f)
{
    return cutView(text, f.first, f.last);
}
inline QString cut(QStringView text, int first, int last)
{
    const QStringView part = cutView(text, first, last);
    return part.isEmpty() ? QString() : part.toString();
}
inline QString cut(QStringView text, Field f)
{
    return cut(text, f.first, f.last);
}
// The character at a 1-based position, or a null character beyond the end.
inline QChar charAt(QStringView text, int position)
{
    return position >= 1 && position <= text.size() ? text.at(position - 1) : QChar();
}

namespace line {
constexpr int length = 77;
constexpr Field lead{1, 1};
constexpr Field name{2, 17};
constexpr Field changePct{20, 27};
constexpr Field lastPrice{28, 34};
constexpr Field quoteTime{36, 41};
constexpr int timeColon = 39;
constexpr Field openPrice{42, 48};
constexpr Field lowPrice{50, 56};
constexpr Field highPrice{57, 63};
constexpr Field officialPrice{64, 70};
constexpr Field referencePrice{71, 77};

// Positions read by particular rules.
constexpr int preOpeningMark = 45; // a pre-opening price stands here
constexpr Field preOpeningPrice{43, 48};
constexpr Field tickLastPrice{29, 34}; // the last price as a tick record carries it
constexpr Field noPriceYet{27, 34};    // "-      -" before the first trade
constexpr Field changeOnly{21, 27};    // change as the portfolio keeps it
constexpr Field timeOnly{37, 41};      // "hh:mm"
constexpr Field titleText{23, 34};     // last price and change, for a chart title
constexpr Field lowForScale{49, 56};
constexpr Field comparedPart{1, 48};   // a change here is a new quote
constexpr int closingMissingMark = 26; // "-" here in the closing layout: not published yet
constexpr Field rowOneColumns{18, 48}; // columns 10..40 of the entry's first row
constexpr Field rowTwoColumns{49, 77}; // columns 12..40 of the entry's second row
} // namespace line

// Tick record: 54 characters, the line of the day's quote file.
namespace tick {
constexpr int length = 54;
constexpr Field name{1, 16};
constexpr Field lastPrice{17, 22};
constexpr Field changePct{23, 30};
constexpr Field quoteTime{31, 36};
constexpr Field gap{37, 39};
constexpr Field lowPrice{40, 46};
constexpr Field highPrice{48, 54};
} // namespace tick

// A tick or pre-opening record as the charts read it, its commas already turned into points.
namespace chartRecord {
constexpr Field price{17, 23};
constexpr Field time{32, 36}; // "hh:mm"
constexpr Field low{38, 46};  // normal mode only
constexpr Field high{48, 54}; // normal mode only
constexpr Field title{17, 30};
} // namespace chartRecord

// A price record of the history file: the price runs from here to the end of the line.
namespace historyRecord {
constexpr int priceFirst = 17;
constexpr Field listedPrice{17, 23}; // the part the history listing shows
constexpr QChar dateMark = u'>';     // a line starting with it carries the date "dd/mm/yyyy"
} // namespace historyRecord

// Pre-opening record: 36 characters.
namespace preopen {
constexpr int length = 36;
constexpr Field name{1, 16};
constexpr Field price{17, 22};
constexpr Field gap{23, 31};
constexpr Field clock{32, 36};
constexpr int colon = 34;
} // namespace preopen

// Portfolio-total record: 54 characters laid out like a tick record, so a portfolio's gain
// of the day can be charted like a security named by the portfolio file.
namespace portfolioTotal {
constexpr int length = 54;
constexpr Field name{1, 16};
constexpr Field gain{17, 22}; // where a tick record has its price
constexpr Field gap{23, 31};
constexpr Field clock{32, 36};
constexpr Field tail{37, 54};
constexpr Field compared{1, 30}; // a record is new when these differ from the last one
} // namespace portfolioTotal

// Page geometry: 24 rows of 40 characters, each followed by CR LF.
namespace page {
constexpr int rows = 24;
constexpr int columns = 40;
constexpr int rowLength = 42;
constexpr int subpageLength = 1008;
// 1-based position of row r, column c of subpage k inside a slot text.
constexpr int position(int subpage, int row, int column)
{
    return (subpage - 1) * subpageLength + (row - 1) * rowLength + column;
}
constexpr Field date{894, 898};  // page 334, row 22, columns 12..16: "dd-mm"
constexpr Field clock{899, 904}; // row 22, columns 17..22: blank and "hh:mm"
constexpr int entryLength = 84;  // two page rows
constexpr Field title{12, 32};   // row 1, columns 12..32 of the first page: the window title
// The number of rows from `first` to `last` as a block keeps them: up to the CR of the last
// row, its LF left out.
constexpr int blockLength(int first, int last)
{
    return (last - first + 1) * rowLength - 1;
}
} // namespace page

// Columns of the two page rows of one entry (row 1 at entry position 1, row 2 one page row
// further on), as the ordinary cut reads them.
namespace entry {
constexpr int secondRow = page::rowLength; // offset of row 2 inside the entry text
constexpr Field namePart1{1, 9};           // row 1, trimmed
constexpr int namePart1Width = 9;          // a shorter first part is followed by one blank
constexpr Field namePart2{2, 9};           // row 2, as it stands
constexpr Field rowOneRest{10, 40};        // row 1, to line positions 18..48
constexpr Field rowTwoRest{12, 40};        // row 2, to line positions 49..77
} // namespace entry

// The kept block of each kind of page: 1-based start inside a subpage (or inside the slot
// text for the index and futures pages) and length.
namespace block {
constexpr int singleStart = page::position(1, 7, 1); // pages 334..339, rows 7..20
constexpr int singleLength = page::blockLength(7, 20);
constexpr int multiDayStart = page::position(1, 8, 1); // pages 303..310, rows 8..21
constexpr int multiDayLength = page::blockLength(8, 21);
constexpr int multiClosingStart = page::position(1, 9, 1); // closing layout, rows 9..20
constexpr int multiClosingLength = page::blockLength(9, 20);
constexpr int indexStart = page::position(1, 11, 1); // page 314: rows 11..18 of the
constexpr int indexLength = page::position(1, 18, 40) - indexStart + 1; // first subpage
constexpr int foreignStart = page::position(1, 8, 1);                   // page 315: rows 8..24
constexpr int foreignLength = page::blockLength(8, 24);
constexpr int foreignEntryLength = page::rowLength;   // one row per entry
constexpr int futuresStart = page::position(2, 9, 1); // page 316: rows 9..16 of the
constexpr int futuresLength = page::position(2, 17, 1) - futuresStart + 1; // second subpage
} // namespace block

// The closing heading: the column headings of the first multi-subpage page, cut like a line.
namespace closingHeading {
constexpr int firstRow = 6;
constexpr Field firstRowColumns{3, 40};
constexpr int secondRow = 7;
constexpr Field secondRowColumns{12, 40};
} // namespace closingHeading

// What the spreadsheet feeds cut from grid lines and records.
namespace sheet {
// List sheet: a number from the 8 characters at each position, the time instead at 36.
constexpr int listCellWidth = 8;
constexpr std::array<int, 8> listCells{20, 28, 36, 42, 49, 57, 64, 71};
constexpr int listTimeCell = 36;
constexpr Field listTime{37, 41};
constexpr Field listTail{76, 80};        // a tenth cell, beyond the range
constexpr Field listPointed{17, 75};     // decimal commas become points here
constexpr Field listHeadingFrom{12, 12}; // the grid heading is taken from here on
constexpr std::array<int, 8> listHeadingTabs{22, 28, 35, 40, 47, 57, 65, 71};

// Whole-grid sheet.
constexpr int wholeGridShortest = 71; // shorter grid rows are not sent
constexpr Field gridTitle{1, 18};
constexpr Field gridLast{28, 34};
constexpr Field gridChange{20, 27};
constexpr Field gridOpen{42, 48};
constexpr Field gridLow{49, 56};
constexpr Field gridHigh{57, 63};
constexpr Field gridOfficial{64, 70};
constexpr Field gridReference{71, 77};
constexpr Field gridTime{37, 41};

// Chart sheets: a tick or pre-opening record, and a history record's price to its end.
constexpr Field recordTime{32, 36};
constexpr Field recordPrice{17, 24};
constexpr Field recordLow{38, 46};
constexpr Field recordHigh{48, 54};
constexpr int historyPriceFrom = 17;
} // namespace sheet

} // namespace quotes
