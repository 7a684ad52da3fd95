#include "HistorySeries.h"

#include "ChartTexts.h"
#include "ShortText.h"

#include <quotes/CaptureState.h>
#include <quotes/QuoteText.h>

namespace charts {

namespace {
// A listing line: a blank, the date, a blank and the listed price, 19 characters.
constexpr int listingLineLength = 19;
} // namespace

QString historyListingHeading(const QString& key)
{
    return texts::listingTitle + key + quotes::lineBreak + texts::listingHeading +
           quotes::lineBreak;
}

QString HistorySeries::readoutLine(qsizetype k) const
{
    if (k < 1 || k > static_cast<qsizetype>(listed.size())) return {};
    const Listed& l = listed[static_cast<size_t>(k - 1)];
    // Padded so the readout can count on one length per line.
    return quotes::padRight(QStringLiteral(" ") + date(l.date).toString() +
                                QStringLiteral(" ") + UnpackShortText(l.price),
                            listingLineLength);
}

QString HistorySeries::readoutText() const
{
    QString out;
    out.reserve(static_cast<qsizetype>(listed.size()) * (listingLineLength + 2));
    for (qsizetype k = 1; k <= static_cast<qsizetype>(listed.size()); ++k)
        out += readoutLine(k) + quotes::lineBreak;
    return out;
}

QString HistorySeries::listing() const
{
    if (heading.isEmpty()) return {};
    return heading + readoutText();
}

} // namespace charts
