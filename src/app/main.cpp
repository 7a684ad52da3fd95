#include "DemoFolder.h"
#include "HeadlessRun.h"
#include "Kevro.h"
#include "MainWindow.h"
#include "StartOptions.h"

#include <SheetsServer.h>
#include <Simulator.h>
#include <TeletextService.h>
#include <platform/CommandLine.h>
#include <platform/DBusDdeClient.h>
#include <platform/Dialogs.h>
#include <platform/SharedData.h>
#include <platform/TextForms.h>
#include <platform/widgets/ItalianTranslations.h>
#include <platform/widgets/QtDialogs.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

void printLine(const QString& text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
    std::fputs(out.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    // The options are read before the application object exists, so --help and a wrong
    // option are answered without a display.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QDateTime started = QDateTime::currentDateTime();
    const app::StartOptions options =
        app::parseStartOptions(arguments, started.date(), started.time());
    if (options.help) {
        std::fputs(qPrintable(app::startHelp()), stdout);
        return 0;
    }
    if (!options.error.isEmpty()) {
        std::fputs(
            qPrintable(platform::CommandLine::refusal(QStringLiteral("kevro"), options.error)),
            stderr);
        return 2;
    }
    // A data folder that cannot be made or written is refused before anything is written to
    // it: a run on it would lose every quote it captured.
    const bool newFolder = platform::WorkFolder(options.dataDir).isEmpty();
    if (const QString why = platform::prepareWritableFolder(options.dataDir); !why.isEmpty()) {
        std::fprintf(stderr, "kevro: cannot use the data folder %s: %s\n",
                     qPrintable(QDir::toNativeSeparators(options.dataDir)), qPrintable(why));
        return 2;
    }
    const bool headless = options.headless;
    if (!headless && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs(
            "kevro: no display to open the window on (use --headless for a run without one)\n",
            stderr);
        return 1;
    }
    std::unique_ptr<QCoreApplication> qapp =
        headless ? std::make_unique<QCoreApplication>(argc, argv)
                 : std::unique_ptr<QCoreApplication>(new QApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("kevro"));
    if (!headless) {
        platform::installItalianTranslations(*qapp);
        QIcon icon(QStringLiteral(":/icons/kevro-32.png"));
        icon.addFile(QStringLiteral(":/icons/kevro-64.png"));
        QApplication::setWindowIcon(icon);
        QGuiApplication::setDesktopFileName(QStringLiteral("kevro"));
    }

    const std::unique_ptr<platform::Clock> clock = options.createClock();

    // The decoder: in-process for the demo, otherwise whatever serves it on the session bus.
    std::unique_ptr<platform::DdeTransport> dde;
    std::unique_ptr<teletext::TeletextService> decoderService;
    std::unique_ptr<sheets::SheetsServer> sheetsService;
    if (options.demo) {
        auto inProcess = std::make_unique<platform::InProcessDde>();
        teletext::TeletextOptions t;
        t.seed = options.seed;
        t.recordDir = options.recordDir;
        QString error;
        decoderService = teletext::TeletextService::create(t, *clock, &error);
        if (!decoderService) {
            std::fprintf(stderr, "kevro: %s\n", qPrintable(error));
            return 1;
        }
        inProcess->registerServer(decoderService->server());
        // The spreadsheet stand-in too, with every workbook a feed sends to open.
        const QString sheetsDir = QDir(options.dataDir).filePath(QStringLiteral("sheets"));
        QDir().mkpath(sheetsDir);
        sheetsService = std::make_unique<sheets::SheetsServer>(sheetsDir, *clock);
        for (const QString& name :
             spreadsheet::SpreadsheetLink::feedWorkbooks(quotes::QuoteFiles().baseName))
            sheetsService->openWorkbook(name);
        inProcess->registerServer(sheetsService.get());
        dde = std::move(inProcess);
    } else {
        dde = std::make_unique<platform::DBusDdeClient>();
    }

    const QString banner = app::Program::makeVersionBanner(QStringLiteral("Divezu"));
    std::unique_ptr<platform::Dialogs> dialogs;
    if (headless)
        dialogs = std::make_unique<platform::ConsoleDialogs>([](const QString&) {});
    else
        dialogs = std::make_unique<platform::QtDialogs>(banner);

    app::Kevro kevro(*clock, *dialogs, dde.get(), options.dataDir);
    // A data folder used for the first time gets the help texts.
    if (newFolder) app::HelpViewer::InstallHelpFiles(kevro.folder, QStringLiteral(":/help"));
    // Any other folder reads the copies installed with the program.
    kevro.help.setSharedFolders(
        platform::sharedDataFolders(QCoreApplication::applicationDirPath()));
    // The market the decoder serves: a second one of the same seed would build the day's
    // trades a second time only to give the same names and prices.
    const teletext::Simulator* market = decoderService ? decoderService->simulator() : nullptr;
    if (market && !(kevro.folder.exists(kevro.files.settingsFile()) &&
                    kevro.folder.exists(kevro.state.modes.historyFile()))) {
        app::SeedDemoFolder(kevro,
                            {market->securityNames(),
                             [market](const QDate& day) { return market->closingPrices(day); }},
                            clock->date());
    }

    if (headless) {
        kevro.messages.setPrinter(printLine);
        kevro.program.LoadWindow();
        kevro.program.InitialiseProgram();
        app::FormActions actions;
        kevro.bindActions(actions);
        app::HeadlessRun run(kevro, actions, options, [&qapp] { qapp->quit(); });
        return qapp->exec();
    }

    kevro.messages.setShortestShow(1.0);
    app::MainWindow window(kevro.controls, kevro.store, kevro.portfolioView.Grid2);
    static_cast<platform::QtDialogs*>(dialogs.get())->setParent(&window);
    app::FormActions actions;
    kevro.bindActions(actions);
    window.setActions(std::move(actions));
    kevro.program.LoadWindow();
    window.show();
    return qapp->exec();
}
