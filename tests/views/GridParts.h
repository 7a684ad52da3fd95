#pragma once

#include "TempFolder.h"

#include <platform/Clock.h>
#include <platform/ControlSet.h>
#include <quotes/CaptureState.h>
#include <quotes/CaptureTargets.h>
#include <quotes/MoverLists.h>
#include <quotes/QuoteStore.h>
#include <quotes/RowCapture.h>
#include <views/QuoteGrid.h>

// The main grid and what it is built on, in a fresh folder on a manual clock.
struct GridParts {
    explicit GridParts(const QDateTime& start) : clock(start) { grid.SetupGrid(); }

    platform::ManualClock clock;
    TempFolder t;
    quotes::QuoteStore store;
    quotes::CaptureState state;
    quotes::QuoteFiles files;
    quotes::ChartSlotTable slots;
    quotes::PortfolioTable portfolio;
    quotes::MoverLists movers;
    platform::ControlSet controls;
    quotes::RowCapture capture{state, slots, portfolio, clock};
    views::QuoteGrid grid{store, state, files, slots, movers, capture, controls, t.folder};
};
