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
    constexpr int length = line::changePct.width() + 2 + line::name.width() + 2 +
                           line::lastPrice.width() + line::quoteTime.width();
    QString entry(length, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(entry.data());
    auto f = [&](Field fld) {
        const QStringView part = cutView(l, fld);
        out = std::copy(part.utf16(), part.utf16() + part.size(), out);
        out = std::fill_n(out, fld.width() - part.size(), u' ');
    };
    f(line::changePct);
    *out++ = u'%';
    *out++ = u' ';
    f(line::name);
    *out++ = u' ';
    *out++ = u' ';
    f(line::lastPrice);
    f(line::quoteTime);
    return entry;
}

namespace {
// Case-insensitive order as QString::compare gives it. Entries are mostly ASCII, which is
// folded here; from the first other character on, the full comparison decides.
bool lessIgnoringCase(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const QChar* pa = a.constData();
    const QChar* pb = b.constData();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t ca = pa[i].unicode();
        char16_t cb = pb[i].unicode();
        if (ca == cb) continue;
        if (ca >= 0x80 || cb >= 0x80) return a.compare(b, Qt::CaseInsensitive) < 0;
        if (ca >= u'A' && ca <= u'Z') ca += u'a' - u'A';
        if (cb >= u'A' && cb <= u'Z') cb += u'a' - u'A';
        if (ca != cb) return ca < cb;
    }
    return a.size() < b.size();
}
} // namespace

void MoverLists::insertSorted(QStringList& list, const QString& entry)
{
    // A sorted list box: case-insensitive order, a new equal entry after the old ones.
    list.insert(std::upper_bound(list.begin(), list.end(), entry, lessIgnoringCase), entry);
}

void MoverLists::offer(const QString& l)
{
    if (!IsNamedLine(l) || charAt(l, line::timeColon) != u':') return;
    const double change = NumericValue(cutView(l, line::changePct));
    if (change >= 1.0)
        insertSorted(risesList, entryFor(l));
    else if (change <= -1.0)
        insertSorted(fallsList, entryFor(l));
}

namespace {
// The report of one list: its title, the columns line and the entries from the last to the
// first, each line ended by CR LF, made in one buffer.
void buildReport(QString& out, QLatin1String title, const QStringList& entries)
{
    const QLatin1String columns("      %    Titolo       Quotaz  ore");
    qsizetype length = title.size() + columns.size() + 2 * lineBreak.size();
    for (const QString& e : entries)
        length += e.size() + lineBreak.size();
    out.clear();
    out.reserve(length);
    out += title;
    out += lineBreak;
    out += columns;
    out += lineBreak;
    for (auto e = entries.crbegin(); e != entries.crend(); ++e) {
        out += *e;
        out += lineBreak;
    }
}
} // namespace

void MoverLists::buildReports()
{
    // The lists run from the smallest change up; the reports start with the largest.
    buildReport(risesText, QLatin1String("            I maggiori Rialzi:"), risesList);
    buildReport(fallsText, QLatin1String("            I maggiori Ribassi:"), fallsList);
}

} // namespace quotes
