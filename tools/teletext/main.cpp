// kevro-teletext: the teletext decoder stand-in, serving the exchange pages as DDE service
// "vtplus" on the session bus.

#include "TeletextService.h"

#include <platform/Clock.h>
#include <platform/CommandLine.h>
#include <platform/DBusDdeHost.h>

#include <QCoreApplication>
#include <QTextStream>

// Sets up the clock, the service and its signals, then puts the service on the bus and runs the
// event loop. Returns 2 for bad arguments and 1 when the service cannot be created or registered.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QTextStream out(stdout);
    const teletext::TeletextOptions options =
        teletext::parseTeletextOptions(app.arguments().mid(1));
    if (options.help) {
        out << teletext::teletextHelp();
        return 0;
    }
    if (!options.error.isEmpty()) {
        err << platform::CommandLine::refusal(QStringLiteral("kevro-teletext"), options.error);
        return 2;
    }
    // Date and time come from a single reading, so they cannot fall on different sides of
    // midnight.
    const QDateTime now = QDateTime::currentDateTime();
    platform::ClockStart start = options;
    start.fill(now.date(), now.time(), 1.0);
    // Declared before the service, which is given a reference to the clock, so the clock is
    // destroyed after it.
    const std::unique_ptr<platform::Clock> clockOwner = start.createClock();
    platform::Clock& clock = *clockOwner;

    QString error;
    auto service = teletext::TeletextService::create(options, clock, &error);
    if (!service) {
        err << error << "\n";
        return 1;
    }
    if (options.verbose) {
        // The lambda captures locals of main by reference; they live until app.exec() has
        // returned.
        QObject::connect(service.get(), &teletext::TeletextService::pageServed, &app,
                         [&out, &clock](int page, const QDateTime& version) {
                             out << clock.clockText() << " page " << page << " version "
                                 << version.time().toString(QStringLiteral("hh:mm:ss")) << "\n";
                             // Flushed per line so that output sent to a pipe or file appears at
                             // once.
                             out.flush();
                         });
    }
    QObject::connect(service.get(), &teletext::TeletextService::notice, &app,
                     [&err](const QString& text) {
                         err << text << "\n";
                         err.flush();
                     });
    QObject::connect(service.get(), &teletext::TeletextService::quitRequested, &app,
                     &QCoreApplication::quit);
    // Signals are connected before registration, so requests arriving over the bus find them in
    // place. The host is declared last and so goes before the service whose server it uses.
    platform::DBusDdeHost host(service->server());
    if (!host.registerOnBus(&error)) {
        err << "cannot serve on the session bus: " << error << "\n";
        return 1;
    }
    return app.exec();
}
