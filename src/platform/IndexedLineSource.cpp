#include "IndexedLineSource.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Latin-1 characters as a case-insensitive comparison sees them. The one character whose fold
// lies outside Latin-1 (the micro sign) keeps its own code: no other Latin-1 character folds
// to the same letter, so matching stays exact for Latin-1 keys.
const std::array<unsigned char, 256>& foldTable()
{
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (int c = 0; c < 256; ++c) {
            const char16_t f = QChar(c).toCaseFolded().unicode();
            t[static_cast<size_t>(c)] = static_cast<unsigned char>(f <= 0xff ? f : c);
        }
        return t;
    }();
    return table;
}

// What the index keeps of the bytes after a record's name: a class bit per byte, the bytes
// that records carry there (blank, digits, signs, separators) each with a class of its own,
// every other byte sharing one of the remaining bits. A line end has a bit of its own.
constexpr quint64 lineEndBit = quint64(1) << 63;
const std::array<quint64, 256>& classTable()
{
    static const std::array<quint64, 256> table = [] {
        std::array<quint64, 256> t{};
        const char* common = " 0123456789,.:+-/";
        const auto& fold = foldTable();
        for (int c = 0; c < 256; ++c) {
            const unsigned char f = fold[static_cast<size_t>(c)];
            const char* at = f ? std::strchr(common, f) : nullptr;
            const int bit = at ? static_cast<int>(at - common) : 17 + f % 46;
            t[static_cast<size_t>(c)] = quint64(1) << bit;
        }
        t['\r'] = lineEndBit;
        t['\n'] = lineEndBit;
        return t;
    }();
    return table;
}

// Whether any of the eight bytes of a word is `c`.
constexpr bool hasByte(quint64 word, unsigned char c)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    const quint64 x = word ^ (ones * c);
    return ((x - ones) & ~x & (ones << 7)) != 0;
}

// The identity of an open file.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = 0;
    qint64 mtimeNs = 0;
};

bool stampOf(const struct stat& st, FileStamp& stamp)
{
    if (!S_ISREG(st.st_mode)) return false;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.mtimeNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

bool readStamp(int fd, FileStamp& stamp)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && stampOf(st, stamp);
}

// The stamp of an open file, from its status when that was read on the way; false when it is
// no regular file or cannot be looked at.
bool readStamp(int fd, const std::optional<struct stat>& status, FileStamp& stamp)
{
    return status ? stampOf(*status, stamp) : readStamp(fd, stamp);
}

bool readAt(int fd, qint64 offset, qint64 length, char* into, qint64& counted)
{
    counted += length;
    qint64 done = 0;
    while (done < length) {
        const ssize_t got = ::pread(fd, into + done, static_cast<size_t>(length - done),
                                    static_cast<off_t>(offset + done));
        if (got <= 0) return false;
        done += got;
    }
    return true;
}

// The name of a record: the first bytes of its line.
constexpr int nameLength = 16;
// The bytes kept are checked against the file over this many bytes before its old end.
constexpr qint64 tailCheck = 512;
constexpr qint64 chunkSize = 256 * 1024;
// Lines closer than this are read with one call, up to a span of this many bytes.
constexpr qint64 readGap = 4096;
constexpr qint64 spanLimit = 1024 * 1024;
// The selected lines are read about this many bytes at a time.
constexpr qint64 batchBytes = 1024 * 1024;
// From this many calls on, the reads of a batch are shared among a few threads: a first
// selection of a long day reads a line from every cycle, and each call costs the same little
// whatever thread makes it.
constexpr size_t sharedReads = 256;
constexpr size_t sharedPiece = 64;
constexpr int readThreads = 4;

// Bytes of the file to read with one call: lines `first` to `last` of a selection, put at `at`
// of the batch's buffer; `at` -1: lines that are their names, nothing to read.
struct Span {
    size_t first;
    size_t last;
    qint64 start;
    qint64 end;
    qint64 at;
};

