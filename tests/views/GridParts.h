#pragma once

#include "SilentMessenger.h"
#include "TempFolder.h"

#include <app/StateBinder.h>
#include <charts/Charts.h>
#include <platform/IndexedLineSource.h>

#include <platform/Clock.h>
#include <platform/ControlSet.h>
#include <quotes/CaptureState.h>
#include <quotes/CaptureTargets.h>
#include <quotes/MoverLists.h>
#include <quotes/QuoteGridModel.h>
#include <quotes/RowCapture.h>
#include <views/QuoteGrid.h>

// The main grid and what it is built on, in a fresh folder on a manual clock.
struct GridParts {
    explicit GridParts(const QDateTime& start) : clock(start) { grid.SetupGrid(); }

    platform::ManualClock clock;
    TempFolder t;
    quotes::QuoteGridModel store;
    quotes::CaptureState state;
    quotes::QuoteFiles files;
    quotes::ChartSlotTable slots;
    quotes::PortfolioTable portfolio;
    quotes::MoverLists movers;
    platform::ControlSet controls;
    app::StateBinder binder{state.modes, files, controls}; // the captions of the modes
    quotes::RowCapture capture{state, slots, portfolio, clock};
    SilentMessenger messenger;
    platform::IndexedLineSource ticks{t.folder};
    charts::Charts charts{controls, state, files, slots, t.folder, messenger, ticks, ticks};
    views::QuoteGrid grid{store, state, files, slots, movers, capture, controls, t.folder, charts};

    // The charts drawn so far: windows 0..9, then the main chart as 10.
    QList<int> drawnCharts() const
    {
        QList<int> drawn;
        for (int i = 0; i < 10; ++i)
            if (controls.Picture1Drawing[static_cast<size_t>(i)]->clearCount() > 0) drawn << i;
        if (controls.Picture2Drawing.clearCount() > 0) drawn << 10;
        return drawn;
    }
};
