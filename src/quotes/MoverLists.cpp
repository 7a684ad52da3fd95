#include "MoverLists.h"

#include "CaptureState.h"
#include "QuoteText.h"

#include <algorithm>

namespace quotes {

void MoverLists::clear()
{
    risesList.clear();
    fallsList.clear();
}

QString MoverLists::entryFor(const QString& l)
{
    auto f = [&](Field fld) { return padRight(cut(l, fld), fld.width()); };
    return f(line::changePct) + QStringLiteral("% ") + f(line::name) + QStringLiteral("  ") +
           f(line::lastPrice) + f(line::quoteTime);
}

void MoverLists::insertSorted(QStringList& list, const QString& entry)
{
    // A sorted list box: case-insensitive order, a new equal entry after the old ones.
    const auto at =
        std::upper_bound(list.begin(), list.end(), entry, [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
    list.insert(at, entry);
}

void MoverLists::offer(const QString& l)
{
    if (!IsNamedLine(l) || charAt(l, line::timeColon) != u':') return;
    const double change = NumericValue(cut(l, line::changePct));
    if (change >= 1.0)
        insertSorted(risesList, entryFor(l));
    else if (change <= -1.0)
        insertSorted(fallsList, entryFor(l));
}

void MoverLists::buildReports()
{
    const QString columns = QStringLiteral("      %    Titolo       Quotaz  ore");
    // The lists run from the smallest change up; the reports start with the largest.
    risesText = QStringLiteral("            I maggiori Rialzi:") + lineBreak + columns + lineBreak;
    for (auto e = risesList.crbegin(); e != risesList.crend(); ++e)
        risesText += *e + lineBreak;
    fallsText = QStringLiteral("            I maggiori Ribassi:") + lineBreak + columns + lineBreak;
    for (auto e = fallsList.crbegin(); e != fallsList.crend(); ++e)
        fallsText += *e + lineBreak;
}

} // namespace quotes
