#include "DemoFolder.h"

#include "Kevro.h"

#include <platform/TextForms.h>
#include <quotes/QuoteText.h>

#include <memory>

namespace app {

namespace {
constexpr int nameWidth = 16;
constexpr int priceWidth = 7;

// The ten windows in two columns of five beside the grid and just clear of the main chart
// (design place 240, 1320, 9135 wide), in a main window that holds them and little more: its
// size is its frame's, title bar included.
constexpr int windowsLeft = 9405;
constexpr int windowsTop = 540;
constexpr int columnStep = 2925;
constexpr int rowStep = 1860;
constexpr int formWidth = 15330;
constexpr int formHeight = 10200;

QDate previousMarketDay(QDate d)
{
    do
        d = d.addDays(-1);
    while (d.dayOfWeek() > 5);
    return d;
}
} // namespace

void SeedDemoFolder(Kevro& kevro, const DemoMarket& market, const QDate& today, int historyDays)
{
    if (market.names.isEmpty()) return;
    platform::WorkFolder& folder = kevro.folder;
    if (!folder.exists(kevro.files.settingsFile())) {
        // Spread over the whole market, so the windows show different pages.
        const auto count = market.names.size();
        for (int i = 0; i < charts::Charts::windowCount; ++i) {
            const QString& name = market.names[(i * count) / charts::Charts::windowCount];
            // Padded as a grid pick keys it: no other security's name contains it.
            kevro.chartSlots[static_cast<size_t>(i)].securityKey =
                quotes::padRight(name, nameWidth).left(nameWidth);
            platform::Control& w = *kevro.controls.Picture1[static_cast<size_t>(i)];
            w.setPlace(windowsLeft + (i / 5) * columnStep, windowsTop + (i % 5) * rowStep,
                       w.width(), w.height());
        }
        kevro.controls.Form1.setPlace(0, 0, formWidth, formHeight);
        kevro.settings.SaveSettings();
        // The main chart follows the first window as soon as it has something to show: it
        // is drawn from a slot with a scale (without one it says the data are missing).
        auto shown = std::make_shared<QMetaObject::Connection>();
        *shown = QObject::connect(&kevro.controls.Picture2Drawing, &platform::Canvas::changed,
                                  &kevro.controls, [&kevro, shown] {
                                      const quotes::ChartSlot& main =
                                          kevro.chartSlots[quotes::mainChartSlot];
                                      if (main.scaleLow <= 0 || main.scaleHigh <= 0) return;
                                      kevro.state.modes.setMainChartShown(true);
                                      QObject::disconnect(*shown);
                                  });
    }
    if (!folder.exists(kevro.state.modes.historyFile()) && market.closingOn) {
        QList<QDate> days;
        QDate d = today;
        for (int i = 0; i < historyDays; ++i)
            days.prepend(d = previousMarketDay(d));
        QString text;
        for (const QDate& day : days) {
            text += QStringLiteral(">") + platform::dateSlashText(day) + quotes::lineBreak;
            const QStringList prices = market.closingOn(day);
            for (qsizetype k = 0; k < market.names.size() && k < prices.size(); ++k)
                text += quotes::padRight(market.names[k], nameWidth).left(nameWidth) +
                        quotes::rightAligned(prices[k], priceWidth) + quotes::lineBreak;
        }
        folder.rewrite(kevro.state.modes.historyFile(), text);
    }
}

} // namespace app
