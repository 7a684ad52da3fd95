#include "WorkbookFile.h"

#include "Workbook.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cstdio>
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

} // namespace

bool writeWorkbookFile(const Workbook& workbook, const QString& path, QString* error)
{
    const QFileInfo target(path);
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                        QStringLiteral(".XXXXXX"));
    if (!temp.open())
        return fail(error, QStringLiteral("cannot create a file in %1: %2")
                               .arg(target.absolutePath(), temp.errorString()));
    const QByteArray tempName = QFile::encodeName(temp.fileName());
    temp.close();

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
                worksheet_write_string(sheet, row, column, cell.text.toUtf8().constData(), nullptr);
    }
    const lxw_error closed = workbook_close(book);
    if (written != LXW_NO_ERROR) return fail(error, libraryError(written));
    if (closed != LXW_NO_ERROR) return fail(error, libraryError(closed));

    // The data must be on the disk before the name points at them, with the permissions
    // the file had, or those a new file gets (the temporary file is private to its owner).
    QFile done(temp.fileName());
    if (!done.open(QIODevice::ReadOnly) || ::fchmod(done.handle(), fileMode(path)) != 0 ||
        ::fsync(done.handle()) != 0)
        return fail(error, QStringLiteral("cannot flush %1").arg(temp.fileName()));
    done.close();
    if (std::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0)
        return fail(error, QStringLiteral("cannot replace %1").arg(path));
    temp.setAutoRemove(false);
    return true;
}

} // namespace sheets
