/*
 * Turns amounts and holdings into text and back. AmountText and AmountValue work on single
 * numbers, while PortfolioFileText builds a file from the lines of PortfolioEntryLine, which
 * ParsePortfolioEntry reads back. The field numbers count from 1, so a list index is always one
 * less.
 */
#include "PortfolioText.h"

#include <quotes/CaptureState.h>

#include <cmath>

namespace views {

namespace {
constexpr int fieldsPerEntry = 18;
constexpr int purchaseField = 7;
constexpr int sharesField = 8;
constexpr int bonusField = 9;
} // namespace

QString AmountText(double value)
{
    // Infinity and NaN become an empty text, which AmountValue reads back as 0.
    if (!std::isfinite(value)) return QString();
    const double cents = std::round(std::fabs(value) * 100.0);
    // The sign is decided after rounding, so -0.004 gives "0.00" without a minus.
    const bool negative = value < 0 && cents > 0;
    // At least three digits leave one before the point: 5 cents become "005" and then "0.05".
    const QString digits = QString::number(cents, 'f', 0).rightJustified(3, u'0');
    const QString whole = digits.left(digits.size() - 2);
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // For "1234567" the commas fall before the digits at 1 and 4, where 6 and 3 digits remain:
        // "1,234,567".
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += u',';
        grouped += whole.at(i);
    }
    return (negative ? QStringLiteral("-") : QString()) + grouped + u'.' + digits.right(2);
}

double AmountValue(const QString& text)
{
    QString plain = text.trimmed();
    plain.remove(u',');
    bool ok = false;
    const double v = plain.toDouble(&ok);
    return ok ? v : 0.0;
}

QString PortfolioEntryLine(const HoldingText& h)
{
    // Without a name the other fields are dropped, yet the line is still written, so later entries
    // keep their position.
    if (h.name.isEmpty()) return QString(fieldsPerEntry, u'*');
    QStringList fields(fieldsPerEntry);
    fields[0] = h.name;
    fields[purchaseField - 1] = h.purchasePrice;
    fields[sharesField - 1] = h.sharesBought;
    fields[bonusField - 1] = h.bonusShares;
    QString line;
    for (const QString& f : fields)
        line += f + u'*';
    return line;
}

QString PortfolioFileText(int gridHeight, const QList<HoldingText>& entries)
{
    QString text = QStringLiteral(">") + QString::number(gridHeight) + quotes::lineBreak;
    for (const HoldingText& h : entries)
        text += PortfolioEntryLine(h) + quotes::lineBreak;
    return text;
}

HoldingText ParsePortfolioEntry(const QString& line)
{
    // "AB*" splits into two parts, so field 1 is found; "AB" gives one part and an empty name.
    const QStringList parts = line.split(u'*');
    // A field is found only when the "*" that ends it is there.
    const auto field = [&](int n) { return n < parts.size() ? parts[n - 1] : QString(); };
    return {field(1), field(purchaseField), field(sharesField), field(bonusField)};
}

} // namespace views
