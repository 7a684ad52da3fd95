#include "WorkFolder.h"

#include "Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace platform {

WorkFolder::WorkFolder(QString directory) : dir(std::move(directory))
{
}

void WorkFolder::note(const QFileDevice& file) const
{
    error = file.errorString();
    errorNumber = static_cast<int>(file.error());
    // A failure the device did not classify still counts as one.
    if (errorNumber == 0) errorNumber = static_cast<int>(QFileDevice::UnspecifiedError);
}

QString WorkFolder::path(const QString& name) const
{
    return QDir(dir).filePath(onDisk(name));
}

bool WorkFolder::exists(const QString& name) const
{
    const QFileInfo info(path(name));
    return info.exists() && info.isFile();
}

qint64 WorkFolder::length(const QString& name) const
{
    const QFileInfo info(path(name));
    return info.exists() && info.isFile() ? info.size() : -1;
}

std::optional<QDateTime> WorkFolder::lastModified(const QString& name) const
{
    const QFileInfo info(path(name));
    if (!info.exists()) return std::nullopt;
    const QDateTime changed = info.lastModified();
    const auto w = writes.constFind(onDisk(name));
    if (w != writes.constEnd() && w->onDisk == changed) return w->onClock;
    return changed;
}

void WorkFolder::noteWrite(const QString& name)
{
    if (!clock) return;
    writes.insert(onDisk(name), {QFileInfo(path(name)).lastModified(), clock->now()});
}

std::optional<QString> WorkFolder::readAll(const QString& name) const
{
    const auto bytes = readBytes(name);
    if (!bytes) return std::nullopt;
    return QString::fromLatin1(*bytes);
}

std::optional<QByteArray> WorkFolder::readBytes(const QString& name) const
{
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    return file.readAll();
}

std::optional<QStringList> WorkFolder::readLines(const QString& name) const
{
    const auto text = readAll(name);
    if (!text) return std::nullopt;
    return splitLines(*text);
}

std::optional<QStringList> WorkFolder::readFirstLines(const QString& name, int count,
                                                      qint64 maxBytes) const
{
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    // Up to LF, so CR LF and LF lines come whole; a lone CR is split below like readLines.
    QString head;
    const bool bounded = maxBytes >= 0;
    qint64 left = maxBytes;
    for (int n = 0; n < count && (!bounded || left > 0) && !file.atEnd(); ++n) {
        const QByteArray line = file.readLine(bounded ? left + 1 : 0);
        left -= line.size();
        head += QString::fromLatin1(line);
    }
    QStringList lines = splitLines(head);
    if (lines.size() > count) lines.resize(count);
    return lines;
}

bool WorkFolder::isEmpty() const
{
    return QDir(dir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

bool WorkFolder::copyFrom(const QString& sourcePath, const QString& name)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        error = source.errorString();
        return false;
    }
    QDir().mkpath(dir);
    return rewriteBytes(name, source.readAll());
}

QString WorkFolder::userDataFolder(const QString& name)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/kevro/") + name;
}

QStringList WorkFolder::splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ++i;
            start = i + 1;
        }
    }
    if (start < n) lines.append(text.mid(start));
    return lines;
}

QString WorkFolder::joinLines(const QStringList& lines)
{
    QString out;
    for (const QString& l : lines) {
        out += l;
        out += QStringLiteral("\r\n");
    }
    return out;
}

