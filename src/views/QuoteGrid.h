#pragma once

#include <charts/Charts.h>
#include <platform/ControlSet.h>
#include <platform/WorkFolder.h>
#include <quotes/CaptureState.h>
#include <quotes/CaptureTargets.h>
#include <quotes/MoverLists.h>
#include <quotes/QuoteGridModel.h>

#include <functional>

namespace quotes {
class RowCapture;
}

namespace views {

class Portfolio;

// The main quote grid: its layout, the row click, the cutting of a line into chart fields
// and the grid list file that carries the rows from one run to the next.
class QuoteGrid {
public:
    static const QString headingLine;

    QuoteGrid(quotes::QuoteGridModel& store, quotes::CaptureState& state,
              const quotes::QuoteFiles& files, quotes::ChartSlotTable& chartSlots,
              quotes::MoverLists& movers, quotes::RowCapture& capture,
              platform::ControlSet& controls, platform::WorkFolder& folder, charts::Charts& charts);

    // The portfolio that takes a clicked line while its insert mode is on.
    void attachPortfolio(Portfolio& p) { portfolio = &p; }

    // Heading, row count and columns as at start-up.
    void SetupGrid();
    void Grid1Click(int gridRow);
    void SelectSecurityFromLine(const QString& line);
    // Fills the grid from the grid list file; false when there is none.
    bool RestoreGridList();
    bool SaveGridList();

private:
    quotes::QuoteGridModel& store;
    quotes::CaptureState& state;
    const quotes::QuoteFiles& files;
    quotes::ChartSlotTable& chartSlots;
    quotes::MoverLists& movers;
    quotes::RowCapture& capture;
    platform::ControlSet& controls;
    platform::WorkFolder& folder;
    charts::Charts& charts;
    Portfolio* portfolio = nullptr;
};

} // namespace views
