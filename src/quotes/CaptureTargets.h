#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace quotes {

// One chart slot: 0..9 the chart windows, 10 the main chart, 11 the pick slot.
struct ChartSlot {
    QString securityKey;
    QString titleText;
    QString referencePrice;
    double scaleLow = 0.0;
    double scaleHigh = 0.0;
};

constexpr int chartSlotCount = 12;
constexpr int mainChartSlot = 10;
constexpr int pickSlot = 11;
using ChartSlotTable = std::array<ChartSlot, chartSlotCount>;

// The portfolio table: rows 0..251, fields 0..25, rows 1..250 the holdings of the open
// portfolio, row 0 the totals. Every field is a text; a computed field holds its number as
// text, and an empty field counts as 0 but shows as a blank.
class PortfolioTable {
public:
    static constexpr int rowCount = 252;
    static constexpr int fieldCount = 26;
    static constexpr int firstHolding = 1;
    static constexpr int lastHolding = 250;

    enum FieldIndex {
        holdingName = 1,
        initialCapital = 2,
        capitalToday = 3,
        totalGain = 4,
        todayGain = 5,
        totalGainPct = 6,
        purchasePrice = 7,
        sharesBought = 8,
        bonusShares = 9,
        holdingChange = 10,
        purchaseValue = 12,
        totalShares = 13,
        lastValue = 14,
        referenceValue = 15,
        holdingLast = 16,
        holdingReference = 17,
        holdingTime = 19,
        linkedName = 24,
        linkedLine = 25,
    };
    // The totals entry: its fields 1..5 sum the holdings' fields 2..5 and give the percent.
    static constexpr int totalsEntry = 0;
    enum TotalsField {
        totalInitialCapital = 1,
        totalCapitalToday = 2,
        totalTotalGain = 3,
        totalTodayGain = 4,
        totalPercent = 5,
    };

    PortfolioTable() : cells(rowCount, QStringList(fieldCount)) {}

    const QString& at(int row, int fieldIndex) const { return cells[row][fieldIndex]; }
    void set(int row, int fieldIndex, const QString& value)
    {
        if (fieldIndex == holdingName || fieldIndex == linkedName) named[fieldIndex].stale = true;
        cells[row][fieldIndex] = value;
    }
    void clear()
    {
        cells.assign(rowCount, QStringList(fieldCount));
        for (Named& n : named)
            n.stale = true;
    }

    // The holding rows whose name field (holdingName or linkedName) is not empty, in row
    // order: every captured line looks for the names, most rows have none.
    const std::vector<int>& rowsNamed(FieldIndex nameField) const
    {
        Named& n = named[nameField];
        if (n.stale) {
            n.rows.clear();
            for (int row = firstHolding; row <= lastHolding; ++row)
                if (!cells[row][nameField].isEmpty()) n.rows.push_back(row);
            n.stale = false;
        }
        return n.rows;
    }

private:
    struct Named {
        bool stale = true;
        std::vector<int> rows;
    };
    std::vector<QStringList> cells;
    mutable std::array<Named, linkedName + 1> named;
};

} // namespace quotes
