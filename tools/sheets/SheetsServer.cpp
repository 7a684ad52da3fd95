/*
 * Serves open workbooks over DDE and keeps them as files in one folder. A poke changes cells in
 * memory and arms the clock timer; the tick, closing and destruction then all write through
 * save(), which lets keepEarlierFile() preserve a file it does not recognise before
 * writeWorkbookFile() replaces it. Recognition rests on stamps: openWorkbook() and save() record
 * what they read or wrote, and keepEarlierFile() compares the record with the disk. Workbooks are
 * keyed by lower-case name, file records by lower-case path, so lookups must fold case the same
 * way.
 */
#include "SheetsServer.h"

#include "PokeBlock.h"
#include "WorkbookFile.h"
#include "WorkbookFileReader.h"

#include <platform/Clock.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace sheets {

namespace {

// Missing is kept apart from Failed because an absent file may be written without a copy, while
// one that cannot be examined must stop the save.
enum class Look { Missing, Found, Failed };

// What lies at `path` now (the link itself when it is a symbolic link).
template <class Stamp> Look look(const QString& path, Stamp* stamp)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT ? Look::Missing : Look::Failed;
    stamp->device = quint64(st.st_dev);
    stamp->inode = quint64(st.st_ino);
    stamp->size = qint64(st.st_size);
    // Nanoseconds in one number, so two writes within the same second can still differ: 5 s and
    // 250 ns become 5000000250.
    stamp->modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return Look::Found;
}

// Keeps the file at `path` as it is under the first free name of "<path>.bak",
// "<path>.bak2" ...: a second name for the same file where the file system allows it, a copy
// elsewhere. Never writes over a file.
bool keepCopy(const QString& path, int most, QString* copy, QString* error)
{
    const QByteArray from = QFile::encodeName(path);
    for (int n = 1; n <= most; ++n) {
        const QString name = path + QStringLiteral(".bak") + (n > 1 ? QString::number(n) : QString());
        // link() refuses a taken name, so testing and claiming it are one step. The later save
        // renames a new file over `path`, which leaves this second name on the old contents.
        if (::link(from.constData(), QFile::encodeName(name).constData()) == 0) {
            *copy = name;
            return true;
        }
        // Saved at once, since the calls below may change errno before the message is built.
        const int linkError = errno;
        if (linkError == EEXIST) continue;
        if (linkError == EPERM || linkError == EXDEV || linkError == EOPNOTSUPP ||
            linkError == EMLINK) {
            if (QFile::copy(path, name)) {
                *copy = name;
                return true;
            }
            // QFile::copy() does not overwrite either; if the name exists by now, the next number
            // is tried.
            if (QFileInfo::exists(name)) continue;
        }
        *error = QStringLiteral("cannot keep the earlier file as %1: %2")
                     .arg(name, QString::fromLocal8Bit(std::strerror(linkError)));
        return false;
    }
    *error = QStringLiteral("cannot keep the earlier file: %1.bak to .bak%2 are all taken")
                 .arg(path)
                 .arg(most);
    return false;
}

} // namespace

// The initialiser of leftovers uses folderPath, which works because folderPath is declared first
// in the class.
SheetsServer::SheetsServer(const QString& folder, platform::Clock& c, QObject* parent)
    : DdeServer(parent), folderPath(QDir(folder).absolutePath()), clock(c),
      leftovers(removeUnfinishedSaves(folderPath))
{
    saveTimer = clock.createTimer(this);
    connect(saveTimer, &platform::ClockTimer::timeout, this, &SheetsServer::onSaveTick);
}

// Pokes may still be waiting for the next tick, so they are written before the workbooks go.
SheetsServer::~SheetsServer()
{
    flush();
}

// The pointer belongs to `books` and holds until closeWorkbook() removes the entry. Names that
// could not be a file in the folder match nothing.
Workbook* SheetsServer::find(const QString& name)
{
    if (!isPlainFileName(name)) return nullptr;
    const auto it = books.constFind(name.toLower());
    return it == books.constEnd() ? nullptr : it->get();
}

const Workbook* SheetsServer::find(const QString& name) const
{
    return const_cast<SheetsServer*>(this)->find(name);
}

bool SheetsServer::hasTopic(const QString& topic) const
{
    return find(topic) != nullptr;
}

const Workbook* SheetsServer::workbook(const QString& name) const
{
    return find(name);
}

QStringList SheetsServer::openWorkbooks() const
{
    QStringList names;
    for (const auto& b : books)
        names.append(b->name());
    return names;
}

QString SheetsServer::filePath(const QString& name) const
{
    return folderPath + u'/' + workbookFileName(name);
}

