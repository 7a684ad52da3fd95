#pragma once

#include <QDate>
#include <QStringList>

#include <functional>

namespace app {

class Kevro;

// What a demo run puts in a working folder that has never been used: ten chart windows on
// simulated securities (an ordinary settings file the user may change) and a history of
// past market days, so the charts and the historical chart have something to show.
struct DemoMarket {
    QStringList names;                                  // the simulated securities, page order
    std::function<QStringList(const QDate&)> closingOn; // their prices on a market day
};

// Writes the settings file and the history file when they are missing; a folder that has
// either keeps it as it is.
void SeedDemoFolder(Kevro& kevro, const DemoMarket& market, const QDate& today,
                    int historyDays = 300);

} // namespace app