bool readSpans(int fd, const std::vector<Span>& spans, char* into, qint64& counted)
{
    std::vector<const Span*> reads;
    reads.reserve(spans.size());
    for (const Span& s : spans)
        if (s.at >= 0) reads.push_back(&s);
    const auto readPart = [&reads, fd, into](size_t from, size_t to, qint64& bytes) {
        for (size_t k = from; k < to; ++k) {
            const Span& s = *reads[k];
            if (!readAt(fd, s.start, s.end - s.start, into + s.at, bytes)) return false;
        }
        return true;
    };
    const int helpers = reads.size() < sharedReads
                            ? 0
                            : std::clamp(QThread::idealThreadCount(), 1, readThreads) - 1;
    if (helpers == 0) return readPart(0, reads.size(), counted);
    // The reads are taken a piece at a time by this thread and by helpers from the pool,
    // whichever comes first: on a busy machine a helper that starts late finds nothing left
    // and is not waited for. Only the shared counts live on past this call.
    struct Shared {
        std::atomic<size_t> next = 0;
        std::atomic<size_t> done = 0;
        std::atomic<qint64> bytes = 0;
        std::atomic<bool> failed = false;
    };
    const auto shared = std::make_shared<Shared>();
    const size_t pieces = (reads.size() + sharedPiece - 1) / sharedPiece;
    const auto work = [&readPart, &reads, pieces](Shared& s) {
        for (size_t p; (p = s.next.fetch_add(1)) < pieces;) {
            qint64 bytes = 0;
            if (!readPart(p * sharedPiece, std::min(reads.size(), (p + 1) * sharedPiece), bytes))
                s.failed = true;
            s.bytes += bytes;
            s.done.fetch_add(1);
            s.done.notify_all();
        }
    };
    for (int h = 0; h < helpers; ++h) {
        // The references are used only while a piece is still to be read, and this call
        // waits for every piece taken.
        const bool started = QThreadPool::globalInstance()->tryStart([shared, work, pieces] {
            if (shared->next.load() < pieces) work(*shared);
        });
        if (!started) break;
    }
    work(*shared);
    for (size_t d; (d = shared->done.load()) < pieces;)
        shared->done.wait(d);
    counted += shared->bytes;
    return !shared->failed;
}

struct NameKey {
    std::array<char, nameLength> bytes{};
    int length = 0;
    bool operator==(const NameKey& o) const
    {
        return length == o.length &&
               std::equal(bytes.begin(), bytes.begin() + length, o.bytes.begin());
    }
};
struct NameHash {
    size_t operator()(const NameKey& k) const
    {
        return qHashBits(k.bytes.data(), static_cast<size_t>(k.length));
    }
};

// The longest number a place takes.
constexpr size_t maxNumberBytes = 10;

