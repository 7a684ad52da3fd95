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
    // prepared once (again when one changes): the longer keys grouped by their first two
    // characters, the places of each such pair in the line found several at a time, and only
    // there the keys of the group compared.
    std::uint32_t slotsShowing(QStringView line);
    void prepareKeys();
    std::array<QString, lastCapturedChart + 1> keys;
    // The last four characters of each key of four or more, as one word: the keys of a group
    // often differ only towards their end, and one word compare rules out most of them.
    std::array<std::uint64_t, lastCapturedChart + 1> keyTails{};
    std::uint32_t emptyKeys = 0;
    std::uint32_t singleKeys = 0; // keys of one character
    struct PairGroup {
        char16_t first;
        char16_t second;
        std::uint32_t keys; // the slots whose key starts with the pair
    };
    std::array<PairGroup, lastCapturedChart + 1> pairGroups{};
    int pairGroupCount = 0;
    bool keysPrepared = false;

    CaptureState& state;
    ChartSlotTable& charts;
    PortfolioTable& portfolio;
    const platform::Clock& clock;
};

} // namespace quotes
