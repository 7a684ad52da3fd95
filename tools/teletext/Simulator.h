#pragma once

#include "PageSource.h"

#include <QDateTime>
#include <QStringList>

#include <memory>

namespace platform {
class Clock;
}

namespace teletext {

// A seeded market of fictional securities that trades through the exchange day: the
// previous close before 08:15, pre-opening prices until 09:10, continuous trading until
// 17:30, the closing layout from 17:40 with the closing values arriving until about 18:05.
// Every page text is a function of the seed, the date and the time of day alone.
class Simulator : public PageSource {
    Q_OBJECT
public:
    static constexpr int securityCount = 345;

    Simulator(platform::Clock& clock, quint64 seed, QObject* parent = nullptr);
    ~Simulator() override;

    QString pageText(int page) const override;
    QDateTime versionTime(int page) const override;

    // The same at any date and time, without the clock.
    QString pageTextAt(int page, const QDateTime& at) const;
    QDateTime versionTimeAt(int page, const QDateTime& at) const;

    // The securities in page order, each as its reader joins the name from the two rows.
    QStringList securityNames() const;
    // The closing price of each of them on a market day, in the same order, as the pages
    // print it (decimal comma).
    QStringList closingPrices(const QDate& marketDay) const;

protected:
    qint64 msUntilNextVersion() const override;
    qint64 versionStamp(int page) const override;

private:
    struct Market;
    struct Day;
    struct Built {
        qint64 stamp = -1;
        QString text;
    };
    const Day& dayFor(const QDate& date) const;
    // The market state a page shows at a second of the day.
    int stateAt(const Day& d, int page, int second) const;
    qint64 stampOf(const QDate& date, int state) const;
    QString buildPage(const Day& d, int page, int state) const;
    const QString& textOf(int page, const QDate& date, int second) const;

    platform::Clock& clock;
    std::unique_ptr<Market> market;
    mutable std::unique_ptr<Day> day;
    // The text of each page's current version: built once, when first asked for.
    mutable QHash<int, Built> built;
};

} // namespace teletext
