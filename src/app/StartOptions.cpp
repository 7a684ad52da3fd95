#include "StartOptions.h"

#include <QDir>

namespace app {

QDate demoDate(const QDate& today)
{
    QDate d = today;
    while (d.dayOfWeek() > 5)
        d = d.addDays(1);
    return d;
}

QString startUsage()
{
    return QStringLiteral("Usage: kevro [--data-dir DIR] [--demo] [--seed N] [--date YYYY-MM-DD]\n"
                          "             [--clock HH:MM:SS] [--speed X|max] [--record DIR]\n"
                          "             [--headless [--start] [--until HH:MM:SS]]\n");
}

StartOptions parseStartOptions(const QStringList& args, const QDate& today, const QTime& now)
{
    StartOptions o;
    o.dataDir = QDir::currentPath();
    auto value = [&](qsizetype& i, const QString& name) -> QString {
        if (i + 1 >= args.size()) {
            o.error = name + QStringLiteral(" needs a value");
            return {};
        }
        return args.at(++i);
    };
    for (qsizetype i = 0; i < args.size() && o.error.isEmpty(); ++i) {
        const QString& a = args.at(i);
        if (a == QStringLiteral("--data-dir")) {
            o.dataDir = value(i, a);
        } else if (a == QStringLiteral("--demo")) {
            o.demo = true;
        } else if (a == QStringLiteral("--seed")) {
            bool ok = false;
            o.seed = value(i, a).toULongLong(&ok);
            if (!ok && o.error.isEmpty()) o.error = QStringLiteral("--seed needs a whole number");
        } else if (a == QStringLiteral("--date")) {
            o.date = QDate::fromString(value(i, a), QStringLiteral("yyyy-MM-dd"));
            if (!o.date.isValid() && o.error.isEmpty())
                o.error = QStringLiteral("--date needs YYYY-MM-DD");
        } else if (a == QStringLiteral("--clock")) {
            o.clock = QTime::fromString(value(i, a), QStringLiteral("hh:mm:ss"));
            if (!o.clock.isValid() && o.error.isEmpty())
                o.error = QStringLiteral("--clock needs HH:MM:SS");
        } else if (a == QStringLiteral("--speed")) {
            bool ok = false;
            const QString v = value(i, a);
            o.eventClock = v == QStringLiteral("max");
            o.speed = o.eventClock ? 0.0 : v.toDouble(&ok);
            if (!o.eventClock && (!ok || o.speed <= 0 || o.speed > 10000) && o.error.isEmpty())
                o.error = QStringLiteral("--speed needs max or a number between 0 and 10000");
        } else if (a == QStringLiteral("--record")) {
            o.recordDir = value(i, a);
        } else if (a == QStringLiteral("--help") || a == QStringLiteral("-h")) {
            o.help = true;
        } else if (a == QStringLiteral("--headless")) {
            o.headless = true;
        } else if (a == QStringLiteral("--start")) {
            o.start = true;
        } else if (a == QStringLiteral("--until")) {
            o.until = QTime::fromString(value(i, a), QStringLiteral("hh:mm:ss"));
            if (!o.until.isValid() && o.error.isEmpty())
                o.error = QStringLiteral("--until needs HH:MM:SS");
        } else {
            o.error = QStringLiteral("unknown option ") + a;
        }
    }
    if (!o.recordDir.isEmpty() && !o.demo && o.error.isEmpty())
        o.error =
            QStringLiteral("--record needs --demo (kevro-teletext --record records a decoder)");
    if ((o.start || o.until.isValid()) && !o.headless && o.error.isEmpty())
        o.error = QStringLiteral("--start and --until need --headless");
    if (o.demo) {
        if (!o.date.isValid()) o.date = demoDate(today);
        if (!o.clock.isValid()) o.clock = QTime(8, 5);
        if (o.speed <= 0 && !o.eventClock) o.speed = 20;
    } else if (o.scaledClock()) {
        if (!o.date.isValid()) o.date = today;
        if (!o.clock.isValid()) o.clock = now;
        if (o.speed <= 0 && !o.eventClock) o.speed = 1;
    }
    return o;
}

} // namespace app
