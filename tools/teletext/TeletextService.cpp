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
    std::unique_ptr<TeletextService> s(new TeletextService(options, clock));
    PageSource* source = nullptr;
    if (!options.replayDir.isEmpty()) {
        if (!QDir(options.replayDir).exists())
            return fail(QStringLiteral("no such folder: %1").arg(options.replayDir));
        source = new Replayer(options.replayDir, clock, s.get());
    } else if (!options.tsInput.isEmpty()) {
        auto* stream = new TsSource(options.tsInput, options.tsPid, clock, s.get());
        if (!stream->isOpen()) return fail(stream->errorString());
        s->stream = stream;
        source = stream;
    } else {
        source = s->market = new Simulator(clock, options.seed, s.get());
    }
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
    connect(source, &PageSource::pageChanged, self,
            [self](int page) { Q_EMIT self->pageServed(page, self->served->versionTime(page)); });
    if (options.quitAt.isValid()) {
        s->quitTimer = clock.createTimer(self);
        connect(s->quitTimer, &platform::ClockTimer::timeout, self, [self] {
            if (self->clock.time() >= self->opts.quitAt) {
                self->quitTimer->setInterval(0);
                Q_EMIT self->quitRequested();
            }
        });
        s->quitTimer->setInterval(1000);
    }
    return s;
}

} // namespace teletext
