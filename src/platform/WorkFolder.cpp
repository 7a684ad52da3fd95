#include "WorkFolder.h"

#include "Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {

WorkFolder::WorkFolder(QString directory) : dir(std::move(directory))
{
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
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    return QString::fromLatin1(bytes);
}

std::optional<QStringList> WorkFolder::readLines(const QString& name) const
{
    const auto text = readAll(name);
    if (!text) return std::nullopt;
    return splitLines(*text);
}

std::optional<QStringList> WorkFolder::readFirstLines(const QString& name, int count) const
{
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    // Up to LF, so CR LF and LF lines come whole; a lone CR is split below like readLines.
    QString head;
    for (int n = 0; n < count && !file.atEnd(); ++n)
        head += QString::fromLatin1(file.readLine());
    QStringList lines = splitLines(head);
    if (lines.size() > count) lines.resize(count);
    return lines;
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

bool WorkFolder::append(const QString& name, const QString& text)
{
    QFile file(path(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        error = file.errorString();
        return false;
    }
    const QByteArray bytes = text.toLatin1();
    const bool ok = file.write(bytes) == bytes.size() && file.flush();
    if (!ok) error = file.errorString();
    file.close();
    if (ok) noteWrite(name);
    return ok;
}

bool WorkFolder::rewrite(const QString& name, const QString& text)
{
    QSaveFile file(path(name));
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    const QByteArray bytes = text.toLatin1();
    if (file.write(bytes) != bytes.size()) {
        error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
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
