#include "SheetsServer.h"

#include "PokeBlock.h"
#include "WorkbookFile.h"

#include <platform/Clock.h>

#include <QDir>
#include <QFile>

namespace sheets {

SheetsServer::SheetsServer(const QString& folder, platform::Clock& c, QObject* parent)
    : DdeServer(parent), folderPath(QDir(folder).absolutePath()), clock(c)
{
    saveTimer = clock.createTimer(this);
    connect(saveTimer, &platform::ClockTimer::timeout, this, &SheetsServer::onSaveTick);
}

SheetsServer::~SheetsServer()
{
    flush();
}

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

bool SheetsServer::openWorkbook(const QString& name, QString* error)
{
    if (!isPlainFileName(name)) {
        if (error) *error = QStringLiteral("not a plain file name: %1").arg(name);
        return false;
    }
    if (find(name)) return true;
    books.insert(name.toLower(), std::make_shared<Workbook>(name));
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
    const int cells = book->poke(*range, QString::fromLatin1(data));
    Q_EMIT poked(book->name(), item, cells);
    if (book->isDirty() && saveTimer->interval() == 0) saveTimer->setInterval(saveIntervalMs);
    return true;
}

bool SheetsServer::save(Workbook& book, QString* why)
{
    const QString path = filePath(book.name());
    const QString key = path.toLower();
    QString error;
    if (!backedUp.contains(key)) {
        // The file may hold what an earlier run or another program wrote: keep it once, and
        // do not write over it until it is kept.
        const QString backup = path + QStringLiteral(".bak");
        if (QFile::exists(path)) {
            QFile::remove(backup);
            if (!QFile::copy(path, backup))
                error = QStringLiteral("cannot keep the earlier file as %1").arg(backup);
        }
        if (error.isEmpty()) backedUp.insert(key);
    }
    if (!error.isEmpty() || !writeWorkbookFile(book, path, &error)) {
        Q_EMIT saveFailed(book.name(), error);
        if (why) *why = QStringLiteral("cannot save %1: %2").arg(book.name(), error);
        return false;
    }
    book.markSaved();
    Q_EMIT saved(book.name(), path);
    return true;
}

bool SheetsServer::flush()
{
    bool ok = true;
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
