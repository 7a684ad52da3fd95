#pragma once

#include "QuoteLine.h"

#include <QString>
#include <QStringView>
#include <QTime>

#include <array>

namespace quotes {

// The number at the start of a text: blanks are skipped anywhere, then an optional sign,
// digits, an optional "." with more digits and an optional exponent; the first other
// character (a "," among them) ends it. No number gives 0.
double NumericValue(QStringView text);

using AlignColumns = std::array<int, 3>;
constexpr AlignColumns dayAlignColumns{27, 27, 56};
constexpr AlignColumns closingAlignColumns{26, 33, 55};
inline const QString defaultValidPairs = QStringLiteral("1 2 3 4 5 6 7 8 9 0 - ");

// The three 2-character probes of a line must each occur in validPairs; a probe beyond the
// end of a short line is empty and passes.
bool IsAligned(QStringView line, const AlignColumns& columns, const QString& validPairs);

bool IsNamedLine(QStringView line);
bool IsPricedLine(QStringView line);
bool IsPreOpeningLine(QStringView line);
bool IsBlankLine(QStringView line);

// Records (without their CR LF).
QString MakeTickRecord(QStringView line);
// The same written into `out`, which takes exactly tick::length characters.
void WriteTickRecord(QStringView line, char16_t* out);
QString MakePreOpeningRecord(QStringView line, const QTime& clock);
// The gain as the price field of a portfolio-total record holds it: a plain number with a
// decimal point, two decimals while they fit in six characters, then one, then none; a gain
// too large for six characters is written as the largest that fits and `clipped` is set.
QString GainFieldText(double gain, bool* clipped = nullptr);
QString MakePortfolioTotalRecord(const QString& portfolioFileName, double gain, const QTime& clock,
                                 bool* clipped = nullptr);

// The text with every control character (CR and LF among them) turned into a blank: page
// texts come from outside, and a line break inside a line or record would split it in two
// once written to a file.
QString printable(QString text);
void makePrintable(QString& text);
inline bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}
// Copies `part` to `out` (apart from it) with each control character made a blank; returns
// the end.
char16_t* copyPrintable(char16_t* out, QStringView part);
// Appends `part` and blanks up to `width` characters.
void appendPadded(QString& out, QStringView part, int width);
// The text without leading and trailing blanks (blanks only: other characters stay).
QString trimBlanks(QStringView text);
// The first occurrence of `from` replaced by `to`.
QString replaceFirst(QString text, QChar from, QChar to);

// Left-pads or cuts a text to exactly `width` characters, right-aligned.
QString rightAligned(const QString& text, int width);
// Pads a text with blanks on the right to at least `width` characters.
QString padRight(const QString& text, int width);

} // namespace quotes
