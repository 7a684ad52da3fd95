#pragma once

#include "CaptureState.h"
#include "PageSlots.h"
#include "QuoteGridModel.h"

#include <platform/Clock.h>
#include <platform/ControlSet.h>

#include <QString>

namespace quotes {

// The data check behind the "ck" button: a report in Text7 on whether every exchange page
// arrived with all its subpages, and on the grid rows that are empty, misaligned or still
// without their closing value. While it is on, the capture cycle rebuilds it after every
// cycle. A multi-subpage page that arrived with one subpage asks for the pages to be
// reopened.
class DataCheck {
public:
    DataCheck(CaptureState& state, const QuoteGridModel& grid, const PageSlots& slots,
              platform::ControlSet& controls, const platform::Clock& clock);

    // The Click handler of Command16.
    void ToggleDataCheck();
    // Builds the report into Text7.
    void RunDataCheck();

    // Rows the last report listed as misaligned ("Errata") and as empty ("Vuota").
    int misalignedCount() const { return misaligned; }
    int emptyCount() const { return empty; }

private:
    QString pageLines();
    QString rowLines();

    CaptureState& state;
    const QuoteGridModel& grid;
    const PageSlots& pageSlots;
    platform::ControlSet& controls;
    const platform::Clock& clock;
    int misaligned = 0;
    int empty = 0;
};

} // namespace quotes
