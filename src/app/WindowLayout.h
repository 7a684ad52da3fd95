#pragma once

#include <platform/ControlSet.h>
#include <quotes/ProgramState.h>

namespace app {

// How the grids and the help line follow the window's client area (twips).
class WindowLayout {
public:
    static constexpr int startPortfolioLeft = 6800;
    static constexpr int startPortfolioHeight = 3728;

    WindowLayout(platform::ControlSet& controls, quotes::ProgramState& modes)
        : controls(controls), modes(modes)
    {
    }

    // Left edge and height of the portfolio grid; the portfolio changes them.
    int portfolioLeft = startPortfolioLeft;
    int portfolioHeight = startPortfolioHeight;

    // Runs whenever the client area changes size, including when the window is first shown.
    void ResizeWindow(int clientWidth, int clientHeight);
    // Click on Command15: shows the main chart when hidden, else hides it.
    void ToggleMainChart();

private:
    platform::ControlSet& controls;
    quotes::ProgramState& modes;
};

} // namespace app
