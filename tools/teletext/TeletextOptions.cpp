#include "TeletextOptions.h"

#include "ExchangePages.h"

namespace teletext {

namespace {

bool readPage(const QString& text, QSet<int>& into)
{
    bool ok = false;
    const int page = text.toInt(&ok);
    if (!ok || !ExchangePages::isServed(page)) return false;
    into.insert(page);
    return true;
}

} // namespace

QString teletextUsage()
{
    return QStringLiteral(
        "kevro-teletext [--simulate [--seed N] | --replay DIR | --ts FILE [--pid N]]\n"
        "               [--record DIR]\n"
        "               [--channel NAME] [--date YYYY-MM-DD] [--clock HH:MM:SS] [--speed X]\n"
        "               [--missing-page P] [--stuck-page P] [--misaligned-page P]\n"
        "               [--stall-clock HH:MM] [--wrong-channel] [--quit-at HH:MM:SS]\n"
        "               [--verbose]\n");
}

TeletextOptions parseTeletextOptions(const QStringList& args)
{
    TeletextOptions o;
    auto fail = [&o](const QString& why) {
        o.error = why;
        return o;
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        auto value = [&](QString& out) {
            if (i + 1 >= args.size()) return false;
            out = args.at(++i);
            return true;
        };
        QString v;
        if (a == QLatin1String("--simulate")) {
            o.simulate = true;
        } else if (a == QLatin1String("--verbose")) {
            o.verbose = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.help = true;
        } else if (a == QLatin1String("--wrong-channel")) {
            o.faults.wrongChannel = true;
        } else if (a == QLatin1String("--seed")) {
            bool ok = false;
            if (!value(v) || (o.seed = v.toULongLong(&ok), !ok))
                return fail(QStringLiteral("--seed needs a whole number"));
        } else if (a == QLatin1String("--replay")) {
            if (!value(o.replayDir) || o.replayDir.isEmpty())
                return fail(QStringLiteral("--replay needs a folder"));
            o.simulate = false;
        } else if (a == QLatin1String("--ts")) {
            if (!value(o.tsInput) || o.tsInput.isEmpty())
                return fail(QStringLiteral("--ts needs a file, a pipe, a device or -"));
            o.simulate = false;
        } else if (a == QLatin1String("--pid")) {
            bool ok = false;
            // Decimal, or hexadecimal with 0x as the tuning tools print it.
            if (!value(v) || (o.tsPid = v.toInt(&ok, 0), !ok) || o.tsPid < 0x20 || o.tsPid > 0x1FFE)
                return fail(QStringLiteral("--pid needs a stream PID from 32 to 8190"));
        } else if (a == QLatin1String("--record")) {
            if (!value(o.recordDir) || o.recordDir.isEmpty())
                return fail(QStringLiteral("--record needs a folder"));
        } else if (a == QLatin1String("--channel")) {
            if (!value(v) || v.trimmed().isEmpty())
                return fail(QStringLiteral("--channel needs a name"));
            o.channel = v.trimmed();
        } else if (a == QLatin1String("--date")) {
            if (!value(v) || !(o.date = QDate::fromString(v, Qt::ISODate)).isValid())
                return fail(QStringLiteral("--date needs YYYY-MM-DD"));
        } else if (a == QLatin1String("--clock")) {
            if (!value(v) ||
                !(o.clock = QTime::fromString(v, QStringLiteral("HH:mm:ss"))).isValid())
                return fail(QStringLiteral("--clock needs HH:MM:SS"));
        } else if (a == QLatin1String("--speed")) {
            bool ok = false;
            if (!value(v) || (o.speed = v.toDouble(&ok), !ok) || o.speed <= 0)
                return fail(QStringLiteral("--speed needs a number above 0"));
        } else if (a == QLatin1String("--missing-page")) {
            if (!value(v) || !readPage(v, o.faults.missingPages))
                return fail(QStringLiteral("--missing-page needs a served page"));
        } else if (a == QLatin1String("--stuck-page")) {
            if (!value(v) || !readPage(v, o.faults.stuckPages))
                return fail(QStringLiteral("--stuck-page needs a served page"));
        } else if (a == QLatin1String("--misaligned-page")) {
            if (!value(v) || !readPage(v, o.faults.misalignedPages))
                return fail(QStringLiteral("--misaligned-page needs a served page"));
        } else if (a == QLatin1String("--stall-clock")) {
            if (!value(v) ||
                !(o.faults.stalledClock = QTime::fromString(v, QStringLiteral("HH:mm"))).isValid())
                return fail(QStringLiteral("--stall-clock needs HH:MM"));
        } else if (a == QLatin1String("--quit-at")) {
            if (!value(v) ||
                !(o.quitAt = QTime::fromString(v, QStringLiteral("HH:mm:ss"))).isValid())
                return fail(QStringLiteral("--quit-at needs HH:MM:SS"));
        } else {
            return fail(QStringLiteral("unknown argument: %1").arg(a));
        }
    }
    if (!o.replayDir.isEmpty() && !o.tsInput.isEmpty())
        return fail(QStringLiteral("--replay and --ts cannot be used together"));
    if (o.tsPid >= 0 && o.tsInput.isEmpty()) return fail(QStringLiteral("--pid needs --ts"));
    return o;
}

} // namespace teletext
