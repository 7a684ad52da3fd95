#include "HistorySeries.h"

#include "ChartTexts.h"
#include "HistoryReader.h"

#include <quotes/CaptureState.h>

namespace charts {

QString historyListingHeading(const QString& key)
{
    return texts::listingTitle + key + quotes::lineBreak + texts::listingHeading +
           quotes::lineBreak;
}

HistorySeries ReadHistorySeries(const QStringList& lines, const QString& key,
                                const QString& startDate)
{
    HistoryReader reader(key, startDate);
    for (const QString& line : lines)
        reader.read(line);
    return reader.finish();
}

} // namespace charts
