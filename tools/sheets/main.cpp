// kevro-sheets: the spreadsheet program stand-in, serving open workbooks as DDE service
// "excel" on the session bus and writing each of them as a real .xlsx file.

#include "CalcServer.h"
#include "SheetsOptions.h"
#include "SheetsServer.h"

#include <platform/Clock.h>
#include <platform/CommandLine.h>
#include <platform/DBusDdeHost.h>

#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <memory>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Index 0 is the read end watched by the event loop, index 1 the write end used by onSignal().
// File scope is needed because a signal handler receives nothing but the signal number.
int signalPipe[2] = {-1, -1};

// Runs in signal context, where only async-signal-safe calls such as write() are allowed. It
// therefore sends one byte to the event loop and leaves the quitting to the notifier there.
void onSignal(int)
{
    const char c = 1;
    // The result can be ignored: if the non-blocking pipe is full, the bytes already in it wake
    // the notifier just as well.
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &c, 1);
}

// A signal ends the program the ordinary way, so unsaved changes are written first.
void quitOnSignals(QCoreApplication& app)
{
    // Without a pipe no handler is installed, so the signals keep the effect they had before.
    if (::pipe(signalPipe) != 0) return;
    ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    struct sigaction sa = {};
    // Installed last, once the pipe and its notifier exist, so a handler never writes to
    // descriptor -1.
    sa.sa_handler = onSignal;
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(s, &sa, nullptr);
}

// --verbose: every poke on standard output.
template <class Server>
void printPokes(QCoreApplication& app, Server& server, QTextStream& out)
{
    // Works for either server type, as long as it has a poked signal with these arguments. The
    // lambda keeps a reference to `out`, which must outlive the event loop.
    QObject::connect(&server, &Server::poked, &app,
                     [&out](const QString& book, const QString& range, int cells) {
                         out << "poke " << book << " " << range << " " << cells << "\n";
                         out.flush();
                     });
}

// Takes the service's name on the session bus and ends the program at a signal; false, with
// the reason on `err`, when the bus refuses it.
bool serveOnBus(QCoreApplication& app, platform::DBusDdeHost& host, QTextStream& err)
{
    QString error;
    // Signal handling starts only after the name is taken. When the bus refuses, the caller
    // returns 1 without entering the event loop.
    if (!host.registerOnBus(&error)) {
        err << "cannot serve on the session bus: " << error << "\n";
        return false;
    }
    quitOnSignals(app);
    return true;
}

// One command line of --commands; answers on standard output so a script can wait for it.
void runCommand(const QString& line, sheets::SheetsServer& server, QTextStream& out)
{
    // The verb ends at the first space and the name is all the rest, so names may contain spaces:
    // "open My Book" gives "open" and "My Book".
    const QString verb = line.section(u' ', 0, 0);
    const QString name = line.section(u' ', 1).trimmed();
    QString error;
    if (verb == QLatin1String("open")) {
        if (server.openWorkbook(name, &error))
            out << "opened " << name << "\n";
        else
            out << "error " << error << "\n";
    } else if (verb == QLatin1String("close")) {
        if (server.closeWorkbook(name, &error))
            out << "closed " << name << "\n";
        else
            out << "error " << error << "\n";
    } else if (verb == QLatin1String("list")) {
        out << "open " << server.openWorkbooks().join(u' ') << "\n";
    } else if (verb == QLatin1String("quit")) {
        // quit() only asks exec() to return. Whole lines already read in the same batch still run,
        // and main() then does its final flush.
        QCoreApplication::quit();
    } else if (!verb.isEmpty()) {
        // An empty line gets no answer at all; any other unknown verb gets an error line, so a
        // waiting script is not left hanging.
        out << "error unknown command: " << verb << "\n";
    }
    out.flush();
}

void readCommands(QCoreApplication& app, sheets::SheetsServer& server, QTextStream& out)
{
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    // Shared with the lambda because the buffer must keep its bytes between activations, long
    // after this function has returned.
    auto pending = std::make_shared<QByteArray>();
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&, notifier, pending] {
        char buffer[4096];
        // read() returns what is there without waiting for a full buffer, so one call may bring
        // part of a line or several lines.
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) { // end of input: done
            notifier->setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending->append(buffer, n);
        qsizetype end;
        // Only whole lines run. If "op" arrives first and then "en A\nli", this runs "open A" and
        // keeps "li" for the next read. Decoding whole lines also keeps a multibyte character
        // split between two reads intact. Text with no newline at end of input is not run.
        while ((end = pending->indexOf('\n')) >= 0) {
            const QString line = QString::fromLocal8Bit(pending->left(end)).trimmed();
            pending->remove(0, end + 1);
            runCommand(line, server, out);
        }
    });
}

