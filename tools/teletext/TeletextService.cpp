/*
 * Builds the decoder as a chain: one page source, then the fault filter and the recorder when
 * asked for, with the DDE server and the pageServed signal attached to the last link. The parts
 * get the service as parent, so a failure midway drops the half-built service and its parts
 * together. For a transport stream it also turns the end of the input, or a lack of teletext, into
 * a notice for the user.
 */
#include "TeletextService.h"

#include "FaultFilter.h"
#include "Recorder.h"
#include "Replayer.h"
#include "Simulator.h"
#include "TsSource.h"

#include <platform/Clock.h>

#include <QDir>

namespace teletext {

TeletextService::TeletextService(const TeletextOptions& options, platform::Clock& c)
    : opts(options), clock(c)
{
}

TeletextService::~TeletextService() = default;

std::unique_ptr<TeletextService> TeletextService::create(const TeletextOptions& options,
                                                         platform::Clock& clock, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return std::unique_ptr<TeletextService>();
    };
    if (!options.error.isEmpty()) return fail(options.error);
    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<TeletextService> s(new TeletextService(options, clock));
    PageSource* source = nullptr;
    // A replay folder wins over a transport stream when both are given; the simulator is what
    // remains when neither is.
    if (!options.replayDir.isEmpty()) {
        if (!QDir(options.replayDir).exists())
            return fail(QStringLiteral("no such folder: %1").arg(options.replayDir));
        source = new Replayer(options.replayDir, clock, s.get());
    } else if (!options.tsInput.isEmpty()) {
        // The constructor already opens the input and reads from it, so failures of both kinds can
        // be seen right after it.
        auto* stream = new TsSource(options.tsInput, options.tsPid, clock, s.get());
        if (!stream->isOpen()) return fail(stream->errorString());
        // An input that opens but cannot be read (a folder, say) fails at once.
        if (stream->atEnd() && !stream->errorString().isEmpty())
            return fail(
                QStringLiteral("cannot read %1: %2").arg(options.tsInput, stream->errorString()));
        s->stream = stream;
        source = stream;
    } else {
        source = s->market = new Simulator(clock, options.seed, s.get());
    }
    // The filter goes in before the recorder, so a recording is taken from the pages with their
    // faults, as clients see them.
    if (options.faults.any()) source = new FaultFilter(source, options.faults, clock, s.get());
    if (!options.recordDir.isEmpty()) {
        if (!QDir().mkpath(options.recordDir))
            return fail(QStringLiteral("cannot create folder: %1").arg(options.recordDir));
        s->rec = new Recorder(source, options.recordDir, clock, s.get());
        if (!s->rec->lastError().isEmpty()) return fail(s->rec->lastError());
        source = s->rec;
    }
    s->served = source;
    s->ddeServer = new TeletextServer(source, options.channel, s.get());
    TeletextService* self = s.get();
    if (s->stream) {
        // The callbacks outlive create(), whose unique_ptr is handed to the caller, so they
        // capture the plain pointer; with the service as context object they stop with it.
        const auto tellEnd = [self] {
            const QString input = self->opts.tsInput;
            const QString why = self->stream->errorString();
            const QString what =
                why.isEmpty() ? QStringLiteral("the stream %1 ended").arg(input)
                              : QStringLiteral("reading the stream %1 failed: %2").arg(input, why);
            Q_EMIT self->notice(what +
                                QStringLiteral("; the pages last received are still served"));
        };
        connect(s->stream, &TsSource::inputEnded, self, tellEnd);
        // A stream shorter than what is read ahead ended before anyone could listen.
        if (s->stream->atEnd()) QMetaObject::invokeMethod(self, tellEnd, Qt::QueuedConnection);
        // The tables come several times a second and teletext with every frame: a stream
        // that has shown neither after a while will not, and the user is told what to try.
        s->streamCheck = clock.createTimer(self);
        connect(s->streamCheck, &platform::ClockTimer::timeout, self, [self] {
            self->streamCheck->setInterval(0);
            if (const QString hint = self->streamHint(); !hint.isEmpty()) Q_EMIT self->notice(hint);
        });
        s->streamCheck->setInterval(streamCheckSeconds * 1000);
    }
    connect(source, &PageSource::pageChanged, self,
            [self](int page) { Q_EMIT self->pageServed(page, self->served->versionTime(page)); });
    if (options.quitAt.isValid()) {
        s->quitTimer = clock.createTimer(self);
        connect(s->quitTimer, &platform::ClockTimer::timeout, self, [self] {
            // The >= still fires when a tick misses the exact second; it also means that a start
            // at 18:00 with a quit time of 17:30 quits at the first tick.
            if (self->clock.time() >= self->opts.quitAt) {
                self->quitTimer->setInterval(0);
                Q_EMIT self->quitRequested();
            }
        });
        s->quitTimer->setInterval(1000);
    }
    return s;
}

// Goes from the input towards the text and names the first stage that brought nothing: packets,
// then a PID, then frames.
QString TeletextService::streamHint() const
{
    if (!stream) return {};
    const TsDemux& ts = stream->transport();
    const QString input = opts.tsInput;
    if (ts.packetsRead() == 0)
        return QStringLiteral("nothing received from %1 yet: is the tuner tuned?").arg(input);
    if (ts.pid() == TsDemux::noPid)
        return QStringLiteral("no teletext stream in the program tables of %1; give its PID "
                              "with --pid, or tune a service that carries teletext")
            .arg(input);
    // Frames still queued count as teletext too, since they are decoded only when the clock
    // reaches their time.
    if (stream->teletext().framesDecoded() == 0 && !stream->teletext().hasFrames())
        return QStringLiteral("no teletext on PID %1 of %2; check the PID (--pid)")
            .arg(ts.pid())
            .arg(input);
    return {};
}

} // namespace teletext
