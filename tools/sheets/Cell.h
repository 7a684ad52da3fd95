#pragma once

#include <QString>
#include <QStringView>

namespace sheets {

// One cell of a worksheet: empty, a number or a text.
struct Cell {
    enum class Kind { Empty, Number, Text };
    Kind kind = Kind::Empty;
    double number = 0.0;
    QString text;

    bool isEmpty() const { return kind == Kind::Empty; }
    bool operator==(const Cell&) const = default;
};

// The longest text a cell of the workbook format holds; longer poked texts are cut.
constexpr int maxCellText = 32767;

// What a poked field becomes. A number is written the one way the program writes numbers:
// optional blanks, an optional "-" or "+", digits with an optional "." and decimals (or a
// "." and decimals), an optional exponent ("E+05"), optional blanks; no thousands
// separator and no decimal comma ("12,5" stays a text). An empty field empties the cell;
// anything else is a text, kept as it stands.
Cell cellFromField(QStringView field);

// The field a request returns for a cell: numbers as above without blanks, in the shortest
// form that reads back as the same number.
QString fieldFromCell(const Cell& cell);

} // namespace sheets
