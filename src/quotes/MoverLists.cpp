#include "MoverLists.h"

#include "CaptureState.h"
#include "QuoteText.h"

#include <algorithm>
#include <cstring>

namespace quotes {

namespace {
constexpr int entryLength = line::changePct.width() + 2 + line::name.width() + 2 +
                            line::lastPrice.width() + line::quoteTime.width();

// The entry of a line: its change, name, last price and time in columns.
void writeEntry(const QString& l, char16_t* out)
{
    if (l.size() >= line::quoteTime.last) {
        // Every field there at its full width: plain copies.
        const QChar* in = l.constData();
        const auto copy = [&](Field fld) {
            std::memcpy(out, in + fld.first - 1, static_cast<size_t>(fld.width()) * 2);
            out += fld.width();
        };
        copy(line::changePct);
        *out++ = u'%';
        *out++ = u' ';
        copy(line::name);
        *out++ = u' ';
        *out++ = u' ';
        copy(line::lastPrice);
        copy(line::quoteTime);
        return;
    }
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
}

// Case-insensitive order as QString::compare gives it. Entries are mostly ASCII, which is
// folded here; from the first other character on, the full comparison decides.
bool lessIgnoringCase(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t* pa = a.utf16();
    const char16_t* pb = b.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t ca = pa[i];
        char16_t cb = pb[i];
        if (ca == cb) continue;
        if (ca >= 0x80 || cb >= 0x80) return a.compare(b, Qt::CaseInsensitive) < 0;
        if (ca >= u'A' && ca <= u'Z') ca += u'a' - u'A';
        if (cb >= u'A' && cb <= u'Z') cb += u'a' - u'A';
        if (ca != cb) return ca < cb;
    }
    return a.size() < b.size();
}

// The first eight characters of an entry folded as lessIgnoringCase folds them, one to a
// byte from the most significant on, so that two words compare as those characters do.
constexpr std::uint64_t noKey = ~std::uint64_t(0);
static_assert(entryLength >= 8);
std::uint64_t sortKey(const char16_t* entry)
{
    std::uint64_t key = 0;
    for (int i = 0; i < 8; ++i) {
        char16_t c = entry[i];
        if (c >= 0x80) return noKey;
        if (c >= u'A' && c <= u'Z') c += u'a' - u'A';
        key = key << 8 | c;
    }
    return key;
}
} // namespace

QString MoverLists::entryFor(const QString& l)
{
    QString entry(entryLength, Qt::Uninitialized);
    writeEntry(l, reinterpret_cast<char16_t*>(entry.data()));
    return entry;
}

void MoverLists::clear()
{
    risesList.clear();
    fallsList.clear();
}

QStringView MoverLists::SortedEntries::at(size_t i) const
{
    return QStringView(chars.data() + static_cast<size_t>(order[i]) * entryLength, entryLength);
}

void MoverLists::SortedEntries::insert(const QString& l)
{
    const auto number = static_cast<unsigned>(order.size());
    chars.resize(chars.size() + entryLength);
    char16_t* entry = chars.data() + static_cast<size_t>(number) * entryLength;
    writeEntry(l, entry);
    const QStringView e(entry, entryLength);
    const std::uint64_t key = sortKey(entry);
    // Words that differ, both of ASCII characters, order their entries; else the entries
    // themselves decide.
    const auto place = std::upper_bound(
        keys.begin(), keys.end(), key, [&](std::uint64_t a, const std::uint64_t& b) {
            if (a != b && a != noKey && b != noKey) return a < b;
            const auto i = static_cast<size_t>(&b - keys.data());
            return lessIgnoringCase(e, at(i));
        });
    const auto slot = place - keys.begin();
    keys.insert(place, key);
    order.insert(order.begin() + slot, number);
}

QStringList MoverLists::SortedEntries::entries() const
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(order.size()));
    for (size_t i = 0; i < order.size(); ++i)
        out.append(at(i).toString());
    return out;
}

void MoverLists::SortedEntries::appendReversed(QString& out, const QString& end) const
{
    for (size_t i = order.size(); i-- > 0;) {
        out += at(i);
        out += end;
    }
}

void MoverLists::offer(const QString& l)
{
    if (!IsNamedLine(l) || charAt(l, line::timeColon) != u':') return;
    const double change = NumericValue(cutView(l, line::changePct));
    if (change >= 1.0)
        risesList.insert(l);
    else if (change <= -1.0)
        fallsList.insert(l);
}

namespace {
// The report of one list: its title, the columns line and the entries from the last to the
// first, each line ended by CR LF, made in one buffer.
template <typename Entries>
void buildReport(QString& out, QLatin1String title, const Entries& entries)
{
    const QLatin1String columns("      %    Titolo       Quotaz  ore");
    const qsizetype length = title.size() + columns.size() + 2 * lineBreak.size() +
                             static_cast<qsizetype>(entries.size()) *
                                 (entryLength + lineBreak.size());
    out.clear();
    out.reserve(length);
    out += title;
    out += lineBreak;
    out += columns;
    out += lineBreak;
    entries.appendReversed(out, lineBreak);
}
} // namespace

void MoverLists::buildReports()
{
    // The lists run from the smallest change up; the reports start with the largest.
    buildReport(risesText, QLatin1String("            I maggiori Rialzi:"), risesList);
    buildReport(fallsText, QLatin1String("            I maggiori Ribassi:"), fallsList);
}

} // namespace quotes
