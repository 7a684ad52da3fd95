#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

namespace platform {
class Clock;
class ClockTimer;
} // namespace platform

namespace teletext {

// Where the served pages come from: the text of a page (all its subpages) as it stands at
// the current clock time, and a notice when a page has a new version.
class PageSource : public QObject {
    Q_OBJECT
public:
    explicit PageSource(QObject* parent = nullptr) : QObject(parent) {}

    // All subpages, one after the other; empty when the page is not on air.
    virtual QString pageText(int page) const = 0;
    // When the version now served came on air; invalid when the page is not on air.
    virtual QDateTime versionTime(int page) const = 0;
    // Whether a page is served at all: the exchange pages; a source that receives a whole
    // broadcast offers any page that is asked for.
    virtual bool offersPage(int page) const;

    // Compares every page's version with the one last seen and announces the new ones.
    void checkForChanges();

Q_SIGNALS:
    void pageChanged(int page);

protected:
    // Sources that follow a clock look for new versions on a timer of that clock.
    void watch(platform::Clock& clock, int intervalMs = 1000);
    // Decorators pass on the changes of the source they wrap.
    void forward(PageSource* inner);

private:
    QHash<int, QDateTime> seen;
    platform::ClockTimer* timer = nullptr;
};

} // namespace teletext
