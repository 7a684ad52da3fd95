#include "StartOptions.h"

#include <platform/WorkFolder.h>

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
                          "             [--headless [--start] [--until HH:MM:SS]\n"
                          "                         [--click NAME@HH:MM:SS]...]\n");
}

const QStringList& clickableControls()
{
    static const QStringList names = [] {
        QStringList n;
        for (const char* label :
             {"Label1", "Label2", "Label3", "Label4", "Label7", "Label8", "Label10", "Label11"})
            n << QString::fromLatin1(label);
        for (int i = 1; i <= 17; ++i)
            n << QStringLiteral("Command%1").arg(i);
        for (int i = 0; i < 10; ++i)
            n << QStringLiteral("Picture1(%1)").arg(i);
        return n;
    }();
    return names;
}

StartOptions parseStartOptions(const QStringList& args, const QDate& today, const QTime& now)
{
    StartOptions o;
    bool dataDirGiven = false;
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
            dataDirGiven = true;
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
        } else if (a == QStringLiteral("--click")) {
            const QString v = value(i, a);
            const TimedClick c{v.section(u'@', 0, 0),
                               QTime::fromString(v.section(u'@', 1), QStringLiteral("hh:mm:ss"))};
            if (!o.error.isEmpty()) break;
            if (!c.at.isValid())
                o.error = QStringLiteral("--click needs NAME@HH:MM:SS");
            else if (!clickableControls().contains(c.control))
                o.error = QStringLiteral("--click: no control named ") + c.control;
            else
                o.clicks.append(c);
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
    if ((o.start || o.until.isValid() || !o.clicks.isEmpty()) && !o.headless &&
        o.error.isEmpty())
        o.error = QStringLiteral("--start, --until and --click need --headless");
    // The demo keeps its files apart from the user's own, wherever it is started from.
    if (!dataDirGiven)
        o.dataDir = o.demo ? platform::WorkFolder::userDataFolder(QStringLiteral("demo"))
                           : QDir::currentPath();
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
