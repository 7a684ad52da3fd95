#pragma once

#include "PageSource.h"

#include <QHash>
#include <QTime>

#include <vector>

namespace platform {
class Clock;
}

namespace teletext {

// Serves the page versions a Recorder wrote: DIR/<page>/<hhmmss>.txt, each from its clock
// time on; a page before its first version, or without a folder, is not on air.
class Replayer : public PageSource {
    Q_OBJECT
public:
    Replayer(const QString& folder, platform::Clock& clock, QObject* parent = nullptr);

    QString pageText(int page) const override;
    QDateTime versionTime(int page) const override;

    // How many versions were found in the folder.
    int versionCount() const;

private:
    int currentIndex(int page) const;

    QString folder;
    platform::Clock& clock;
    QHash<int, std::vector<QTime>> times;
    mutable QHash<int, std::pair<int, QString>> cache; // page -> (index, text)
};

} // namespace teletext
