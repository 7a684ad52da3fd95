#include "WorkbookFile.h"

#include "Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sheets {

QString workbookFileName(const QString& name)
{
    if (name.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) return name;
    if (name.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive)) return name + u'x';
    return name + QStringLiteral(".xlsx");
}

bool isPlainFileName(const QString& name)
{
    // Room for the ".xlsx" and the temporary file's suffix within a 255-byte file name.
    constexpr int longestName = 200;
    if (name.isEmpty() || name.size() > longestName || name.startsWith(u'.')) return false;
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
        if (QStringLiteral("/\\:*?\"<>|").contains(c)) return false;
    }
    return QFile::encodeName(name).size() <= longestName;
}

namespace {

bool fail(QString* error, const QString& why)
{
    if (error) *error = why;
    return false;
}

QString libraryError(lxw_error e)
{
    return QString::fromUtf8(lxw_strerror(e));
}

// The mode of the file at `path`, or that of a new file under the process's umask.
mode_t fileMode(const QString& path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A text as the format stores it: "_xHHHH_" in a text stands for the character HHHH (the
// library writes control characters so), so the "_" of such a sequence that is only text is
// written as "_x005F_".
QByteArray storedText(const QString& text)
{
    static const QRegularExpression escapeLike(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    if (!text.contains(QLatin1String("_x"))) return text.toUtf8();
    return QString(text).replace(escapeLike, QStringLiteral("_x005F_\\1")).toUtf8();
}

// The temporary file of a save: hidden, named after the workbook file, with a mark of its own.
const QString temporaryMark = QStringLiteral(".kevro-sheets-");

} // namespace

QStringList removeUnfinishedSaves(const QString& folder)
{
    static const QRegularExpression ours(QStringLiteral("^\\..+") +
                                         QRegularExpression::escape(temporaryMark) +
                                         QStringLiteral("[A-Za-z0-9]{6}$"));
    QStringList removed;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!ours.match(name).hasMatch()) continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        // Only a file of its own, and only while no save holds it: a save running in another
        // kevro-sheets on this folder keeps its temporary file locked.
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st = {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::unlink(path.constData()) == 0)
            removed.append(name);
        ::close(fd);
    }
    return removed;
}

bool writeWorkbookFile(const Workbook& workbook, const QString& path, QString* error)
{
    const QFileInfo target(path);
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                        temporaryMark + QStringLiteral("XXXXXX"));
    if (!temp.open())
        return fail(error, QStringLiteral("cannot create a file in %1: %2")
                               .arg(target.absolutePath(), temp.errorString()));
    // Locked while the save runs, so that removeUnfinishedSaves() elsewhere leaves it alone;
    // the library writes the same file through a descriptor of its own.
    if (::flock(temp.handle(), LOCK_EX) != 0)
        return fail(error, QStringLiteral("cannot lock %1").arg(temp.fileName()));
    const QByteArray tempName = QFile::encodeName(temp.fileName());

    lxw_workbook* book = workbook_new(tempName.constData());
    if (!book) return fail(error, QStringLiteral("cannot start the workbook file"));
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Foglio1");
    lxw_error written = sheet ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
    for (const auto& [position, cell] : workbook.cells()) {
        if (written != LXW_NO_ERROR) break;
        const auto row = static_cast<lxw_row_t>(position.first - 1);
        const auto column = static_cast<lxw_col_t>(position.second - 1);
        if (cell.kind == Cell::Kind::Number)
            written = worksheet_write_number(sheet, row, column, cell.number, nullptr);
        else if (cell.kind == Cell::Kind::Text)
            written =
                worksheet_write_string(sheet, row, column, storedText(cell.text).constData(), nullptr);
    }
    const lxw_error closed = workbook_close(book);
    if (written != LXW_NO_ERROR) return fail(error, libraryError(written));
    if (closed != LXW_NO_ERROR) return fail(error, libraryError(closed));

    // The data must be on the disk before the name points at them, with the permissions
    // the file had, or those a new file gets (the temporary file is private to its owner).
    if (::fchmod(temp.handle(), fileMode(path)) != 0 || ::fsync(temp.handle()) != 0)
        return fail(error, QStringLiteral("cannot flush %1").arg(temp.fileName()));
    if (std::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0)
        return fail(error, QStringLiteral("cannot replace %1").arg(path));
    temp.setAutoRemove(false);
    return true;
}

} // namespace sheets
