/*
 * Splits a file's bytes into lines, keeps those the query selects together with their byte places,
 * and turns such places back into text. Latin-1 decoding makes one character of each byte, so
 * places counted in bytes also fit the decoded text.
 */
#include "LiteralLineSource.h"

namespace platform {

bool lineSelected(const QString& line, const LineQuery& query)
{
    if (!query.mark.isNull() && line.startsWith(query.mark)) return true;
    return line.contains(query.key, Qt::CaseInsensitive);
}

std::optional<LineSelection> LiteralLineSource::select(const QString& fileName,
                                                       const LineQuery& query, quint64, qint64)
{
    const auto bytes = folder.readBytes(fileName);
    if (!bytes) return std::nullopt;
    LineSelection out;
    const char* d = bytes->constData();
    const qint64 n = bytes->size();
    const auto take = [&](qint64 start, qint64 end) {
        const QString line = QString::fromLatin1(d + start, end - start);
        if (!lineSelected(line, query)) return;
        out.refs.push_back(LineRef{start, end - start});
        out.lines.append(line);
    };
    qint64 start = 0;
    for (qint64 i = 0; i < n; ++i) {
        if (d[i] != '\n' && d[i] != '\r') continue;
        take(start, i);
        // CR LF is one line end: in "a\r\nb" the second line starts at byte 3, with no empty line
        // between.
        if (d[i] == '\r' && i + 1 < n && d[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Text after the last line end is a line too; a file that ends in a line end adds no empty
    // one.
    if (start < n) take(start, n);
    return out;
}

std::optional<QStringList> LiteralLineSource::lineTexts(const QString& fileName, quint64,
                                                        const std::vector<LineRef>& refs)
{
    const auto bytes = folder.readBytes(fileName);
    if (!bytes) return std::nullopt;
    QStringList out;
    for (const LineRef& ref : refs) {
        // One place outside the file fails the whole call, so texts and places always pair up.
        if (ref.offset < 0 || ref.length < 0 || ref.offset + ref.length > bytes->size())
            return std::nullopt;
        out.append(QString::fromLatin1(bytes->constData() + ref.offset, ref.length));
    }
    return out;
}

} // namespace platform