namespace {

QString systemText(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// Makes a rename, a new entry or a removal in the folder durable.
int syncFolder(const QString& dir)
{
    const int fd = ::open(encoded(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int rc = ::fsync(fd);
    const int number = errno;
    ::close(fd);
    // A folder that cannot be synced (some file systems refuse it) has nothing to sync.
    return rc == 0 || number == EINVAL || number == EROFS ? 0 : number;
}

// What a plain name stands for; names with a folder part are taken as they are.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'/') && name != QStringLiteral(".") &&
           name != QStringLiteral("..");
}

// The folder's entries that may be data files (regular files and links), as they are named
// on disk.
QList<QByteArray> readEntries(const QString& dir)
{
    QList<QByteArray> names;
    DIR* d = ::opendir(encoded(dir).constData());
    if (!d) return names;
    while (const dirent* e = ::readdir(d)) {
        if (e->d_type == DT_DIR || e->d_type == DT_FIFO || e->d_type == DT_SOCK ||
            e->d_type == DT_CHR || e->d_type == DT_BLK)
            continue;
        const QByteArray n(e->d_name);
        if (n == "." || n == "..") continue;
        names.append(n);
    }
    ::closedir(d);
    return names;
}

bool isAscii(const QByteArray& bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

const QString repairPrefix = QStringLiteral(".kevro-cut-");
const QByteArray repairMark = "kevro-cut";
// The note's first line: the mark, the file, the set-aside file, the file's length, where it is
// cut and the set-aside file's length before; the piece follows as it is in the file.
constexpr qsizetype noteFields = 6;
constexpr int tempLetters = 6;
// Names stay within the 255 bytes a folder entry may have.
constexpr int longestNamePart = 200;

} // namespace

const QString WorkFolder::tempPrefix = QStringLiteral(".kevro-tmp-");

bool WorkFolder::isTempName(const QString& entry)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\.kevro-tmp-.+-[A-Za-z0-9]{%1}$").arg(tempLetters));
    return pattern.match(entry).hasMatch();
}

QString WorkFolder::repairNoteName(const QString& diskName)
{
    return repairPrefix + diskName;
}

bool WorkFolder::failWith(int number) const
{
    errorNumber = number;
    error = systemText(number);
    return false;
}

QString WorkFolder::onDisk(const QString& name) const
{
    if (!isPlainName(name)) return name;
    struct stat st;
    if (::lstat(encoded(QDir(dir).filePath(name)).constData(), &st) == 0) return name;
    const QByteArray wanted = encoded(name);
    const bool ascii = isAscii(wanted);
    QString found;
    for (const QByteArray& raw : entries()) {
        // A name of plain letters matches only names of its length: most are passed over
        // without being decoded.
        if (ascii &&
            (raw.size() != wanted.size() || ::strncasecmp(raw.constData(), wanted.constData(),
                                                          static_cast<size_t>(raw.size())) != 0))
            continue;
        const QString entry = QFile::decodeName(raw);
        if (entry.compare(name, Qt::CaseInsensitive) == 0 && (found.isNull() || entry < found))
            found = entry;
    }
    return found.isNull() ? name : found;
}

const QList<QByteArray>& WorkFolder::entries() const
{
    // The listing is kept while the folder is unchanged. A change leaves the folder a new
    // change time, unless it came in the same tick of the file system's clock as the
    // listing: a listing is trusted only when the folder had been left alone for a while
    // before it was taken.
    constexpr qint64 settledNs = 3'000'000'000;
    struct stat st;
    if (::stat(encoded(listed()).constData(), &st) != 0) {
        listing = {};
        return listing.names;
    }
    // The change time: no program can set it back, as tools that copy folders do with the
    // modification time.
    const qint64 changed = qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    if (listing.trusted && listing.changed == changed && listing.device == st.st_dev &&
        listing.inode == st.st_ino)
        return listing.names;
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 taken = qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    listing.names = readEntries(listed());
    listing.changed = changed;
    listing.device = st.st_dev;
    listing.inode = st.st_ino;
    listing.trusted = taken - changed > settledNs;
    return listing.names;
}

QList<QStringList> WorkFolder::caseClashes() const
{
    QHash<QString, QStringList> byFolded;
    for (const QByteArray& raw : entries()) {
        const QString entry = QFile::decodeName(raw);
        byFolded[entry.toCaseFolded()].append(entry);
    }
    QList<QStringList> clashes;
    for (auto it = byFolded.begin(); it != byFolded.end(); ++it) {
        if (it->size() < 2) continue;
        it->sort();
        clashes.append(*it);
    }
    std::sort(clashes.begin(), clashes.end(),
              [](const QStringList& a, const QStringList& b) { return a.first() < b.first(); });
    return clashes;
}

bool WorkFolder::writeAll(int fd, const char* data, qint64 size, qint64& budget)
{
    while (size > 0) {
        qint64 chunk = size;
        if (budget >= 0) chunk = std::min(chunk, budget);
        if (chunk == 0) return failWith(ENOSPC);
        const ssize_t n = ::write(fd, data, static_cast<size_t>(chunk));
        if (n < 0) {
            if (errno == EINTR) continue;
            return failWith(errno);
        }
        // A write that takes nothing is a device that has no room.
        if (n == 0) return failWith(ENOSPC);
        data += n;
        size -= n;
        if (budget >= 0) budget -= n;
    }
    return true;
}

namespace {

int syncData(const std::function<int(int)>& sync, int fd)
{
    if (sync) return sync(fd);
    return ::fdatasync(fd) == 0 ? 0 : errno;
}

// The one thread that waits for the disk while the program goes on; it stays for the run.
QThreadPool& syncThread()
{
    // Never destroyed: every append begun is finished, so at exit it has nothing left to do.
    static QThreadPool* const pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

} // namespace

bool WorkFolder::append(const QString& name, const QString& text)
{
    PendingAppend pending = startAppend(name, text, false);
    return finishAppend(pending);
}

WorkFolder::PendingAppend WorkFolder::beginAppend(const QString& name, const QString& text)
{
    return startAppend(name, text, true);
}

WorkFolder::PendingAppend WorkFolder::startAppend(const QString& name, const QString& text,
                                                  bool syncOnWorker)
{
    PendingAppend p;
    p.name = name;
    p.target = path(name);
    struct stat before;
    p.existed = ::stat(encoded(p.target).constData(), &before) == 0;
    p.fd = ::open(encoded(p.target).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (p.fd < 0) {
        failWith(errno);
        return p;
    }
    struct stat st;
    if (::fstat(p.fd, &st) != 0) {
        const int number = errno;
        ::close(p.fd);
        p.fd = -1;
        failWith(number);
        return p;
    }
    p.start = st.st_size;
    const QByteArray bytes = text.toLatin1();
    qint64 budget = spaceLeft ? std::max<qint64>(0, spaceLeft()) : -1;
    p.written = writeAll(p.fd, bytes.constData(), bytes.size(), budget);
    if (p.written && syncOnWorker) {
        auto result = std::make_shared<std::promise<int>>();
        p.synced = result->get_future();
        syncThread().start([result, sync = dataSync, fd = p.fd] {
            result->set_value(syncData(sync, fd));
        });
    }
    return p;
}

bool WorkFolder::finishAppend(PendingAppend& p)
{
    if (p.fd < 0) return false;
    bool ok = p.written;
    if (ok) {
        const int number = p.synced.valid() ? p.synced.get() : syncData(dataSync, p.fd);
        if (number != 0) ok = failWith(number);
    }
    // Whatever part of the text got in goes out again: the file stays a whole number of the
    // caller's records.
    if (!ok) {
        struct stat now;
        if (::fstat(p.fd, &now) == 0 && now.st_size != p.start && ::ftruncate(p.fd, p.start) == 0)
            ::fdatasync(p.fd);
    }
    if (::close(p.fd) != 0 && ok && errno != EINTR) ok = failWith(errno);
    p.fd = -1;
    if (ok && !p.existed) {
        if (const int number = syncFolder(QFileInfo(p.target).absolutePath())) ok = failWith(number);
    }
    if (ok) noteWrite(p.name);
    return ok;
}

std::optional<QString> WorkFolder::cutTornTail(const QString& name, const QString& setAside)
{
    const QString diskName = onDisk(name);
    const QString noteName = repairNoteName(diskName);
    QString finished;
    // A repair cut short is finished before anything else is looked at.
    if (QFileInfo::exists(QDir(dir).filePath(noteName))) {
        const auto piece = finishRepair(noteName);
        if (!piece) return std::nullopt;
        finished = *piece;
    }
    const QString target = QDir(dir).filePath(diskName);
    const int fd = ::open(encoded(target).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return finished;
        failWith(errno);
        return std::nullopt;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        failWith(errno);
        ::close(fd);
        return std::nullopt;
    }
    const qint64 size = st.st_size;
    // Records are short: the last line end is found in the last few kilobytes.
    constexpr qint64 window = 64 * 1024;
    qint64 from = std::max<qint64>(0, size - window);
    qint64 cut = -1;
    bool whole = size == 0;
    while (!whole && cut < 0) {
        QByteArray tail(size - from, Qt::Uninitialized);
        if (::pread(fd, tail.data(), static_cast<size_t>(tail.size()), from) != tail.size()) {
            failWith(errno ? errno : EIO);
            ::close(fd);
            return std::nullopt;
        }
        if (tail.endsWith('\n')) {
            whole = true;
        } else if (const qsizetype lf = tail.lastIndexOf('\n'); lf >= 0) {
            cut = from + lf + 1;
        } else if (from == 0) {
            cut = 0;
        } else {
            from = std::max<qint64>(0, from - window);
        }
    }
    ::close(fd);
    if (whole) return finished;

    // The note says which file is cut where, what the piece is and how long the set-aside
    // file was: enough for a later run to tell whether the piece got there already.
    const QString asideName = onDisk(setAside);
    const qint64 asideLength = std::max<qint64>(0, length(asideName));
    QByteArray piece(size - cut, Qt::Uninitialized);
    {
        const int rd = ::open(encoded(target).constData(), O_RDONLY | O_CLOEXEC);
        if (rd < 0 ||
            ::pread(rd, piece.data(), static_cast<size_t>(piece.size()), cut) != piece.size()) {
            failWith(rd < 0 ? errno : EIO);
            if (rd >= 0) ::close(rd);
            return std::nullopt;
        }
        ::close(rd);
    }
    const QByteArray head = repairMark + '/' + encoded(diskName) + '/' + encoded(asideName) + '/' +
                            QByteArray::number(size) + '/' + QByteArray::number(cut) + '/' +
                            QByteArray::number(asideLength) + '\n';
    if (!rewriteBytes(noteName, head, piece)) return std::nullopt;
    passed(Step::repairNoted);
    return finishRepair(noteName);
}

std::optional<QString> WorkFolder::finishRepair(const QString& noteName)
{
    const QString notePath = QDir(dir).filePath(noteName);
    const auto dropNote = [&]() -> bool {
        if (::unlink(encoded(notePath).constData()) != 0 && errno != ENOENT) return failWith(errno);
        if (const int number = syncFolder(listed())) return failWith(number);
        return true;
    };
    QFile noteFile(notePath);
    if (!noteFile.open(QIODevice::ReadOnly)) {
        note(noteFile);
        return std::nullopt;
    }
    const QByteArray text = noteFile.readAll();
    noteFile.close();
    const qsizetype end = text.indexOf('\n');
    const QList<QByteArray> fields = text.left(std::max<qsizetype>(end, 0)).split('/');
    bool ok = end > 0 && fields.size() == noteFields && fields[0] == repairMark;
    qint64 size = 0, cut = 0, asideLength = 0;
    if (ok) {
        bool a, b, c;
        size = fields[3].toLongLong(&a);
        cut = fields[4].toLongLong(&b);
        asideLength = fields[5].toLongLong(&c);
        ok = a && b && c && cut >= 0 && cut < size && text.size() - end - 1 == size - cut;
    }
    // A note that is not one of ours as written has nothing to finish.
    if (!ok) return dropNote() ? std::optional<QString>(QString()) : std::nullopt;
    const QString target = QDir(dir).filePath(QFile::decodeName(fields[1]));
    const QString asideName = QFile::decodeName(fields[2]);
    QByteArray piece = text.mid(end + 1);

    const int fd = ::open(encoded(target).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno != ENOENT) {
        failWith(errno);
        return std::nullopt;
    }
    // Still as noted: of the noted length and ending in the noted piece.
    struct stat st;
    bool pending = fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size == size;
    if (pending) {
        QByteArray now(piece.size(), Qt::Uninitialized);
        pending = ::pread(fd, now.data(), static_cast<size_t>(now.size()), cut) == now.size() &&
                  now == piece;
    }
    // The file was cut already (or is no longer the one noted): the repair is done.
    if (!pending) {
        if (fd >= 0) ::close(fd);
        return dropNote() ? std::optional<QString>(QString()) : std::nullopt;
    }

    // A write cut between CR and LF leaves a CR that is no part of the line.
    if (piece.endsWith('\r')) piece.chop(1);
    const QByteArray line = piece + "\r\n";
    const QString asidePath = QDir(dir).filePath(asideName);
    QFile aside(asidePath);
    const qint64 asideNow = aside.exists() ? aside.size() : 0;
    bool there = false;
    if (asideNow == asideLength + line.size() && aside.open(QIODevice::ReadOnly)) {
        aside.seek(asideLength);
        there = aside.read(line.size()) == line;
        aside.close();
    }
    if (!there) {
        // Part of an append cut short goes out first.
        if (asideNow > asideLength && !aside.resize(asideLength)) {
            note(aside);
            ::close(fd);
            return std::nullopt;
        }
        if (!append(asideName, QString::fromLatin1(line))) {
            ::close(fd);
            return std::nullopt;
        }
    }
    passed(Step::pieceSetAside);
    if (::ftruncate(fd, cut) != 0 || ::fdatasync(fd) != 0) {
        failWith(errno);
        ::close(fd);
        return std::nullopt;
    }
    ::close(fd);
    noteWrite(QFile::decodeName(fields[1]));
    passed(Step::fileCut);
    if (!dropNote()) return std::nullopt;
    return QString::fromLatin1(piece);
}

WorkFolder::Leftovers WorkFolder::removeStaleRewrites()
{
    Leftovers found;
    bool removedAny = false;
    QStringList entries;
    {
        DIR* d = ::opendir(encoded(listed()).constData());
        if (!d) return found;
        while (const dirent* e = ::readdir(d))
            entries.append(QFile::decodeName(e->d_name));
        ::closedir(d);
    }
    entries.sort();
    for (const QString& entry : entries) {
        if (!isTempName(entry)) continue;
        const QByteArray p = encoded(QDir(dir).filePath(entry));
        const int fd = ::open(p.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        // A rewrite holds a lock on its temporary while it writes it: a run still writing
        // keeps its file.
        struct stat held, named;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
            S_ISREG(held.st_mode) && ::lstat(p.constData(), &named) == 0 &&
            named.st_ino == held.st_ino && named.st_dev == held.st_dev &&
            ::unlink(p.constData()) == 0) {
            found.removed.append(entry);
            removedAny = true;
        }
        ::close(fd);
    }
    if (removedAny) syncFolder(listed());
    for (const QString& entry : entries) {
        if (!entry.startsWith(repairPrefix) || isTempName(entry)) continue;
        QFile noteFile(QDir(dir).filePath(entry));
        if (!noteFile.open(QIODevice::ReadOnly)) continue;
        const QList<QByteArray> fields = noteFile.readLine().trimmed().split('/');
        noteFile.close();
        const auto piece = finishRepair(entry);
        if (piece && !piece->isEmpty() && fields.size() == noteFields) {
            found.repaired.append(QFile::decodeName(fields[1]));
            found.setAsideIn.append(QFile::decodeName(fields[2]));
        }
    }
    return found;
}

bool WorkFolder::rewrite(const QString& name, const QString& text)
{
    return rewriteBytes(name, text.toLatin1());
}

bool WorkFolder::rewrite(const QString& name, const QByteArray& head, const QString& tail)
{
    return rewriteBytes(name, head, tail.toLatin1());
}

bool WorkFolder::rewriteBytes(const QString& name, const QByteArray& bytes, const QByteArray& more)
{
    // A link is followed: the file it points at is the one written anew, beside itself.
    QString target = path(name);
    const QFileInfo info(target);
    if (info.isSymLink()) {
        const QString real = info.canonicalFilePath();
        if (!real.isEmpty()) target = real;
    }
    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();
    const QString fileName = targetInfo.fileName();
    struct stat old;
    const bool existed = ::stat(encoded(target).constData(), &old) == 0;

    // A name nobody else would give a file: hidden, with the program's mark.
    const QString stem = QDir(folder).filePath(tempPrefix + fileName.left(longestNamePart) + u'-');
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        QByteArray suffix(tempLetters, Qt::Uninitialized);
        for (char& c : suffix)
            c = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
        temp = encoded(stem) + suffix;
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return failWith(errno);
    // Held while the file is written, so that the clean-up of another start leaves it alone.
    ::flock(fd, LOCK_EX);
    const auto abandon = [&](int number) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.constData());
        return failWith(number);
    };
    // The new file keeps the old one's permissions.
    if (existed) ::fchmod(fd, old.st_mode & 07777);
    qint64 budget = spaceLeft ? std::max<qint64>(0, spaceLeft()) : -1;
    if (!writeAll(fd, bytes.constData(), bytes.size(), budget) ||
        !writeAll(fd, more.constData(), more.size(), budget))
        return abandon(errorNumber);
    if (::fsync(fd) != 0) return abandon(errno);
    passed(Step::tempWritten);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0 && errno != EINTR) return abandon(errno);
    if (::rename(temp.constData(), encoded(target).constData()) != 0) return abandon(errno);
    passed(Step::renamed);
    // The rename lives in the folder: only a synced folder keeps the new file after a crash.
    if (const int number = syncFolder(folder)) return failWith(number);
    noteWrite(name);
    return true;
}

bool WorkFolder::truncate(const QString& name)
{
    return rewrite(name, QString());
}

bool WorkFolder::remove(const QString& name)
{
    if (!exists(name)) return true;
    QFile file(path(name));
    if (!file.remove()) {
        error = file.errorString();
        return false;
    }
    return true;
}

} // namespace platform
