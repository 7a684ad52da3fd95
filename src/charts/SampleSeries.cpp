/*
 * Cuts one chart record into its numbers, time and title, keeping no state between calls.
 */
#include "SampleSeries.h"

#include <quotes/QuoteLine.h>
#include <quotes/QuoteText.h>

namespace charts {

ChartRecord ReadChartRecord(const QString& r)
{
    namespace field = quotes::chartRecord;
    const auto number = [&](quotes::Field f) {
        return quotes::NumericValue(quotes::trimBlanks(quotes::cut(r, f)));
    };
    // Only the numbers are trimmed here; the two blanks put before the title match what
    // SampleReader::read builds.
    return ChartRecord{number(field::price), number(field::low), number(field::high),
                       quotes::cut(r, field::time),
                       QStringLiteral("  ") + quotes::cut(r, field::title)};
}

} // namespace charts
