/*
 * Places the two grids and the help line for a given client area, and flips the main chart's mode.
 */
#include "WindowLayout.h"

#include <algorithm>

namespace app {

namespace {
constexpr int gridLeft = 15;
constexpr int gridTop = 510;
constexpr int gridWidth = 6800;
constexpr int helpLineMargin = 55;
} // namespace

void WindowLayout::ResizeWindow(int clientWidth, int clientHeight)
{
    // A window smaller than the toolbar gives empty sizes, never negative ones.
    if (controls.Grid1.isVisible()) {
        // Only the height follows the window: 3000 gives 2490, 400 gives 0.
        controls.Grid1.setPlace(gridLeft, gridTop, gridWidth, std::max(0, clientHeight - gridTop));
        controls.Text4.setWidth(std::max(0, clientWidth - helpLineMargin));
    }
    // The reverse of Grid1: the width follows the window and the height is the portfolio's own.
    if (controls.Grid2.isVisible())
        controls.Grid2.setPlace(portfolioLeft, gridTop, std::max(0, clientWidth - portfolioLeft),
                                portfolioHeight);
}

void WindowLayout::ToggleMainChart()
{
    // Changes only the mode; StateBinder shows or hides Picture2 when the mode reports the change.
    modes.setMainChartShown(!modes.mainChartShown());
}

} // namespace app
