#include "WorkFolder.h"

#include "Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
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
    return QDir(dir).filePath(name);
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
    const QDateTime onDisk = info.lastModified();
    const auto w = writes.constFind(name);
    if (w != writes.constEnd() && w->onDisk == onDisk) return w->onClock;
    return onDisk;
}

void WorkFolder::noteWrite(const QString& name)
{
    if (!clock) return;
    writes.insert(name, {QFileInfo(path(name)).lastModified(), clock->now()});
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
const QString noSpace = QStringLiteral("No space left on device");

// Makes a rename or a new entry in the folder durable.
void syncFolder(const QString& dir)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
} // namespace

bool WorkFolder::append(const QString& name, const QString& text)
{
    QFile file(path(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        error = file.errorString();
        return false;
    }
    const qint64 before = file.size();
    const QByteArray bytes = text.toLatin1();
    qint64 fits = bytes.size();
    if (spaceLeft) fits = std::clamp<qint64>(spaceLeft(), 0, fits);
    bool ok = file.write(bytes.constData(), fits) == fits;
    if (ok && fits < bytes.size()) {
        ok = false;
        error = noSpace;
    } else if (!ok) {
        error = file.errorString();
    }
    if (ok && ::fdatasync(file.handle()) != 0) {
        ok = false;
        error = QString::fromLocal8Bit(std::strerror(errno));
    }
    // Whatever part of the text got in goes out again: the file stays a whole number of the
    // caller's records.
    if (!ok && file.size() != before) file.resize(before);
    file.close();
    if (ok) noteWrite(name);
    return ok;
}

std::optional<QString> WorkFolder::cutTornTail(const QString& name, const QString& setAside)
{
    QFile file(path(name));
    if (!file.exists()) return QString();
    if (!file.open(QIODevice::ReadWrite)) {
        error = file.errorString();
        return std::nullopt;
    }
    const qint64 size = file.size();
    if (size == 0) return QString();
    // Records are short: the last line end is found in the last few kilobytes.
    constexpr qint64 window = 64 * 1024;
    qint64 from = std::max<qint64>(0, size - window);
    QByteArray tail;
    qsizetype cut = -1;
    for (;;) {
        file.seek(from);
        tail = file.read(size - from);
        if (tail.endsWith('\n')) return QString();
        const qsizetype lf = tail.lastIndexOf('\n');
        if (lf >= 0) {
            cut = lf + 1;
            break;
        }
        if (from == 0) {
            cut = 0;
            break;
        }
        from = std::max<qint64>(0, from - window);
    }
    QByteArray piece = tail.mid(cut);
    // A write cut between CR and LF leaves a CR that is no part of the line.
    if (piece.endsWith('\r')) piece.chop(1);
    const QString pieceText = QString::fromLatin1(piece);
    if (!append(setAside, pieceText + QStringLiteral("\r\n"))) return std::nullopt;
    if (!file.resize(from + cut) || ::fdatasync(file.handle()) != 0) {
        error = file.errorString();
        return std::nullopt;
    }
    file.close();
    noteWrite(name);
    return pieceText;
}

int WorkFolder::removeStaleRewrites(const QStringList& names)
{
    static const QRegularExpression suffix(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    int removed = 0;
    const QStringList entries = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    for (const QString& entry : entries) {
        for (const QString& name : names) {
            if (entry.size() != name.size() + 7 || !entry.startsWith(name, Qt::CaseInsensitive) ||
                !suffix.match(QStringView(entry).mid(name.size())).hasMatch())
                continue;
            if (QFile::remove(path(entry))) ++removed;
            break;
        }
    }
    return removed;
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
    QSaveFile file(path(name));
    if (!file.open(QIODevice::WriteOnly)) {
        note(file);
        return false;
    }
    if (file.write(bytes) != bytes.size() || file.write(more) != more.size()) {
        note(file);
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        note(file);
        return false;
    }
    // The new file's data are synced by the commit; the rename that put it in place lives in
    // the folder.
    syncFolder(dir);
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
