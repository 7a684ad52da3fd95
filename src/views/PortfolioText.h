#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace views {

// An amount as the portfolio grid shows it, "###,##0.00": "," between thousands and "." before
// the two decimals whatever the machine's regional settings, "-" in front of a loss.
QString AmountText(double value);
// The value of an amount shown by AmountText (or of a plain number).
double AmountValue(const QString& text);

// One holding as a portfolio file keeps it: name, purchase price, shares bought, bonus shares.
struct HoldingText {
    QString name;
    QString purchasePrice;
    QString sharesBought;
    QString bonusShares;
};

// A portfolio file: ">" and the grid height in twips, then one line per entry of 18 fields each
// followed by "*" (name, purchase price, shares bought and bonus shares in fields 1, 7, 8, 9);
// an entry without a name is 18 "*". Lines end with CR LF.
QString PortfolioFileText(int gridHeight, const QList<HoldingText>& entries);
// The entry line of a holding as PortfolioFileText writes it.
QString PortfolioEntryLine(const HoldingText& holding);
// Reads one entry line: the texts before the 1st, 7th, 8th and 9th "*".
HoldingText ParsePortfolioEntry(const QString& line);

} // namespace views
