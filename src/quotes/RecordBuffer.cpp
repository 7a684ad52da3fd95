#include "RecordBuffer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace quotes {

namespace {
const QString recordEnd = QStringLiteral("\r\n");
}

qsizetype RecordBuffer::endOfRecord(QStringView text, qsizetype from)
{
    // A search for the CR alone runs many characters at a time.
    for (qsizetype i = from; (i = text.indexOf(u'\r', i)) >= 0; ++i)
        if (i + 1 < text.size() && text[i + 1] == u'\n') return i;
    return text.size();
}

RecordBuffer::RecordBuffer(const QString& text) : buffer(text)
{
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = endOfRecord(text, start);
        const QStringView record = QStringView(text).mid(start, end - start);
        const std::uint64_t hash = hashOf(record);
        if (!contains(record, hash)) insert(start, record.size(), hash);
        start = end + 2;
    }
}

std::uint64_t RecordBuffer::hashOf(QStringView record)
{
    // Eight bytes at a time, each word mixed in by a multiplication, then the whole mixed
    // once more so that the upper and the lower half both depend on every character.
    const auto* bytes = reinterpret_cast<const unsigned char*>(record.data());
    size_t left = static_cast<size_t>(record.size()) * sizeof(char16_t);
    std::uint64_t h = 0x243F6A8885A308D3ull ^ left;
    constexpr std::uint64_t k = 0x9E3779B97F4A7C15ull;
    for (; left >= 8; left -= 8, bytes += 8) {
        std::uint64_t w;
        std::memcpy(&w, bytes, 8);
        h = (h ^ w) * k;
        h ^= h >> 32;
    }
    if (left > 0) {
        std::uint64_t w = 0;
        std::memcpy(&w, bytes, left);
        h = (h ^ w) * k;
        h ^= h >> 32;
    }
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

bool RecordBuffer::contains(QStringView record, std::uint64_t hash) const
{
    if (table.empty()) return false;
    const size_t mask = table.size() - 1;
    const std::uint64_t upper = hash >> 32;
    for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = table[i];
        if (slot == 0) return false;
        if (slot >> 32 != upper) continue;
        const Record& r = records[static_cast<size_t>((slot & 0xFFFFFFFFu) - 1)];
        if (r.hash == hash && recordAt(r) == record) return true;
    }
}

void RecordBuffer::insert(qsizetype at, qsizetype length, std::uint64_t hash)
{
    records.push_back({at, length, hash});
    if (table.size() < 2 * records.size()) {
        grow();
        return;
    }
    const size_t mask = table.size() - 1;
    size_t i = static_cast<size_t>(hash) & mask;
    while (table[i] != 0)
        i = (i + 1) & mask;
    table[i] = (hash >> 32) << 32 | static_cast<std::uint64_t>(records.size());
}

void RecordBuffer::grow()
{
    size_t size = table.empty() ? 64 : table.size();
    while (size < 2 * records.size())
        size *= 2;
    table.assign(size, 0);
    const size_t mask = size - 1;
    for (size_t n = 0; n < records.size(); ++n) {
        const std::uint64_t hash = records[n].hash;
        size_t i = static_cast<size_t>(hash) & mask;
        while (table[i] != 0)
            i = (i + 1) & mask;
        table[i] = (hash >> 32) << 32 | static_cast<std::uint64_t>(n + 1);
    }
}

namespace {
char lowerAscii(char16_t c)
{
    return static_cast<char>(c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c);
}

// Whether `key` occurs in `text`, as QByteArrayView::contains tells. The places where both
// the key's first and last byte stand at the right distance are found sixteen at a time,
// and only those are compared whole: a day's records share most of their bytes, and few
// places pass both.
bool containsBytes(const char* text, qsizetype n, const char* key, qsizetype m)
{
    if (m == 0) return true;
    if (m > n) return false;
    if (m == 1) return std::memchr(text, key[0], static_cast<size_t>(n)) != nullptr;
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i first = _mm_set1_epi8(key[0]);
    const __m128i last = _mm_set1_epi8(key[m - 1]);
    for (; i + m - 1 + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + m - 1));
        auto both = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        for (; both != 0; both &= both - 1) {
            const qsizetype at = i + std::countr_zero(both);
            if (std::memcmp(text + at + 1, key + 1, static_cast<size_t>(m - 2)) == 0) return true;
        }
    }
