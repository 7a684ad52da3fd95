#include "IndexedLineSource.h"

#include <QFile>

#include <algorithm>
#include <array>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Latin-1 characters as a case-insensitive comparison sees them. The one character whose fold
// lies outside Latin-1 (the micro sign) keeps its own code: no other Latin-1 character folds
// to the same letter, so matching stays exact for Latin-1 keys.
const std::array<char16_t, 256>& foldTable()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int c = 0; c < 256; ++c) {
            const char16_t f = QChar(c).toCaseFolded().unicode();
            t[static_cast<size_t>(c)] = f <= 0xff ? f : static_cast<char16_t>(c);
        }
        return t;
    }();
    return table;
}

// The bytes of one open file and its identity.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = 0;
    qint64 mtimeNs = 0;
};

} // namespace

struct IndexedLineSource::FileIndex {
    struct Line {
        qint64 start;
        qint64 length;
    };
    struct Selection {
        QStringList lines;
        size_t scanned = 0; // complete lines looked at
        quint64 generation = nextGeneration();
    };
    static quint64 nextGeneration()
    {
        static quint64 last = 0;
        return ++last;
    }

    FileStamp stamp;
    bool known = false;
    QByteArray bytes;
    std::vector<Line> lines; // complete lines: their end is certain
    qint64 pending = 0;      // start of the unfinished last line
    QHash<QString, Selection> selections;
    int rebuilds = 0;

    void reset()
    {
        known = false;
        bytes.clear();
        lines.clear();
        pending = 0;
        selections.clear();
    }

    // Cuts the complete lines out of what has arrived; a CR at the very end waits, since an
    // LF may follow it in the next append.
    void splitNew()
    {
        const char* d = bytes.constData();
        const qint64 n = bytes.size();
        qint64 start = pending;
        for (qint64 i = pending; i < n; ++i) {
            const char c = d[i];
            if (c == '\n') {
                lines.push_back(Line{start, i - start});
                start = i + 1;
            } else if (c == '\r') {
                if (i + 1 >= n) break;
                lines.push_back(Line{start, i - start});
                if (d[i + 1] == '\n') ++i;
                start = i + 1;
            }
        }
        pending = start;
    }
};

namespace {

// Key folded for comparison; false when a character lies outside Latin-1.
bool foldKey(const QString& key, std::vector<char16_t>& out)
{
    const auto& fold = foldTable();
    out.clear();
    for (const QChar c : key) {
        if (c.unicode() > 0xff) return false;
        out.push_back(fold[c.unicode()]);
    }
    return true;
}

bool containsFolded(const char* text, qint64 length, const std::vector<char16_t>& key)
{
    const auto& fold = foldTable();
    const qint64 k = static_cast<qint64>(key.size());
    if (k == 0) return true;
    const auto* u = reinterpret_cast<const unsigned char*>(text);
    for (qint64 i = 0; i + k <= length; ++i) {
        if (fold[u[i]] != key[0]) continue;
        qint64 j = 1;
        while (j < k && fold[u[i + j]] == key[static_cast<size_t>(j)])
            ++j;
        if (j == k) return true;
    }
    return false;
}

bool readStamp(int fd, FileStamp& stamp)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.mtimeNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

bool readAt(int fd, qint64 offset, qint64 length, char* into)
{
    qint64 done = 0;
    while (done < length) {
        const ssize_t got = ::pread(fd, into + done, static_cast<size_t>(length - done),
                                    static_cast<off_t>(offset + done));
        if (got <= 0) return false;
        done += got;
    }
    return true;
}

// The bytes kept are checked against the file over this many bytes before its old end.
constexpr qint64 tailCheck = 512;
// Queries remembered per file: the eleven charts, the history and room for picks.
constexpr qsizetype selectionLimit = 64;

} // namespace

IndexedLineSource::IndexedLineSource(const WorkFolder& f) : folder(f)
{
}

IndexedLineSource::~IndexedLineSource() = default;

int IndexedLineSource::rebuildCount(const QString& fileName) const
{
    const auto it = files.constFind(fileName);
    return it == files.constEnd() ? 0 : (*it)->rebuilds;
}

std::optional<LineSelection> IndexedLineSource::select(const QString& fileName,
                                                       const LineQuery& query)
{
    std::shared_ptr<FileIndex>& slot = files[fileName];
    if (!slot) slot = std::make_shared<FileIndex>();
    FileIndex& index = *slot;

    const QByteArray path = QFile::encodeName(folder.path(fileName));
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        index.reset();
        return std::nullopt;
    }
    FileStamp now;
    bool ok = readStamp(fd, now);
    if (ok && index.known) {
        const FileStamp& was = index.stamp;
        const qint64 have = index.bytes.size();
        bool same = now.device == was.device && now.inode == was.inode && now.size >= have &&
                    (now.size > have || now.mtimeNs == was.mtimeNs);
        if (same && have > 0) {
            // An outside edit shows in the bytes before the old end, even when the clock tick
            // of the change left the modification time as it was.
            const qint64 n = std::min(tailCheck, have);
            QByteArray tail(n, Qt::Uninitialized);
            same = readAt(fd, have - n, n, tail.data()) &&
                   std::equal(tail.cbegin(), tail.cend(), index.bytes.cend() - n);
        }
        if (!same) index.reset();
    }
    if (ok && !index.known) {
        index.reset();
        ++index.rebuilds;
    }
    if (ok && now.size > index.bytes.size()) {
        const qint64 from = index.bytes.size();
        // Grown by doubling: a day of appends costs a few copies, not one per cycle.
        if (index.bytes.capacity() < now.size)
            index.bytes.reserve(std::max<qint64>(now.size, 2 * index.bytes.capacity()));
        index.bytes.resize(now.size);
        ok = readAt(fd, from, now.size - from, index.bytes.data() + from);
        if (ok) index.splitNew();
    }
    ::close(fd);
    if (!ok) {
        index.reset();
        return std::nullopt;
    }
    index.stamp = now;
    index.known = true;

    const QString selectionKey = query.mark.isNull() ? query.key : query.mark + query.key;
    // Queries of securities no chart follows any more are let go now and then: a day of grid
    // picks would otherwise keep the lines of every security ever picked.
    if (index.selections.size() >= selectionLimit && !index.selections.contains(selectionKey))
        index.selections.clear();
    FileIndex::Selection& sel = index.selections[selectionKey];
    std::vector<char16_t> folded;
    const bool latin1 = foldKey(query.key, folded);
    const char* d = index.bytes.constData();
    const auto takes = [&](qint64 start, qint64 length) {
        if (!query.mark.isNull() && length > 0 && d[start] == query.mark.toLatin1() &&
            query.mark.unicode() <= 0xff)
            return true;
        if (latin1) return containsFolded(d + start, length, folded);
        return lineSelected(QString::fromLatin1(d + start, length), query);
    };
    for (size_t i = sel.scanned; i < index.lines.size(); ++i) {
        const FileIndex::Line& l = index.lines[i];
        if (takes(l.start, l.length)) sel.lines.append(QString::fromLatin1(d + l.start, l.length));
    }
    sel.scanned = index.lines.size();

    // The unfinished last line is read as it stands now, and looked at again next time.
    qint64 restLength = index.bytes.size() - index.pending;
    if (restLength > 0 && d[index.bytes.size() - 1] == '\r') --restLength;
    LineSelection out{sel.lines, sel.lines.size(), sel.generation};
    const bool restIsLine = index.bytes.size() > index.pending;
    if (restIsLine && takes(index.pending, restLength))
        out.lines.append(QString::fromLatin1(d + index.pending, restLength));
    return out;
}

} // namespace platform
