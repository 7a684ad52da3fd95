#pragma once

#include <functional>

namespace app {

// The steps of start-up, data-mode switch and closing that other parts of the program carry
// out. An empty hook skips its step.
struct ProgramHooks {
    // Window load.
    std::function<void()> setStartValues;     // chart transfer off, text window view closed,
                                              // page view at slot 1, portfolio hidden, main
                                              // chart's historical start cleared, chart sheet
    std::function<void()> readForeignList;    // "kevro.tlx" into List3
    std::function<void()> upgradeHistoryFile; // history file conversion

    // Main initialisation.
    std::function<void()> setChartColours;   // drawing colours of the charts
    std::function<void()> resetSharedState;  // chart being drawn, selected window, chart count,
                                             // digit set, portfolio insert mode, chart option
    std::function<void()> clearMoverLists;   // List1 and List2
    std::function<void()> setupGrid;         // heading line and layout of Grid1
    std::function<void()> setupPortfolio;    // portfolio grid, portfolio 0 names, portfolio 1
    std::function<bool()> restoreGridList;   // Grid1 from the grid list file; false on failure
    std::function<void()> drawChartWindows;  // the ten chart windows
    std::function<void()> startOfDayWarning; // old data in the day's quote file
    std::function<void()> runCaptureCycle;   // one capture cycle
    std::function<void()> buildMoverReports; // rises and falls texts

    // Data mode switch.
    std::function<void()> clearChartReadout;    // mouse readout data of the main chart
    std::function<void()> portfolioButtonClick; // the Command12 click action
    std::function<void()> chartTransferClick;   // the Command10 click action

    // Closing.
    std::function<bool()> slot1Linked;          // page slot 1 still has a link
    std::function<void(int pass)> historySave;  // daily history save: 1 closing, 2 reference prices
    std::function<bool()> saveGridList;         // grid list file from Grid1
    std::function<int()> saveHeldBackRecords;   // records a failed append kept: tries them once
                                                // more, returns how many are still not written
    std::function<void()> closeEveryLink;       // page slots 0..30, events run after each
    std::function<void()> closeSpreadsheetLink; // the Text6 conversation
};

} // namespace app