// An unreadable file does not fail the opening: the workbook starts empty and the file is marked
// foreign, so the first save keeps a copy.
bool SheetsServer::openWorkbook(const QString& name, QString* error)
{
    if (!isPlainFileName(name)) {
        if (error) *error = QStringLiteral("not a plain file name: %1").arg(name);
        return false;
    }
    if (find(name)) return true;
    const QString path = filePath(name);
    // Different names can share a file: "a", "a.xls" and "a.xlsx" all map to "a.xlsx", and two
    // open workbooks would overwrite one another.
    for (const auto& b : books) {
        if (filePath(b->name()).compare(path, Qt::CaseInsensitive) == 0) {
            if (error) *error = QStringLiteral("%1 is kept in the file of %2").arg(name, b->name());
            return false;
        }
    }

    const QString key = path.toLower();
    // Records of an earlier opening are dropped, as the file may have changed while the workbook
    // was closed.
    ownFiles.remove(key);
    foreignFiles.remove(key);
    Workbook::Cells cells;
    FileStamp before;
    // Stamped before reading: a change made during the read then shows as a different stamp at the
    // next save.
    const Look found = look(path, &before);
    if (found != Look::Missing) {
        QString why;
        std::optional<WorkbookFileContents> contents = readWorkbookFile(path, &why);
        if (!contents) {
            foreignFiles.insert(key, QStringLiteral("it cannot be read: ") + why);
            Q_EMIT fileUnreadable(name, path, why);
        } else {
            cells = std::move(contents->cells);
            if (contents->notKept.isEmpty() && found == Look::Found)
                ownFiles.insert(key, before);
            else
                foreignFiles.insert(key, QStringLiteral("it holds more than numbers and texts: ") +
                                             contents->notKept.join(QStringLiteral(", ")));
        }
    }
    books.insert(name.toLower(), std::make_shared<Workbook>(name, std::move(cells)));
    return true;
}

bool SheetsServer::closeWorkbook(const QString& name, QString* error)
{
    Workbook* book = find(name);
    if (!book) {
        if (error) *error = QStringLiteral("not open: %1").arg(name);
        return false;
    }
    if (book->isDirty() && !save(*book, error)) return false;
    books.remove(name.toLower());
    return true;
}

std::optional<QByteArray> SheetsServer::request(const QString& topic, const QString& item)
{
    const Workbook* book = find(topic);
    const std::optional<CellRange> range = parseCellRange(item);
    if (!book || !range || range->cellCount() > maxRequestCells) return std::nullopt;
    return book->request(*range).toLatin1();
}

bool SheetsServer::poke(const QString& topic, const QString& item, const QByteArray& data)
{
    Workbook* book = find(topic);
    const std::optional<CellRange> range = parseCellRange(item);
    if (!book || !range || data.size() > maxPokeLength) return false;
    // Returns the fields written, even if they equal what was there; in that case the workbook
    // stays clean and no save is due.
    const int cells = book->poke(*range, QString::fromLatin1(data));
    Q_EMIT poked(book->name(), item, cells);
    // An interval of 0 means idle, which onSaveTick() restores after a full success. A running
    // timer is left alone, so a steady stream of pokes cannot keep postponing the save.
    if (book->isDirty() && saveTimer->interval() == 0) saveTimer->setInterval(saveIntervalMs);
    return true;
}

bool SheetsServer::keepEarlierFile(const Workbook& book, const QString& path, QString* error)
{
    FileStamp now;
    switch (look(path, &now)) {
    case Look::Missing:
        return true;
    case Look::Failed:
        *error = QStringLiteral("cannot look at %1: %2")
                     .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    case Look::Found:
        break;
    }
    const QString key = path.toLower();
    const auto own = ownFiles.constFind(key);
    // An equal stamp means the file is still the one this server read in full or wrote, so
    // replacing it loses nothing. A file that appeared after opening has no stamp and is kept.
    if (own != ownFiles.constEnd() && *own == now) return true;
    QString copy;
    if (!keepCopy(path, maxKeptCopies, &copy, error)) return false;
    Q_EMIT fileKept(book.name(), path, copy,
                    foreignFiles.value(key, QStringLiteral("another program changed it")));
    return true;
}

bool SheetsServer::save(Workbook& book, QString* why)
{
    const QString path = filePath(book.name());
    const QString key = path.toLower();
    QString error;
    // The order matters: when the earlier file cannot be kept, the || stops before anything is
    // written.
    if (!keepEarlierFile(book, path, &error) || !writeWorkbookFile(book, path, &error)) {
        Q_EMIT saveFailed(book.name(), error);
        if (why) *why = QStringLiteral("cannot save %1: %2").arg(book.name(), error);
        return false;
    }
    // The file now on disk is the server's own. Its new stamp spares the next save a copy; without
    // a stamp the next save keeps one.
    foreignFiles.remove(key);
    FileStamp written;
    if (look(path, &written) == Look::Found)
        ownFiles.insert(key, written);
    else
        ownFiles.remove(key);
    book.markSaved();
    Q_EMIT saved(book.name(), path);
    return true;
}

bool SheetsServer::flush()
{
    bool ok = true;
    // save() stands left of && so that one failure does not stop the remaining workbooks from
    // being saved.
    for (const auto& b : books)
        if (b->isDirty()) ok = save(*b) && ok;
    return ok;
}

void SheetsServer::onSaveTick()
{
    // A failed save stays dirty and is tried again on the next tick.
    if (flush()) saveTimer->setInterval(0);
}

} // namespace sheets
