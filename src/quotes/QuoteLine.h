#pragma once

#include <QString>
#include <QStringView>

// The fixed-column layout of a quote line and of the records cut from it. Every position is
// 1-based and inclusive, as the lines are read by character position.

namespace quotes {

struct Field {
    int first;
    int last;
    constexpr int width() const { return last - first + 1; }
};

// Cuts positions first..last of a text; the part beyond the end of a short text is missing,
// so the result may be shorter than the field (empty when the text ends before it).
inline QString cut(QStringView text, int first, int last)
{
    if (first < 1) first = 1;
    if (last < first || first > text.size()) return {};
    const qsizetype n = std::min<qsizetype>(last, text.size()) - (first - 1);
    return text.mid(first - 1, n).toString();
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
constexpr int preOpeningMark = 45;      // a pre-opening price stands here
constexpr Field preOpeningPrice{43, 48};
constexpr Field tickLastPrice{29, 34};  // the last price as a tick record carries it
constexpr Field noPriceYet{27, 34};     // "-      -" before the first trade
constexpr Field changeOnly{21, 27};     // change as the portfolio keeps it
constexpr Field timeOnly{37, 41};       // "hh:mm"
constexpr Field titleText{23, 34};      // last price and change, for a chart title
constexpr Field lowForScale{49, 56};
constexpr Field comparedPart{1, 48};    // a change here is a new quote
constexpr int closingMissingMark = 26;  // "-" here in the closing layout: not published yet
constexpr Field rowOneColumns{18, 48};  // columns 10..40 of the entry's first row
constexpr Field rowTwoColumns{49, 77};  // columns 12..40 of the entry's second row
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

// Pre-opening record: 36 characters.
namespace preopen {
constexpr int length = 36;
constexpr Field name{1, 16};
constexpr Field price{17, 22};
constexpr Field gap{23, 31};
constexpr Field clock{32, 36};
constexpr int colon = 34;
} // namespace preopen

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
constexpr int entryLength = 84; // two page rows
} // namespace page

} // namespace quotes
