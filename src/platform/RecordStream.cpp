#include "RecordStream.h"

#include <QFile>

#include <cstring>

namespace platform {

bool StreamCrLfPieces(const WorkFolder& folder, const QString& name, qsizetype keep,
                      const std::function<void(QByteArrayView piece, qint64 length)>& each)
{
    QFile file(folder.path(name));
    if (!file.open(QIODevice::ReadOnly)) return false;
    constexpr qint64 chunkSize = 256 * 1024;
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    QByteArray piece; // the first `keep` bytes of the piece being read
    piece.reserve(keep);
    qint64 length = 0; // its full length so far
    char last = 0;     // its last byte so far
    const auto add = [&](const char* from, qint64 n) {
        if (n <= 0) return;
        const qint64 room = keep - piece.size();
        if (room > 0) piece.append(from, std::min(room, n));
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
            add(d + at, end - at);
            at = end + 1;
            if (length > 0 && last == '\r') {
                // The CR of the line end is no part of the piece.
                const qint64 n = length - 1;
                each(QByteArrayView(piece.constData(), std::min<qint64>(n, piece.size())), n);
                piece.clear();
                length = 0;
                last = 0;
            } else {
                add(nl, 1);
            }
        }
    }
    if (length > 0) each(QByteArrayView(piece.constData(), piece.size()), length);
    return true;
}

} // namespace platform
