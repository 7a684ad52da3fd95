#pragma once

#include <QDate>
#include <QTime>
#include <QtGlobal>

namespace platform {

// Local date and time of an instant, without asking the C library for every one: the offset
// from UTC is looked up once and kept until the next change of the time zone's rules (a
// daylight-saving change), so a clock read costs some arithmetic.
class LocalTime {
public:
    struct Reading {
        QDate date;
        QTime time;
        // Milliseconds since the local midnight of `date`.
        int msOfDay = 0;
    };

    Reading at(qint64 epochMs) const;
    // The UTC offset in force at the instant, in milliseconds.
    qint64 offsetMs(qint64 epochMs) const;

private:
    void refresh(qint64 epochMs) const;

    mutable qint64 validFrom = 0;
    mutable qint64 validUntil = 0;
    mutable qint64 offset = 0;
};

} // namespace platform
