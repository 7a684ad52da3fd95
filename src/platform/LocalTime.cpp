/*
 * Turns an instant into local date and time by adding a cached UTC offset and splitting the sum
 * into days and milliseconds. A reading outside the cached span has the offset looked up again
 * first.
 */
#include "LocalTime.h"

#include <QDateTime>
#include <QTimeZone>

#include <limits>

namespace platform {

namespace {
constexpr qint64 msPerDay = 24LL * 3600 * 1000;
constexpr qint64 epochJulianDay = 2440588; // 1970-01-01
// Without transition data the offset is checked again after this long.
constexpr qint64 uncheckedSpanMs = 60 * 1000;
} // namespace

void LocalTime::refresh(qint64 epochMs) const
{
    offset = QDateTime::fromMSecsSinceEpoch(epochMs, Qt::LocalTime).offsetFromUtc() * 1000LL;
    validFrom = epochMs;
    validUntil = epochMs + uncheckedSpanMs;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // When the zone is unknown or disagrees with the offset just found, its transitions are not
    // used and the short span set above stands.
    if (!zone.isValid() ||
        zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(epochMs, Qt::UTC)) * 1000LL != offset)
        return;
    if (!zone.hasTransitions()) {
        validFrom = std::numeric_limits<qint64>::min();
        validUntil = std::numeric_limits<qint64>::max();
        return;
    }
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(epochMs, Qt::UTC);
    // The search is for a transition strictly before its argument; the extra millisecond lets one
    // at exactly this instant count as begun.
    const QTimeZone::OffsetData before = zone.previousTransition(at.addMSecs(1));
    const QTimeZone::OffsetData after = zone.nextTransition(at);
    validFrom = before.atUtc.isValid() ? before.atUtc.toMSecsSinceEpoch()
                                       : std::numeric_limits<qint64>::min();
    validUntil = after.atUtc.isValid() ? after.atUtc.toMSecsSinceEpoch()
                                       : std::numeric_limits<qint64>::max();
}

qint64 LocalTime::offsetMs(qint64 epochMs) const
{
    // The span starts out empty (0 to 0), so the first call always refreshes.
    if (epochMs < validFrom || epochMs >= validUntil) refresh(epochMs);
    return offset;
}

LocalTime::Reading LocalTime::at(qint64 epochMs) const
{
    const qint64 local = epochMs + offsetMs(epochMs);
    qint64 days = local / msPerDay;
    qint64 ms = local % msPerDay;
    // Division rounds towards zero: local -1 gives day 0 and -1 ms, corrected here to day -1 and
    // 86399999 ms, the end of 1969-12-31.
    if (ms < 0) {
        ms += msPerDay;
        --days;
    }
    Reading r;
    r.msOfDay = static_cast<int>(ms);
    r.date = QDate::fromJulianDay(epochJulianDay + days);
    r.time = QTime::fromMSecsSinceStartOfDay(r.msOfDay);
    return r;
}

} // namespace platform
