#pragma once

#include <quotes/PageSlots.h>

#include <QString>

#include <array>

// Page slots serving whatever texts a test puts in them, with the page assignment of a real
// opening: every page slot linked, item "1,1".
class FakePageSlots : public quotes::PageSlots {
public:
    FakePageSlots()
    {
        const int pages[] = {334, 335, 336, 337, 338, 339, 303, 304, 305,
                             306, 307, 308, 309, 310, 314, 315, 316};
        for (int s = 1; s <= pageSlotCount; ++s) {
            numbers[s] = pages[s - 1];
            linked[s] = true;
            items[s] = QStringLiteral("1,1");
        }
    }
    QString slotText(int s) const override { return ok(s) ? texts[s] : QString(); }
    bool slotLinked(int s) const override { return ok(s) && linked[s]; }
    QString slotItem(int s) const override { return ok(s) ? items[s] : QString(); }
    int pageNumber(int s) const override { return ok(s) ? numbers[s] : 0; }

    std::array<QString, slotCount> texts;
    std::array<QString, slotCount> items;
    std::array<int, slotCount> numbers{};
    std::array<bool, slotCount> linked{};

private:
    static bool ok(int s) { return s >= 0 && s < slotCount; }
};
