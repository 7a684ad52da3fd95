#include "RecordBuffer.h"

namespace quotes {

namespace {
const QString recordEnd = QStringLiteral("\r\n");
}

RecordBuffer::RecordBuffer(const QString& text) : buffer(text)
{
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(recordEnd, start);
        if (end < 0) end = text.size();
        records.insert(text.mid(start, end - start));
        start = end + recordEnd.size();
    }
}

namespace {
char lowerAscii(char16_t c)
{
    return static_cast<char>(c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c);
}
} // namespace

bool RecordBuffer::containsIgnoringCase(QStringView key) const
{
    if (!foldedMade) {
        const auto* c = reinterpret_cast<const char16_t*>(buffer.constData());
        const qsizetype n = buffer.size();
        char16_t any = 0;
        for (qsizetype i = 0; i < n; ++i)
            any |= c[i];
        foldedAscii = any < 0x80;
        if (foldedAscii) {
            folded.resize(n);
            char* out = folded.data();
            for (qsizetype i = 0; i < n; ++i)
                out[i] = lowerAscii(c[i]);
        } else {
            folded.clear();
        }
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
    return QByteArrayView(folded).contains(QByteArrayView(k, key.size()));
}

void RecordBuffer::append(const QString& record)
{
    foldedMade = false;
    buffer += record;
    buffer += recordEnd;
    records.insert(record);
}

void RecordBuffer::clear()
{
    foldedMade = false;
    buffer.clear();
    records.clear();
}

} // namespace quotes
