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
    // Sources that follow a clock look for new versions on a timer of that clock: every
    // `intervalMs`, or at the next version when the source can tell when that is.
    void watch(platform::Clock& clock, int intervalMs = 1000);
    // Clock milliseconds until the next version of any page comes on air; negative when the
    // source cannot tell.
    virtual qint64 msUntilNextVersion() const { return -1; }
    // What tells one version of a page from the next; the version time unless a source has
    // a cheaper mark.
    virtual qint64 versionStamp(int page) const;
    // Decorators pass on the changes of the source they wrap.
    void forward(PageSource* inner);

private:
    void onTimer();

    QHash<int, qint64> seen;
    platform::ClockTimer* timer = nullptr;
    int pollMs = 1000;
};

} // namespace teletext
