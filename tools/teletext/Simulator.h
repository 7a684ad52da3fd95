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

private:
    struct Market;
    struct Day;
    const Day& dayFor(const QDate& date) const;

    platform::Clock& clock;
    std::unique_ptr<Market> market;
    mutable std::unique_ptr<Day> day;
};

} // namespace teletext
