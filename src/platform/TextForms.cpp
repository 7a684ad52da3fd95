/*
 * Builds the program's number, date and clock texts with fixed digits and separators; only the
 * weekday and month names come from the system's locale. The longer date forms are put together
 * from the shorter ones, so a change to one of those shows in each text built on it.
 */
#include "TextForms.h"

#include <QLocale>

#include <cmath>

namespace platform {

QString numberText(qint64 value)
{
    const QString digits = QString::number(value);
    return value < 0 ? digits : QStringLiteral(" ") + digits;
}

QString numberText(double value)
{
    // Whole values go through the integer form, since 'g' with 15 digits would write 1e15 with an
    // exponent. The limit lies below 2^53, where doubles still hold every integer exactly, and the
    // finite check keeps the cast defined.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.0e15)
        return numberText(static_cast<qint64>(value));
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives " 0.3".
    const QString digits = QString::number(value, 'g', 15);
    return value < 0 ? digits : QStringLiteral(" ") + digits;
}

namespace {
// Two digits at `at`, by hand: the clock texts are made often and need no locale.
void putTwoDigits(QChar* at, int value)
{
    // Holds for 0 to 99 only: 47 gives '4' and '7'.
    at[0] = QChar(u'0' + value / 10);
    at[1] = QChar(u'0' + value % 10);
}
} // namespace

QString clockText(const QTime& t)
{
    if (!t.isValid()) return QString();
    // Filled with colons first; the digit pairs then leave those at places 2 and 5 standing.
    QString text(8, u':');
    QChar* c = text.data();
    putTwoDigits(c, t.hour());
    putTwoDigits(c + 3, t.minute());
    putTwoDigits(c + 6, t.second());
    return text;
}

QString hourMinuteText(const QTime& t)
{
    if (!t.isValid()) return QString();
    QString text(5, u':');
    QChar* c = text.data();
    putTwoDigits(c, t.hour());
    putTwoDigits(c + 3, t.minute());
    return text;
}

QString dayMonthText(const QDate& d)
{
    return QStringLiteral("%1-%2")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'));
}

QString dateSlashText(const QDate& d)
{
    return QStringLiteral("%1/%2/%3")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.year(), 4, 10, QLatin1Char('0'));
}

QString longDateText(const QDate& d)
{
    const QLocale locale = QLocale::system();
    return locale.dayName(d.dayOfWeek(), QLocale::LongFormat) + QStringLiteral(" ") +
           QStringLiteral("%1-").arg(d.day(), 2, 10, QLatin1Char('0')) +
           locale.monthName(d.month(), QLocale::ShortFormat) +
           QStringLiteral("-%1").arg(d.year(), 4, 10, QLatin1Char('0'));
}

QString longDateMinuteText(const QDateTime& dt)
{
    // An invalid time leaves the date followed by two blanks.
    return longDateText(dt.date()) + QStringLiteral("  ") + hourMinuteText(dt.time());
}

QString longDateTimeText(const QDateTime& dt)
{
    return longDateMinuteText(dt) +
           QStringLiteral(":%1").arg(dt.time().second(), 2, 10, QLatin1Char('0'));
}

QString yearMinuteText(const QDateTime& dt)
{
    return QStringLiteral("%1  ").arg(dt.date().year(), 4, 10, QLatin1Char('0')) +
           hourMinuteText(dt.time());
}

QString secondsText(double seconds)
{
    // Rounds to two decimals and, unlike numberText, puts no blank in front: 1.5 gives "1.50".
    return QString::number(seconds, 'f', 2);
}

} // namespace platform
