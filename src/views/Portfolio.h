#pragma once

#include "PortfolioGrid.h"
#include "QuoteGrid.h"

#include <charts/Charts.h>
#include <platform/Clock.h>
#include <platform/ControlSet.h>
#include <platform/Messenger.h>
#include <platform/WorkFolder.h>
#include <quotes/CaptureState.h>
#include <quotes/CaptureTargets.h>
#include <quotes/QuoteGridModel.h>

#include <QObject>
#include <QString>

#include <functional>

namespace views {

// Portfolios: the holdings of the current portfolio file valued at the captured prices and
// shown in Grid2 with their gains and totals, the grid's command column, typing of prices and
// quantities, the portfolio files and the day's gain logged as a chartable record.
class Portfolio : public QObject {
    Q_OBJECT
public:
    static constexpr int startNumber = 1;
    static constexpr int shownLeft = 6800;
    static constexpr int enlargedLeft = 20;
    static constexpr int gridTop = 510;
    static constexpr int smallestHeight = 1000;
    static constexpr int heightStep = 100;

    // Grid columns.
    enum Column {
        numberColumn = 0,
        nameColumn = 1,
        firstAmountColumn = 2,
        todayGainColumn = 5,
        lastAmountColumn = 6,
        purchaseColumn = 7,
        bonusColumn = 9,
        changeColumn = 10,
        lastColumn = 11,
        referenceColumn = 12,
        commandColumn = 13,
        timeColumn = 14,
        delayColumn = 15,
        savedColumn = 16,
    };
    // Rows of the command column.
    enum Command { saveRow = 2, insertRow, upRow, downRow, nextRow, previousRow, boldRow };
    static constexpr int totalsRow = 1;
    static constexpr int firstHoldingRow = 2;

    Portfolio(quotes::PortfolioTable& table, const quotes::QuoteGridModel& store,
              quotes::CaptureState& state, const quotes::QuoteFiles& files,
              quotes::ChartSlotTable& chartSlots, charts::Charts& charts, QuoteGrid& grid,
              platform::ControlSet& controls, platform::WorkFolder& folder,
              platform::Messenger& messenger, const platform::Clock& clock, int& portfolioLeft,
              int& portfolioHeight);

    PortfolioGrid Grid2;
    int portfolioNumber = startNumber;
    int portfolioSize = 0; // 0 hidden, 1 shown, 2 enlarged

    QString currentFileName() const { return files.portfolioFile(portfolioNumber); }

    // Window load: the grid hidden.
    void ResetPortfolio();
    // Main initialisation: the grid's layout, portfolio 0's names and portfolio 1.
    void SetupPortfolio();
    // Command12 click: show, enlarge, hide.
    void PortfolioButtonClick();
    void Grid2Click(int gridRow, int column);
    // A key typed into Grid2: its character code (8 Backspace, 27 Esc).
    void Grid2KeyPress(int key);
    void InsertIntoPortfolio(const QString& line);

    void RefreshPortfolio();
    void FillPortfolioPrices();
    void LoadPortfolio();
    void ClearPortfolio();
    // Writes the current portfolio file; false (and nothing changed on disk) when it fails.
    bool SavePortfolio();
    void LoadLinkedNames();
    // The day's total gain into this cycle's records, at the end of each capture cycle.
    void LogPortfolioGain();
    // End of the page walk: the refresh and the gain logging.
    void AfterWalk();

Q_SIGNALS:
    // The portfolio was refreshed while the list sheet feed is on: the sheet follows it.
    void refreshedForListFeed();

private:
    void setupGrid();
    void compute();
    void display();
    void showFileName();
    void runCommand(int row);
    void saveCommand();
    void insertCommand();
    void nextPortfolio();
    void previousPortfolio();
    void openPortfolio(int number);
    void clickName(int gridRow);
    void clickTotalGain();
    void setGridHeight(int height);
    bool captureRuns() const;
    QString amountCell(int entry, int field) const;
    double number(int entry, int field) const;
    void setNumber(int entry, int field, double value);

    quotes::PortfolioTable& table;
    const quotes::QuoteGridModel& store;
    quotes::CaptureState& state;
    const quotes::QuoteFiles& files;
    quotes::ChartSlotTable& chartSlots;
    charts::Charts& charts;
    QuoteGrid& grid;
    platform::ControlSet& controls;
    platform::WorkFolder& folder;
    platform::Messenger& messenger;
    const platform::Clock& clock;
    int& portfolioLeft;
    int& portfolioHeight;
    bool loadingAtStartUp = false;
    bool gainClipReported = false;
};

} // namespace views
