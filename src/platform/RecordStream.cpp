#include "RecordStream.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

bool StreamCrLfPieces(const WorkFolder& folder, const QString& name, qsizetype keep,
                      const std::function<void(QByteArrayView piece, qint64 length)>& each)
{
    QFile file(folder.path(name));
    if (!file.open(QIODevice::ReadOnly)) return false;
    constexpr qint64 chunkSize = 256 * 1024;
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    // The first `keep` bytes of a piece put together from parts (one running over a chunk's
    // end, or holding a lone LF); a plain piece inside one chunk is given from the chunk.
    std::vector<char> piece(static_cast<size_t>(std::max<qsizetype>(keep, 0)));
    qsizetype kept = 0;
    qint64 length = 0; // its full length so far
    char last = 0;     // its last byte so far
    const auto add = [&](const char* from, qint64 n) {
        if (n <= 0) return;
        const qint64 room = keep - kept;
        if (room > 0) {
            const qint64 take = std::min(room, n);
            std::memcpy(piece.data() + kept, from, static_cast<size_t>(take));
            kept += take;
        }
        length += n;
        last = from[n - 1];
    };
    for (;;) {
        const qint64 got = file.read(chunk.data(), chunkSize);
        if (got < 0) return false;
        if (got == 0) break;
        const char* d = chunk.constData();
        qint64 at = 0;
        while (at < got) {
            const auto* nl = static_cast<const char*>(std::memchr(d + at, '\n', got - at));
            if (!nl) {
                add(d + at, got - at);
                break;
            }
            const qint64 end = nl - d;
            if (length == 0 && end > at && d[end - 1] == '\r') {
                // A whole piece inside the chunk.
                const qint64 n = end - 1 - at;
                each(QByteArrayView(d + at, std::min<qint64>(n, keep)), n);
                at = end + 1;
                continue;
            }
            add(d + at, end - at);
            at = end + 1;
            if (length > 0 && last == '\r') {
                // The CR of the line end is no part of the piece.
                const qint64 n = length - 1;
                each(QByteArrayView(piece.data(), std::min<qint64>(n, kept)), n);
                kept = 0;
                length = 0;
                last = 0;
            } else {
                add(nl, 1);
            }
        }
    }
    if (length > 0) each(QByteArrayView(piece.data(), kept), length);
    return true;
}

} // namespace platform
