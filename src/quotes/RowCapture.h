#pragma once

#include "CaptureState.h"
#include "CaptureTargets.h"

#include <platform/Clock.h>

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>

namespace quotes {

// Turns one changed quote line into its records and field updates: a pre-opening record or
// a tick record into this cycle's buffers, the title and reference price of every chart
// showing the security, the prices of every portfolio holding it and the stored line of a
// security of the spreadsheet list. A security is found in a line by its name as a plain,
// case-sensitive substring (keys and lines are cut from the same pages).
class RowCapture {
public:
    RowCapture(CaptureState& state, ChartSlotTable& charts, PortfolioTable& portfolio,
               const platform::Clock& clock);

    // Pre-opening records are made only after this time and before the next.
    static const QString preOpeningFrom;  // "08:10:00"
    static const QString preOpeningUntil; // "10:50:00"

    void CaptureRow(const QString& line);
    // The same at a time of day read once for many lines, with its "hh:mm:ss" text.
    void CaptureRow(const QString& line, const QTime& time, const QString& clockText);

private:
    void updateCharts(const QString& line, bool withTitle);
    void updatePortfolio(const QString& line);
    void updateLinkedLines(const QString& line);

    // The charts the capture keeps up: the ten windows and the main chart, not the pick slot.
    static constexpr int lastCapturedChart = mainChartSlot;

    // Which of those charts' keys occur in a line, as bit i for slot i; an empty key occurs
    // in every line. Every row of every cycle is looked for every key, so the keys are
    // prepared once (again when one changes) and the line is read once for them all: each
    // pair of neighbouring characters is looked up in a small table of the keys' first
    // pairs, and only a key whose first pair is there is compared.
    std::uint32_t slotsShowing(QStringView line);
    void prepareKeys();
    std::array<QString, lastCapturedChart + 1> keys;
    std::uint32_t emptyKeys = 0;
    std::array<std::uint64_t, 4> firstPairs{}; // a bit for each hash of a long key's first pair
    std::array<std::uint32_t, lastCapturedChart + 1> firstPairOf{};
    bool keysPrepared = false;

    CaptureState& state;
    ChartSlotTable& charts;
    PortfolioTable& portfolio;
    const platform::Clock& clock;
};

} // namespace quotes
