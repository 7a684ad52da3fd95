#pragma once

#include <QString>

#include <functional>

namespace decoder {

// What the link asks of the parts built above it; each hook may be left empty.
struct LinkHooks {
    std::function<QString()> chartTransferName; // name of the security it sends
    std::function<void()> closeSpreadsheetLink; // closes the Text6 conversation
    std::function<void()> runClosingExport;     // the formatted export of the day
    std::function<void()> redrawAfterCycle;     // charts with new records
    std::function<void()> pokeWholeGrid;
};

} // namespace decoder