void putNumber(std::vector<unsigned char>& out, quint64 v)
{
    while (v >= 0x80) {
        out.push_back(static_cast<unsigned char>((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<unsigned char>(v));
}

quint64 takeNumber(const std::vector<unsigned char>& in, size_t& at)
{
    quint64 v = 0;
    int shift = 0;
    for (;;) {
        const unsigned char b = in[at++];
        v |= static_cast<quint64>(b & 0x7f) << shift;
        if (b < 0x80) return v;
        shift += 7;
    }
}

// Key folded for comparison; false when a character lies outside Latin-1.
bool foldKey(const QString& key, std::vector<unsigned char>& out)
{
    const auto& fold = foldTable();
    out.clear();
    for (const QChar c : key) {
        if (c.unicode() > 0xff) return false;
        out.push_back(fold[c.unicode()]);
    }
    return true;
}

bool containsFolded(const char* text, qint64 length, const std::vector<unsigned char>& key)
{
    const auto& fold = foldTable();
    const auto k = static_cast<qint64>(key.size());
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

enum class Takes { None, All, Some };

// Puts places in file order. They come group after group, each group's in order, and groups
// that follow each other in the file mostly continue each other: the ascending runs are
// merged, which costs a pass per doubling of their length rather than a whole sort.
template <typename T> void sortByOffset(std::vector<T>& v)
{
    std::vector<size_t> starts{0};
    for (size_t i = 1; i < v.size(); ++i)
        if (v[i].offset < v[i - 1].offset) starts.push_back(i);
    if (starts.size() <= 1) return;
    starts.push_back(v.size());
    const auto before = [](const T& a, const T& b) { return a.offset < b.offset; };
    while (starts.size() > 2) {
        std::vector<size_t> merged;
        size_t r = 0;
        for (; r + 2 < starts.size(); r += 2) {
            std::inplace_merge(v.begin() + static_cast<std::ptrdiff_t>(starts[r]),
                               v.begin() + static_cast<std::ptrdiff_t>(starts[r + 1]),
                               v.begin() + static_cast<std::ptrdiff_t>(starts[r + 2]), before);
            merged.push_back(starts[r]);
        }
        if (r + 1 < starts.size()) merged.push_back(starts[r]);
        merged.push_back(v.size());
        starts = std::move(merged);
    }
}

} // namespace

struct IndexedLineSource::FileIndex {
    // The lines that begin with one name. Their places are kept as steps from one line's
    // start to the next one's and lengths, and a line whose step and length are those of the
    // line before costs nothing but a count: records of one width, written cycle after cycle
    // in the same order, take a few bytes a name for a whole day.
    struct Group {
        NameKey name;            // the first bytes of its lines, up to nameLength
        quint64 restClasses = 0; // classes of the bytes seen after the name
        // Entries, as varints: (step << 2) | 1 a line of the last length, (step << 2) | 3
        // then its length a line of another, (count << 1) lines repeating the last step and
        // length.
        std::vector<unsigned char> places;
        qint64 lastOffset = 0; // the start of the last line
        qint64 step = -1;      // the step and length of the last line written out
        qint64 length = 0;
        qint64 repeats = 0; // lines after it with the same step and length, not yet written
        int next = -1;      // the group whose line followed one of this group's last time
        QByteArrayView nameBytes() const { return {name.bytes.data(), name.length}; }
        bool restHas(unsigned char folded) const { return restClasses & classTable()[folded]; }

        void flushRepeats()
        {
            if (repeats > 0) putNumber(places, static_cast<quint64>(repeats) << 1);
            repeats = 0;
        }
        void add(qint64 offset, qint64 lineLength)
        {
            const qint64 s = offset - lastOffset;
            lastOffset = offset;
            if (s == step && lineLength == length) {
                ++repeats;
                return;
            }
            flushRepeats();
            if (lineLength == length && step >= 0) {
                putNumber(places, (static_cast<quint64>(s) << 2) | 1);
            } else {
                putNumber(places, (static_cast<quint64>(s) << 2) | 3);
                putNumber(places, static_cast<quint64>(lineLength));
            }
            step = s;
            length = lineLength;
        }
        // Calls f(offset, length) for each line that starts at `from` or later, in order.
        template <typename F> void forEachLine(qint64 from, F&& f) const
        {
            qint64 offset = 0;
            qint64 s = 0;
            qint64 n = 0;
            const auto repeat = [&](qint64 count) {
                // Lines before `from` are stepped over at once.
                if (s > 0 && offset + count * s < from) {
                    offset += count * s;
                    return;
                }
                for (; count > 0; --count) {
                    offset += s;
                    if (offset >= from) f(offset, n);
                }
            };
            for (size_t at = 0; at < places.size();) {
                const quint64 h = takeNumber(places, at);
                if (!(h & 1)) {
                    repeat(static_cast<qint64>(h >> 1));
                    continue;
                }
                s = static_cast<qint64>(h >> 2);
                if (h & 2) n = static_cast<qint64>(takeNumber(places, at));
                offset += s;
                if (offset >= from) f(offset, n);
            }
            repeat(repeats);
        }
    };

    static quint64 nextGeneration()
    {
        static quint64 last = 0;
        return ++last;
    }

    // The groups a query takes, kept for the next query with the same key: a day's cycles
    // ask for the same few keys again and again, while the groups stay the same.
    struct QueryMemo {
        size_t groupsSeen = 0;    // groups looked at so far
        quint64 restChanges = 0;  // the count below when they were
        std::vector<std::pair<int, Takes>> taking;
    };
    static constexpr size_t memoLimit = 32;

    // The path of the file by its name as given, made once.
    QByteArray namedPath;
    // The file of that path, kept open while the path leads to it and its status stays as
    // it was when it was opened: -1 when none is.
    int keptFd = -1;
    struct stat keptStatus {};
    FileIndex() = default;
    FileIndex(const FileIndex&) = delete;
    FileIndex& operator=(const FileIndex&) = delete;
    ~FileIndex() { closeKept(); }
    void closeKept()
    {
        if (keptFd >= 0) ::close(keptFd);
        keptFd = -1;
    }
    FileStamp stamp;
    bool known = false;
    quint64 generation = 0;
    qint64 size = 0;    // bytes looked at
    qint64 pending = 0; // start of the unfinished last line
    QByteArray tail;    // the last bytes looked at
    std::vector<Group> groups;
    std::unordered_map<NameKey, int, NameHash> groupOf;
    int rebuilds = 0;
    qint64 bytesRead = 0;
    // Counts the times a group saw a new class of bytes after its name, which may change what
    // it takes.
    quint64 restChanges = 0;
    std::unordered_map<std::string, QueryMemo> memos;

    void reset()
    {
        known = false;
        size = 0;
        pending = 0;
        tail.clear();
        groups.clear();
        groupOf.clear();
        memos.clear();
    }

    // The memo of a query, brought up to date with the groups.
    const QueryMemo& memoFor(const std::vector<unsigned char>& key, bool latin1, int mark)
    {
        std::string id(key.begin(), key.end());
        id += latin1 ? '\1' : '\0';
        id += std::to_string(mark);
        auto it = memos.find(id);
        if (it == memos.end()) {
            if (memos.size() >= memoLimit) memos.clear();
            it = memos.emplace(std::move(id), QueryMemo{}).first;
        }
        QueryMemo& m = it->second;
        if (m.restChanges != restChanges) m = QueryMemo{0, restChanges, {}};
        for (size_t gi = m.groupsSeen; gi < groups.size(); ++gi) {
            const Takes t = latin1 ? takes(groups[gi], key, mark) : Takes::Some;
            if (t != Takes::None) m.taking.emplace_back(static_cast<int>(gi), t);
        }
        m.groupsSeen = groups.size();
        return m;
    }

    // Reads the file from the unfinished last line to `end` and files away the lines that
    // are complete; a CR at the very end waits, since an LF may follow it in the next append.
    bool extend(int fd, qint64 end)
    {
        const auto& classes = classTable();
        const bool growSlowly = size > 0;
        // A cycle's appends are a few kilobytes: a buffer of their size, not of a chunk.
        QByteArray chunk(std::min(chunkSize, end - pending), Qt::Uninitialized);
        qint64 lineStart = pending;
        NameKey name;
        quint64 seen = 0;    // classes after the name, this line
        bool skipLf = false; // the line before ended with a CR: an LF right after belongs to it
        int previous = -1;   // the group of the line before
        const auto endLine = [&](qint64 lineEnd) {
            int gi = previous >= 0 ? groups[static_cast<size_t>(previous)].next : -1;
            // Records come in the same order cycle after cycle: the guess is mostly right.
            if (gi < 0 || !(groups[static_cast<size_t>(gi)].name == name)) gi = groupIndex(name);
            if (previous >= 0) groups[static_cast<size_t>(previous)].next = gi;
            Group& g = groups[static_cast<size_t>(gi)];
            if ((g.restClasses | seen) != g.restClasses) {
                g.restClasses |= seen;
                ++restChanges;
            }
            // Lists already cut to size grow by an eighth, not by doubling: a day of appends
            // leaves little unused room.
            if (growSlowly && g.places.capacity() - g.places.size() < 3 * maxNumberBytes)
                g.places.reserve(g.places.size() + g.places.size() / 8 + 4 * maxNumberBytes);
            g.add(lineStart, lineEnd - lineStart);
            previous = gi;
            name.length = 0;
            seen = 0;
        };
        for (qint64 at = pending; at < end;) {
            const qint64 n = std::min(chunkSize, end - at);
            if (!readAt(fd, at, n, chunk.data(), bytesRead)) return false;
            const auto* d = reinterpret_cast<const unsigned char*>(chunk.constData());
            if (at + n > size) {
                const qint64 fresh = std::min({n, at + n - size, tailCheck});
                tail.append(chunk.constData() + n - fresh, fresh);
                if (tail.size() > tailCheck) tail.remove(0, tail.size() - tailCheck);
            }
            qint64 i = 0;
            while (i < n) {
                if (skipLf) {
                    skipLf = false;
                    if (d[i] == '\n') {
                        lineStart = at + i + 1;
                        ++i;
                        continue;
                    }
                }
                // The name, then the rest up to the line end.
                while (i < n && name.length < nameLength && !(classes[d[i]] & lineEndBit))
                    name.bytes[static_cast<size_t>(name.length++)] = static_cast<char>(d[i++]);
                // Eight bytes at a time while none of them ends the line.
                while (i + 8 <= n) {
                    quint64 w;
                    std::memcpy(&w, d + i, 8);
                    if (hasByte(w, '\r') || hasByte(w, '\n')) break;
                    seen |= classes[d[i]] | classes[d[i + 1]] | classes[d[i + 2]] |
                            classes[d[i + 3]] | classes[d[i + 4]] | classes[d[i + 5]] |
                            classes[d[i + 6]] | classes[d[i + 7]];
                    i += 8;
                }
                quint64 bits = 0;
                while (i < n && !((bits = classes[d[i]]) & lineEndBit)) {
                    seen |= bits;
                    ++i;
                }
                if (i >= n) break;
                const qint64 lineEnd = at + i;
                if (d[i] == '\r' && lineEnd + 1 >= end) {
                    // Whether an LF follows is not known yet.
                    pending = lineStart;
                    size = end;
                    return true;
                }
                endLine(lineEnd);
                skipLf = d[i] == '\r';
                ++i;
                lineStart = at + i;
            }
            at += n;
        }
        pending = lineStart;
        size = end;
        return true;
    }

    int groupIndex(const NameKey& key)
    {
        const auto it = groupOf.find(key);
        if (it != groupOf.end()) return it->second;
        const int gi = static_cast<int>(groups.size());
        groupOf.emplace(key, gi);
        Group g;
        g.name = key;
        groups.push_back(std::move(g));
        return gi;
    }

    // Whether the lines of a group hold the key: all of them when their name does, none when
    // the key cannot reach past the name into what follows it, else some, to be looked at.
    static Takes takes(const Group& g, const std::vector<unsigned char>& key, int mark)
    {
        const auto* name = reinterpret_cast<const unsigned char*>(g.name.bytes.data());
        const auto n = static_cast<qsizetype>(g.name.length);
        if (mark >= 0 && n > 0 && name[0] == mark) return Takes::All;
        if (containsFolded(g.name.bytes.data(), n, key)) return Takes::All;
        // A name shorter than a whole one is a whole line.
        if (n < nameLength) return Takes::None;
        const auto& fold = foldTable();
        const auto k = static_cast<qsizetype>(key.size());
        // The longest end of the key made of bytes seen after the name.
        qsizetype t = 0;
        while (t < k && g.restHas(key[static_cast<size_t>(k - 1 - t)]))
            ++t;
        if (t == 0) return Takes::None;
        if (t == k) return Takes::Some;
        // The key begins in the name, j bytes before its end, and runs on past it.
        for (qsizetype j = std::max<qsizetype>(1, k - t); j < k && j <= n; ++j) {
            bool ends = true;
            for (qsizetype i = 0; i < j && ends; ++i)
                ends = fold[name[n - j + i]] == key[static_cast<size_t>(i)];
            if (ends) return Takes::Some;
        }
        return Takes::None;
    }

    qint64 memoryUse() const
    {
        qint64 bytes = static_cast<qint64>(groups.capacity() * sizeof(Group));
        for (const Group& g : groups)
            bytes += static_cast<qint64>(g.places.capacity());
        bytes += static_cast<qint64>(groupOf.size() * (sizeof(NameKey) + 2 * sizeof(void*)));
        for (const auto& [id, m] : memos)
            bytes += static_cast<qint64>(id.capacity() + sizeof(QueryMemo) +
                                         m.taking.capacity() * sizeof(m.taking[0]));
        return bytes + tail.capacity();
    }
};

IndexedLineSource::IndexedLineSource(const WorkFolder& f) : folder(f)
{
}

IndexedLineSource::OpenFile::~OpenFile()
{
    if (fd >= 0 && owned) ::close(fd);
}

IndexedLineSource::OpenFile IndexedLineSource::openFile(const QString& fileName,
                                                        FileIndex& index) const
{
    // The folder stands a name for a file of another letter case only when no file has the
    // name itself: a file that opens by its own name is the one the folder names. Every
    // other case is the folder's to find.
    if (index.namedPath.isEmpty())
        index.namedPath = QFile::encodeName(QDir(folder.directory()).filePath(fileName));
    OpenFile file;
    struct stat st {};
    if (::stat(index.namedPath.constData(), &st) == 0) {
        // The name leads to the inode kept open, so an open now would give the same bytes
        // to read; and its rights are as they were (a change of them, as of its contents,
        // also sets its change time), so it would open as it did.
        const struct stat& kept = index.keptStatus;
        if (index.keptFd >= 0 && st.st_dev == kept.st_dev && st.st_ino == kept.st_ino &&
            st.st_mode == kept.st_mode && st.st_uid == kept.st_uid && st.st_gid == kept.st_gid &&
            st.st_ctim.tv_sec == kept.st_ctim.tv_sec &&
            st.st_ctim.tv_nsec == kept.st_ctim.tv_nsec) {
            file.fd = index.keptFd;
            file.owned = false;
            file.status = st;
            return file;
        }
    }
    index.closeKept();
    file.fd = ::open(index.namedPath.constData(), O_RDONLY | O_CLOEXEC);
    if (file.fd >= 0) {
        struct stat now {};
        if (::fstat(file.fd, &now) == 0 && S_ISREG(now.st_mode)) {
            index.keptFd = file.fd;
            index.keptStatus = now;
            file.owned = false;
            file.status = now;
        }
        return file;
    }
    const QByteArray path = QFile::encodeName(folder.path(fileName));
    file.fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    return file;
}

IndexedLineSource::~IndexedLineSource() = default;

std::optional<LineSelection> IndexedLineSource::select(const QString& fileName,
                                                       const LineQuery& query, quint64 generation,
                                                       qint64 from)
{
    struct Collect : LineSink {
        LineSelection out;
        void begin(quint64 g) override { out.generation = g; }
        void take(const LineRef& place, QStringView text, bool settled) override
        {
            out.refs.push_back(place);
            out.lines.append(text.toString());
            if (settled) out.settled = out.lines.size();
        }
    } sink;
    const auto end = readSelected(fileName, query, generation, from, sink);
    if (!end) return std::nullopt;
    sink.out.settledEnd = end->settledEnd;
    return std::move(sink.out);
}

std::optional<SelectionEnd> IndexedLineSource::readSelected(const QString& fileName,
                                                            const LineQuery& query,
                                                            quint64 generation, qint64 from,
                                                            LineSink& sink)
{
    std::shared_ptr<FileIndex>& slot = files[fileName];
    if (!slot) slot = std::make_shared<FileIndex>();
    FileIndex& index = *slot;

    const OpenFile file = openFile(fileName, index);
    const int fd = file.fd;
    if (fd < 0) {
        index.reset();
        return std::nullopt;
    }

    FileStamp now;
    if (!readStamp(fd, file.status, now)) {
        index.reset();
        return std::nullopt;
    }
    if (index.known) {
        const FileStamp& was = index.stamp;
        const qint64 have = index.size;
        bool same = now.device == was.device && now.inode == was.inode && now.size >= have &&
                    (now.size > have || now.mtimeNs == was.mtimeNs);
        if (same && have > 0) {
            // An outside edit shows in the bytes before the old end, even when the clock tick
            // of the change left the modification time as it was.
            const qint64 n = index.tail.size();
            QByteArray tail(n, Qt::Uninitialized);
            same = readAt(fd, have - n, n, tail.data(), index.bytesRead) && tail == index.tail;
        }
        if (!same) index.reset();
    }
    if (!index.known) {
        index.reset();
        index.generation = FileIndex::nextGeneration();
        ++index.rebuilds;
    }
    if (now.size > index.size && !index.extend(fd, now.size)) {
        index.reset();
        return std::nullopt;
    }
    if (!index.known) {
        // A day's appends grow each list a little; the first pass leaves no room unused.
        index.groups.shrink_to_fit();
        for (FileIndex::Group& g : index.groups)
            g.places.shrink_to_fit();
        index.tail.squeeze();
    }
    index.stamp = now;
    index.known = true;
    if (generation != index.generation) from = 0;

    std::vector<unsigned char> folded;
    const bool latin1 = foldKey(query.key, folded);
    const int mark = !query.mark.isNull() && query.mark.unicode() <= 0xff
                         ? static_cast<int>(query.mark.unicode())
                         : -1;
    const auto lineTaken = [&](const char* text, qint64 length) {
        if (mark >= 0 && length > 0 && static_cast<unsigned char>(text[0]) == mark) return true;
        if (latin1) return containsFolded(text, length, folded);
        return lineSelected(QString::fromLatin1(text, length), query);
    };

    struct Found {
        qint64 offset;
        qint64 length;
        int group;
        bool check; // to be looked at: the key may lie past the name
    };
    std::vector<Found> found;
    found.reserve(1024);
    int contributing = 0;
    for (const auto& taken : index.memoFor(folded, latin1, mark).taking) {
        const int gi = taken.first;
        const bool check = taken.second == Takes::Some;
        const FileIndex::Group& g = index.groups[static_cast<size_t>(gi)];
        // A group whose last line lies before the point asked for has nothing to give.
        if (g.lastOffset < from) continue;
        const size_t before = found.size();
        g.forEachLine(from, [&](qint64 offset, qint64 length) {
            found.push_back(Found{offset, length, gi, check});
        });
        if (found.size() > before) ++contributing;
    }
    if (contributing > 1) sortByOffset(found);

    sink.begin(index.generation);
    // A line's text as the sink sees it, in one buffer for all of them.
    std::u16string wide;
    const auto give = [&](qint64 offset, const char* bytes, qint64 length, bool settled) {
        wide.resize(static_cast<size_t>(length));
        const auto* u = reinterpret_cast<const unsigned char*>(bytes);
        for (qint64 k = 0; k < length; ++k)
            wide[static_cast<size_t>(k)] = u[k];
        sink.take(LineRef{offset, length}, QStringView(wide.data(), length), settled);
    };
    // The lines are taken a batch at a time: first the batch's spans are read (lines close
    // together make one span, read with one call), then its lines are handed over in order.
    std::vector<Span> spans;
    QByteArray batch;
    for (size_t i = 0; i < found.size();) {
        spans.clear();
        qint64 bytes = 0;
        for (; i < found.size() && bytes < batchBytes; ++i) {
            const Found& f = found[i];
            if (f.length <= index.groups[static_cast<size_t>(f.group)].name.length) {
                // The whole line is its name: nothing to read.
                spans.push_back(Span{i, i, f.offset, f.offset, -1});
                continue;
            }
            size_t last = i;
            qint64 end = f.offset + f.length;
            while (last + 1 < found.size() && found[last + 1].offset - end < readGap &&
                   found[last + 1].offset + found[last + 1].length - f.offset <= spanLimit) {
                ++last;
                end = std::max(end, found[last].offset + found[last].length);
            }
            spans.push_back(Span{i, last, f.offset, end, bytes});
            bytes += end - f.offset;
            i = last;
        }
        batch.resize(bytes);
        if (!readSpans(fd, spans, batch.data(), index.bytesRead)) {
            index.reset();
            return std::nullopt;
        }
        for (const Span& sp : spans) {
            for (size_t k = sp.first; k <= sp.last; ++k) {
                const Found& e = found[k];
                const char* text = sp.at < 0 ? index.groups[static_cast<size_t>(e.group)].name.bytes.data()
                                             : batch.constData() + sp.at + (e.offset - sp.start);
                if (e.check && !lineTaken(text, e.length)) continue;
                give(e.offset, text, e.length, true);
            }
        }
    }

    // The unfinished last line is read as it stands now, and looked at again next time.
    if (index.size > index.pending) {
        qint64 length = index.size - index.pending;
        QByteArray rest(length, Qt::Uninitialized);
        if (!readAt(fd, index.pending, length, rest.data(), index.bytesRead)) {
            index.reset();
            return std::nullopt;
        }
        if (rest.endsWith('\r')) --length;
        if (lineTaken(rest.constData(), length))
            give(index.pending, rest.constData(), length, false);
    }
    return SelectionEnd{index.pending, index.generation};
}

std::optional<QStringList> IndexedLineSource::lineTexts(const QString& fileName, quint64 generation,
                                                        const std::vector<LineRef>& refs)
{
    const auto it = files.constFind(fileName);
    if (it == files.constEnd() || !(*it)->known || (*it)->generation != generation)
        return std::nullopt;
    FileIndex& index = **it;
    const OpenFile file = openFile(fileName, index);
    const int fd = file.fd;
    if (fd < 0) return std::nullopt;
    FileStamp now;
    // Replaced since: the places name other bytes.
    if (!readStamp(fd, file.status, now) || now.device != index.stamp.device ||
        now.inode != index.stamp.inode)
        return std::nullopt;
    QStringList out;
    out.reserve(static_cast<qsizetype>(refs.size()));
    QByteArray span;
    for (size_t i = 0; i < refs.size();) {
        // Lines close together, in file order, are read with one call.
        const LineRef& first = refs[i];
        if (first.offset < 0 || first.length < 0 || first.offset + first.length > now.size)
            return std::nullopt;
        size_t last = i;
        qint64 end = first.offset + first.length;
        while (last + 1 < refs.size() && refs[last + 1].offset >= first.offset &&
               refs[last + 1].offset - end < readGap && refs[last + 1].length >= 0 &&
               refs[last + 1].offset + refs[last + 1].length <= now.size &&
               refs[last + 1].offset + refs[last + 1].length - first.offset <= spanLimit) {
            ++last;
            end = std::max(end, refs[last].offset + refs[last].length);
        }
        span.resize(end - first.offset);
        if (!readAt(fd, first.offset, end - first.offset, span.data(), index.bytesRead)) return std::nullopt;
        for (; i <= last; ++i)
            out.append(QString::fromLatin1(span.constData() + (refs[i].offset - first.offset),
                                           refs[i].length));
    }
    return out;
}

qint64 IndexedLineSource::bytesRead(const QString& fileName) const
{
    const auto it = files.constFind(fileName);
    return it == files.constEnd() ? 0 : (*it)->bytesRead;
}

int IndexedLineSource::rebuildCount(const QString& fileName) const
{
    const auto it = files.constFind(fileName);
    return it == files.constEnd() ? 0 : (*it)->rebuilds;
}

qint64 IndexedLineSource::memoryUse(const QString& fileName) const
{
    const auto it = files.constFind(fileName);
    return it == files.constEnd() ? 0 : (*it)->memoryUse();
}

} // namespace platform
