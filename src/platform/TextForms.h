#pragma once

#include <QDateTime>
#include <QString>

namespace platform {

// The standard number form: a leading blank for zero and positive values, "-" for negative
// ones, no thousands separator, decimals only when the value has any.
QString numberText(double value);
QString numberText(qint64 value);
inline QString numberText(int value)
{
    return numberText(static_cast<qint64>(value));
}

// "hh:mm:ss"
QString clockText(const QTime& t);
// "hh:mm", always with a colon whatever the system's time separator.
QString hourMinuteText(const QTime& t);
// "dd-mm", the form the teletext pages print their date in.
QString dayMonthText(const QDate& d);
// "dd/mm/yyyy"
QString dateSlashText(const QDate& d);
// "dddd dd-mmm-yyyy" with the system's weekday and month names.
QString longDateText(const QDate& d);
// "dddd dd-mmm-yyyy  hh:nn:ss" with the system's weekday and month names.
QString longDateTimeText(const QDateTime& dt);
// "dddd dd-mmm-yyyy  hh:nn"
QString longDateMinuteText(const QDateTime& dt);
// "yyyy  hh:nn"
QString yearMinuteText(const QDateTime& dt);
// Seconds formatted "##0.00".
QString secondsText(double seconds);

} // namespace platform
