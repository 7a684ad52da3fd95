#pragma once

#include "PageSource.h"

#include <QHash>

namespace platform {
class Clock;
}

namespace teletext {

// Passes a source through and writes every version of a page it serves as
// DIR/<page>/<hhmmss>.txt (the whole page text, Latin-1), named by the version's clock time,
// so that a Replayer serves the same texts at the same times.
class Recorder : public PageSource {
    Q_OBJECT
public:
    Recorder(PageSource* inner, const QString& folder, platform::Clock& clock,
             QObject* parent = nullptr);

    QString pageText(int page) const override { return inner->pageText(page); }
    QDateTime versionTime(int page) const override { return inner->versionTime(page); }
    bool offersPage(int page) const override { return inner->offersPage(page); }

    // The reason of the last failed write, empty when all went well.
    QString lastError() const { return error; }
    int writtenCount() const { return written; }

private:
    void record(int page);

    PageSource* inner;
    QString folder;
    platform::Clock& clock;
    QHash<int, QString> lastWritten;
    QString error;
    int written = 0;
};

} // namespace teletext
