#pragma once

#include <TeletextService.h>
#include <app/Kevro.h>
#include <platform/Clock.h>
#include <platform/Dde.h>
#include <platform/Dialogs.h>
#include <platform/Events.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QStringList>

#include <functional>
#include <memory>

// One headless run of the program against the simulated decoder, both on one clock, as the
// demo mode wires them. The clock is the event clock of --speed max: a test moves it in
// steps of its own, or lets it jump from timer to timer as the program waits.
struct DemoSession {
    // The program talks to the decoder in-process, or through what `route` makes of it.
    using Route = std::function<platform::DdeTransport*(platform::InProcessDde&)>;

    DemoSession(const QString& dataDir, const QDateTime& start,
                teletext::TeletextOptions options = {}, const Route& route = {})
        : clock(start)
    {
        dialogs.setDefaultAnswer(platform::Dialogs::Yes);
        options.date = start.date();
        options.clock = start.time();
        QString error;
        service = teletext::TeletextService::create(options, clock, &error);
        if (!service) {
            failure = error;
            return;
        }
        dde.registerServer(service->server());
        kevro = std::make_unique<app::Kevro>(clock, dialogs, route ? route(dde) : &dde, dataDir);
        kevro->messages.setPrinter([this](const QString& line) { printed.append(line); });
    }

    // With KEVRO_SYSTEM_LOG set, the printed messages of the run go to that file as well.
    ~DemoSession()
    {
        const QString path = qEnvironmentVariable("KEVRO_SYSTEM_LOG");
        if (path.isEmpty()) return;
        QFile log(path);
        if (log.open(QIODevice::Append)) log.write((printed.join(u'\n') + u'\n').toUtf8());
    }

    bool ready() const { return kevro != nullptr; }

    void open()
    {
        kevro->program.LoadWindow();
        kevro->program.InitialiseProgram();
        // A cycle is told apart by its start time: make sure none can share the last one seen.
        clock.advance(0.5);
        platform::yieldEvents();
        seenCycle = kevro->state.cycleStartTime;
    }

    // A click on Start/Stop; Start runs one cycle at once.
    void clickStartStop(const std::function<void()>& afterCycle = {})
    {
        kevro->link.StartStopLink();
        noteCycle(afterCycle);
    }

    // Moves the clock on in steps up to `until`, letting the events of every step run. After
    // every capture cycle that ended in a step, `afterCycle` runs (the link is idle then).
    void runUntil(const QTime& until, double step, const std::function<void()>& afterCycle = {})
    {
        while (clock.time() < until) {
            const double left = clock.time().msecsTo(until) / 1000.0;
            clock.advance(std::min(step, std::max(left, 0.001)));
            platform::yieldEvents();
            noteCycle(afterCycle);
        }
    }

    // Lets the run go on up to `until` as it does with --speed max: whenever the program
    // waits, the clock jumps to its next due timer. `afterCycle` as with runUntil.
    void runOnEvents(const QTime& until, const std::function<void()>& afterCycle = {})
    {
        while (clock.time() < until) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            noteCycle(afterCycle);
        }
    }

    void noteCycle(const std::function<void()>& afterCycle)
    {
        if (kevro->state.cycleStartTime == seenCycle || !kevro->state.captureIdle) return;
        seenCycle = kevro->state.cycleStartTime;
        ++cycles;
        if (afterCycle) afterCycle();
    }

    platform::EventClock clock;
    platform::ScriptedDialogs dialogs;
    platform::InProcessDde dde;
    std::unique_ptr<teletext::TeletextService> service;
    std::unique_ptr<app::Kevro> kevro;
    QStringList printed;
    QString failure;
    int cycles = 0;
    double seenCycle = 0.0;
};
