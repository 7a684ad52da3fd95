// kevro-teletext-encode: broadcasts the simulated exchange pages as a DVB transport stream,
// for trying `kevro-teletext --ts` without a tuner and for measuring the decoder.

#include "CarouselEncoder.h"
#include "TsMultiplexer.h"

#include <ExchangePages.h>
#include <Simulator.h>

#include <platform/Clock.h>

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {

const char* const usage =
    "kevro-teletext-encode [--seed N] [--date YYYY-MM-DD] [--clock HH:MM:SS] [--minutes M]\n"
    "                      [--pid N] OUTPUT.ts\n";

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    quint64 seed = 1;
    QDate date = QDate::currentDate();
    QTime clock(10, 0);
    double minutes = 1.0;
    int pid = teletext::TsMultiplexer::defaultPid;
    QString output;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        const bool hasValue = i + 1 < args.size();
        bool ok = hasValue;
        if (a == QLatin1String("--seed") && hasValue) {
            seed = args.at(++i).toULongLong(&ok);
        } else if (a == QLatin1String("--date") && hasValue) {
            date = QDate::fromString(args.at(++i), Qt::ISODate);
            ok = date.isValid();
        } else if (a == QLatin1String("--clock") && hasValue) {
            clock = QTime::fromString(args.at(++i), QStringLiteral("HH:mm:ss"));
            ok = clock.isValid();
        } else if (a == QLatin1String("--minutes") && hasValue) {
            minutes = args.at(++i).toDouble(&ok);
            ok = ok && minutes > 0;
        } else if (a == QLatin1String("--pid") && hasValue) {
            pid = args.at(++i).toInt(&ok, 0);
            ok = ok && pid >= 0x20 && pid <= 0x1FFE;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            QTextStream(stdout) << usage;
            return 0;
        } else if (!a.startsWith(u'-') && output.isEmpty()) {
            output = a;
            ok = true;
        } else {
            ok = false;
        }
        if (!ok) {
            err << "cannot read the argument " << a << "\n" << usage;
            return 2;
        }
    }
    if (output.isEmpty()) {
        err << usage;
        return 2;
    }
    QFile out(output);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        err << "cannot write " << output << ": " << out.errorString() << "\n";
        return 1;
    }
    const QDateTime start(date, clock);
    platform::ManualClock simClock(start);
    teletext::Simulator sim(simClock, seed);
    teletext::TsMultiplexer mux(pid);
    teletext::CarouselEncoder carousel(mux);
    // The pages as they stand at each second of the stream.
    const int seconds = static_cast<int>(minutes * 60.0);
    for (int s = 0; s < seconds; ++s) {
        const QDateTime at = start.addSecs(s);
        for (int page : teletext::ExchangePages::servedPages()) {
            if (!carousel.setPage(page, sim.pageTextAt(page, at))) {
                err << "page " << page << " has a character the Italian set cannot show\n";
                return 1;
            }
        }
        carousel.run(1.0);
        if (out.write(mux.takeOutput()) < 0) {
            err << "cannot write " << output << ": " << out.errorString() << "\n";
            return 1;
        }
    }
    return out.flush() ? 0 : 1;
}