// --calc: the documents of a running LibreOffice answer instead of workbooks of our own.
int serveCalc(QCoreApplication& app, const sheets::SheetsOptions& options, QTextStream& out,
              QTextStream& err)
{
    const QString script = sheets::CalcBridge::findScript();
    if (script.isEmpty()) {
        err << "cannot find calc_bridge.py beside kevro-sheets\n";
        return 1;
    }
    sheets::CalcServer server(script, options.connect);
    // Connected before reach(), so a failure signalled from the first connection on is printed.
    QObject::connect(&server, &sheets::CalcServer::failed, &app,
                     [&err](const QString& book, const QString& why) {
                         err << "cannot fill " << book << ": " << why << "\n";
                         err.flush();
                     });
    if (options.verbose) printPokes(app, server, out);
    // Connecting now spares the first probe the start of the bridge.
    if (!server.reach()) {
        // Only a bridge that cannot run ends the program. A LibreOffice that does not answer is
        // reported and serving starts anyway.
        if (server.bridgeCannotRun()) return 1; // the bridge said why
        err << "LibreOffice does not answer yet at " << options.connect << ": "
            << server.lastError() << "\n";
        err.flush();
    }
    // Declared after the server, so it is destroyed first and its pointer to the server stays
    // valid throughout.
    platform::DBusDdeHost host(&server);
    if (!serveOnBus(app, host, err)) return 1;
    out << "serving LibreOffice at " << options.connect << "\n";
    out.flush();
    return app.exec();
}

} // namespace

// Exit codes: 0 for help or a normal end, 2 for a refused command line, 1 when the folder, the bus
// or the final save fails.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QTextStream out(stdout);
    const sheets::SheetsOptions options = sheets::parseSheetsOptions(app.arguments().mid(1));
    if (options.help) {
        out << sheets::sheetsHelp();
        return 0;
    }
    if (!options.error.isEmpty()) {
        err << platform::CommandLine::refusal(QStringLiteral("kevro-sheets"), options.error);
        return 2;
    }
    // Branches off before the folder is made, so --calc creates none.
    if (options.calc) return serveCalc(app, options, out, err);
    if (!QDir().mkpath(options.folder)) {
        err << "cannot create folder: " << options.folder << "\n";
        return 1;
    }

    // Declared before the server that is given it, so it outlives the server.
    platform::RealClock clock;
    sheets::SheetsServer server(options.folder, clock);
    for (const QString& name : server.removedLeftovers())
        err << "removed the temporary file of a save that did not finish: " << name << "\n";
    QObject::connect(&server, &sheets::SheetsServer::saveFailed, &app,
                     [&err](const QString& book, const QString& why) {
                         err << "cannot save " << book << ": " << why << "\n";
                         err.flush();
                     });
    // This and the other problem reports are connected before the workbooks are opened below, so
    // that trouble met while opening is printed too.
    QObject::connect(&server, &sheets::SheetsServer::fileUnreadable, &app,
                     [&err](const QString& book, const QString& path, const QString& why) {
                         err << "cannot read " << path << ": " << why << "; " << book
                             << " starts empty, and the file is kept before it is written over\n";
                         err.flush();
                     });
    QObject::connect(&server, &sheets::SheetsServer::fileKept, &app,
                     [&err](const QString&, const QString& path, const QString& copy,
                            const QString& why) {
                         err << "kept " << path << " as " << copy << " (" << why << ")\n";
                         err.flush();
                     });
    // A workbook that cannot be opened is reported and skipped; the others are still served.
    for (const QString& name : options.open) {
        QString error;
        if (!server.openWorkbook(name, &error)) err << "cannot open " << name << ": " << error << "\n";
    }
    err.flush();
    if (options.verbose) {
        printPokes(app, server, out);
        QObject::connect(&server, &sheets::SheetsServer::saved, &app,
                         [&out](const QString&, const QString& path) {
                             out << "saved " << path << "\n";
                             out.flush();
                         });
    }

    platform::DBusDdeHost host(&server);
    if (!serveOnBus(app, host, err)) return 1;
    // The notifier fires only inside exec(), so the "serving" line below comes out before the
    // answer to any command.
    if (options.commands) readCommands(app, server, out);
    out << "serving " << server.openWorkbooks().join(u' ') << " in " << server.folder() << "\n";
    out.flush();
    const int rc = app.exec();
    // The event loop has ended, so this is the last chance to write unsaved changes. A failed save
    // turns an otherwise successful exit code into 1.
    return server.flush() ? rc : 1;
}
