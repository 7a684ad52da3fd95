#pragma once

#include "HistorySeries.h"
#include "SampleSeries.h"

#include <platform/Canvas.h>
#include <quotes/CaptureTargets.h>

namespace charts {

// chartOption: 0 grid, title, minimum and maximum lines; 1 title, minimum and maximum lines;
// 2 grid and title; 3 title only.
inline bool optionHasGrid(int option)
{
    return option == 0 || option == 2;
}
inline bool optionHasLimits(int option)
{
    return option == 0 || option == 1;
}

// The drawing of one chart window; false (nothing drawn, the old picture kept) when the
// slot has no scale.
bool DrawWindowChart(platform::Canvas& canvas, const quotes::ChartSlot& slot,
                     const SampleSeries& series, int chartOption, int dataMode);

// The intraday part of the main chart. Returns the horizontal step for the readout, 0 when
// the slot has no data and the "not available" text was drawn instead.
double DrawMainChart(platform::Canvas& canvas, const quotes::ChartSlot& slot,
                     const SampleSeries& series, int chartOption, int dataMode,
                     const QString& fileRead);

// The historical part below it. Returns the horizontal step for the readout, 0 when nothing
// was plotted.
double DrawHistoryChart(platform::Canvas& canvas, const QString& key, const HistorySeries& series,
                        int chartOption, const QString& historyFile);

// "#0.000"
QString levelText(double value);
// "#0.00%" right-aligned in 7 characters.
QString percentText(double ratio);
// The time line labels: minutes since midnight of "hh:mm" texts, label j of `count` at
// first + j x (last - first) / (count - 1), rounded to the minute.
QStringList timeLabels(const QString& first, const QString& last, int count);
// " dd/mm" labels from the first date to the last; empty when a date does not parse.
QStringList dateLabels(const QString& first, const QString& last, int count);
// Calendar days from the first date to the last; 0 when a date does not parse.
int dayCount(const QString& first, const QString& last);

} // namespace charts
