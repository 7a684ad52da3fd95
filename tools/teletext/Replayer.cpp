/*
 * Reads the version times from the file names once, at construction, and loads a text when it is
 * first asked for. The clock picks the version: currentIndex finds the latest time not after now,
 * and pageText and versionTime both build on it. Since the index depends on the time of day alone,
 * the same recording plays again on each clock date.
 */
#include "Replayer.h"

#include "ExchangePages.h"

#include <platform/Clock.h>

#include <QDir>
#include <QFile>

#include <algorithm>

namespace teletext {

Replayer::Replayer(const QString& dir, platform::Clock& c, QObject* parent)
    : PageSource(parent), folder(dir), clock(c)
{
    for (int page : ExchangePages::servedPages()) {
        const QDir pageDir(folder + u'/' + QString::number(page));
        std::vector<QTime>& list = times[page];
        const QStringList files = pageDir.entryList({QStringLiteral("*.txt")}, QDir::Files);
        for (const QString& name : files) {
            const QTime t = QTime::fromString(name.chopped(4), QStringLiteral("hhmmss"));
            if (t.isValid()) list.push_back(t); // anything else in the folder is not ours
        }
        // currentIndex searches with upper_bound, which needs ascending times.
        std::sort(list.begin(), list.end());
    }
    watch(clock);
}

int Replayer::versionCount() const
{
    int n = 0;
    for (const auto& list : times)
        n += static_cast<int>(list.size());
    return n;
}

int Replayer::currentIndex(int page) const
{
    const auto it = times.constFind(page);
    if (it == times.constEnd()) return -1;
    const QTime now = clock.time();
    const auto pos = std::upper_bound(it->begin(), it->end(), now);
    // With versions at 09:00 and 09:05, 09:03 gives 0, 09:05 gives 1 and 08:59 gives -1, no
    // version yet.
    return static_cast<int>(pos - it->begin()) - 1;
}

QString Replayer::pageText(int page) const
{
    const int index = currentIndex(page);
    if (index < 0) return {};
    const auto hit = cache.constFind(page);
    if (hit != cache.constEnd() && hit->first == index) return hit->second;
    const QTime t = times.value(page)[static_cast<size_t>(index)];
    QFile file(folder + u'/' + QString::number(page) + u'/' + t.toString(QStringLiteral("hhmmss")) +
               QStringLiteral(".txt"));
    // A file that cannot be read serves as a page not on air.
    const QString text =
        file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    // One text per page is held; a failed read is held too, until the index changes.
    cache.insert(page, {index, text});
    return text;
}

QDateTime Replayer::versionTime(int page) const
{
    const int index = currentIndex(page);
    if (index < 0) return {};
    return QDateTime(clock.date(), times.value(page)[static_cast<size_t>(index)]);
}

} // namespace teletext
