/*
 * Writes a page once at construction and again when its source reports a change, and passes the
 * notice on after the attempt to save, so a listener hears of a version last.
 */
#include "Recorder.h"

#include "ExchangePages.h"

#include <platform/Clock.h>

#include <QDir>
#include <QSaveFile>

namespace teletext {

Recorder::Recorder(PageSource* source, const QString& dir, platform::Clock& c, QObject* parent)
    : PageSource(parent), inner(source), folder(dir), clock(c)
{
    connect(inner, &PageSource::pageChanged, this, [this](int page) {
        record(page);
        Q_EMIT pageChanged(page);
    });
    for (int page : ExchangePages::servedPages())
        record(page);
}

void Recorder::record(int page)
{
    const QString text = inner->pageText(page);
    const auto it = lastWritten.constFind(page);
    // A new version with the same text adds no file; after a failed write lastWritten is
    // unchanged, so the next notice tries again.
    if (it != lastWritten.constEnd() && *it == text) return;
    QDateTime at = inner->versionTime(page);
    // An off-air page has no version time, so its empty text is filed under the current time.
    if (!at.isValid()) at = clock.now();
    const QString pageDir = folder + u'/' + QString::number(page);
    if (!QDir().mkpath(pageDir)) {
        error = QStringLiteral("cannot create %1").arg(pageDir);
        return;
    }
    QSaveFile file(pageDir + u'/' + at.time().toString(QStringLiteral("hhmmss")) +
                   QStringLiteral(".txt"));
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toLatin1()) < 0 || !file.commit()) {
        error = file.errorString();
        return;
    }
    lastWritten.insert(page, text);
    ++written;
}

} // namespace teletext
