// kevro-teletext-encode: broadcasts the simulated exchange pages as a DVB transport stream,
// for trying `kevro-teletext --ts` without a tuner and for measuring the decoder.

#include "CarouselEncoder.h"
#include "TsMultiplexer.h"

#include <ExchangePages.h>
#include <Simulator.h>

#include <platform/Clock.h>
#include <platform/CommandLine.h>

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {

const QString programName = QStringLiteral("kevro-teletext-encode");

// The initial values are the defaults; readOptions() overwrites minutes and pid only when they are
// given.
struct EncodeOptions {
    quint64 seed = 1;
    platform::ClockStart start;
    double minutes = 1.0;
    int pid = teletext::TsMultiplexer::defaultPid;
    QString output;
};

// Reads the arguments into `o`; false with `line.error()` saying why when they do not read.
bool readOptions(platform::CommandLine& line, const QStringList& args, EncodeOptions& o)
{
    line.addSeedOption();
    line.addStartOptions(QStringLiteral("10:00:00"));
    line.addValue(QStringLiteral("minutes"), QStringLiteral("M"),
                  QStringLiteral("How many minutes of broadcast to write (default: 1)."));
    line.addValue(QStringLiteral("pid"), QStringLiteral("N"),
                  QStringLiteral("The PID of the teletext stream, 0x20 to 0x1FFE (default: 0x%1).")
                      .arg(teletext::TsMultiplexer::defaultPid, 0, 16));
    line.addArgument(QStringLiteral("OUTPUT.ts"), QStringLiteral("The transport stream file."),
                     true);
    if (!line.parse(args)) return false;
    // Success here means only that help was asked: nothing has been read into o, so the caller
    // must test helpAsked() before using the options.
    if (line.helpAsked()) return true;
    if (!line.readSeed(o.seed) || !line.readClockStart(o.start)) return false;
    bool ok = true;
    if (line.isSet(QStringLiteral("minutes"))) {
        o.minutes = line.value(QStringLiteral("minutes")).toDouble(&ok);
        if (!ok || !(o.minutes > 0))
            return line.fail(QStringLiteral("--minutes needs a number above 0"));
    }
    if (line.isSet(QStringLiteral("pid"))) {
        // Base 0 lets the prefix choose the base, so 0x240 and 576 name the same PID.
        o.pid = line.value(QStringLiteral("pid")).toInt(&ok, 0);
        if (!ok || o.pid < 0x20 || o.pid > 0x1FFE)
            return line.fail(QStringLiteral("--pid needs a number from 0x20 to 0x1FFE"));
    }
    o.output = line.argument();
    return true;
}

} // namespace

// Runs on stream time, without waiting for real time: each pass sets the pages for one second,
// encodes that second and appends it to the file. Returns 2 for bad arguments, 1 when a page
// cannot be encoded or the file cannot be written, and 0 otherwise.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    platform::CommandLine line(
        programName,
        QStringLiteral("Broadcasts the simulated exchange pages as a DVB transport stream, for\n"
                       "trying kevro-teletext --ts without a tuner."));
    EncodeOptions options;
    if (!readOptions(line, app.arguments().mid(1), options)) {
        err << platform::CommandLine::refusal(programName, line.error());
        return 2;
    }
    if (line.helpAsked()) {
        QTextStream(stdout) << line.helpText();
        return 0;
    }
    options.start.fill(QDate::currentDate(), QTime(10, 0), 1.0);
    const QString& output = options.output;
    const double minutes = options.minutes;
    QFile out(output);
    // Opened before any simulation, so an unwritable path is reported at once. An existing file is
    // emptied.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        err << "cannot write " << output << ": " << out.errorString() << "\n";
        return 1;
    }
    const QDateTime start(options.start.date, options.start.clock);
    platform::ManualClock simClock(start);
    teletext::Simulator sim(simClock, options.seed);
    teletext::TsMultiplexer mux(options.pid);
    // The carousel keeps a reference to mux, so mux must be declared first and outlive it.
    teletext::CarouselEncoder carousel(mux);
    // The pages as they stand at each second of the stream.
    const int seconds = static_cast<int>(minutes * 60.0);
    // Only whole seconds are sent: 0.51 minutes is 30.6 seconds and gives 30 passes, and less than
    // one second leaves the file empty.
    for (int s = 0; s < seconds; ++s) {
        const QDateTime at = start.addSecs(s);
        for (int page : teletext::ExchangePages::servedPages()) {
            // All pages are set before run(), so the second is encoded from texts of one moment. A
            // refused text ends the program, and the seconds written earlier stay in the file.
            if (!carousel.setPage(page, sim.pageTextAt(page, at))) {
                err << "page " << page << " has a character the Italian set cannot show\n";
                return 1;
            }
        }
        carousel.run(1.0);
        // Taking the output after each second keeps the buffer in memory small, however long the
        // broadcast.
        if (out.write(mux.takeOutput()) < 0) {
            err << "cannot write " << output << ": " << out.errorString() << "\n";
            return 1;
        }
    }
    // QFile buffers its writes, so a full disk may show up only at this flush; the exit code then
    // reports it.
    return out.flush() ? 0 : 1;
}