#endif
    for (; i + m <= n; ++i)
        if (text[i] == key[0] && std::memcmp(text + i + 1, key + 1, static_cast<size_t>(m - 1)) == 0)
            return true;
    return false;
}
} // namespace

bool RecordBuffer::containsIgnoringCase(QStringView key) const
{
    if (!foldedMade) {
        const auto* c = reinterpret_cast<const char16_t*>(buffer.constData());
        const qsizetype n = buffer.size();
        // One pass folds and packs the text and notes any character beyond ASCII, which
        // makes the fold useless. The room of the last fold is taken again, unless a copy of
        // the buffer shares it: its old bytes are never copied.
        if (!folded.isDetached() || folded.capacity() < n)
            folded = QByteArray(n, Qt::Uninitialized);
        else
            folded.resize(n);
        char* out = folded.data();
        qsizetype i = 0;
        bool ascii = true;
#ifdef __SSE2__
        // Sixteen characters at a time, eight in each half: the letters A to Z get 0x20
        // added, then the low bytes are packed (characters beyond 0xFF saturate, but they
        // are beyond ASCII, and the fold goes unused).
        const __m128i beforeA = _mm_set1_epi16(u'A' - 1);
        const __m128i afterZ = _mm_set1_epi16(u'Z' + 1);
        const __m128i caseBit = _mm_set1_epi16(0x20);
        const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
        __m128i any = _mm_setzero_si128();
        const auto fold = [&](__m128i w) {
            any = _mm_or_si128(any, w);
            const __m128i letter = _mm_and_si128(_mm_cmpgt_epi16(w, beforeA),
                                                 _mm_cmplt_epi16(w, afterZ));
            return _mm_add_epi16(w, _mm_and_si128(letter, caseBit));
        };
        for (; i + 16 <= n; i += 16) {
            const __m128i a = fold(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i)));
            const __m128i b = fold(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i + 8)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(a, b));
        }
        ascii = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(any, high),
                                                  _mm_setzero_si128())) == 0xFFFF;
#endif
        for (; i < n; ++i) {
            const unsigned u = c[i];
            ascii = ascii && u < 0x80;
            out[i] = static_cast<char>(u | (u - u'A' < 26u) << 5);
        }
        foldedAscii = ascii;
        if (!foldedAscii) folded.clear();
        foldedMade = true;
    }
    // Beyond ASCII, characters fold in ways a byte table does not know (the Kelvin sign is
    // a "k"): the full comparison decides. So it does for an empty key.
    if (!foldedAscii || key.isEmpty()) return buffer.contains(key, Qt::CaseInsensitive);
    char small[64];
    QByteArray large;
    char* k = small;
    if (key.size() > qsizetype(sizeof small)) {
        large.resize(key.size());
        k = large.data();
    }
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char16_t c = key.at(i).unicode();
        if (c >= 0x80) return buffer.contains(key, Qt::CaseInsensitive);
        k[i] = lowerAscii(c);
    }
    return containsBytes(folded.constData(), folded.size(), k, key.size());
}

void RecordBuffer::append(QStringView record, std::uint64_t hash)
{
    foldedMade = false;
    const qsizetype at = buffer.size();
    buffer += record;
    buffer += recordEnd;
    if (!contains(record, hash)) insert(at, record.size(), hash);
}

void RecordBuffer::clear()
{
    foldedMade = false;
    // The next cycle holds about as many records: their room is taken at once.
    const qsizetype had = buffer.size();
    buffer.clear();
    buffer.reserve(had);
    records.clear();
    // The table keeps its size: the next cycle holds as many records.
    std::fill(table.begin(), table.end(), 0);
}

} // namespace quotes
