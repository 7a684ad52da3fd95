#pragma once

#include <QString>

namespace quotes {

// What the page walk reads of the decoder's page slots (1..30; 0 is the probe).
class PageSlots {
public:
    static constexpr int slotCount = 31;
    static constexpr int pageSlotCount = 17;

    virtual ~PageSlots() = default;
    virtual QString slotText(int slot) const = 0;
    virtual bool slotLinked(int slot) const = 0;
    virtual QString slotItem(int slot) const = 0;
    virtual int pageNumber(int slot) const = 0;
};

} // namespace quotes
