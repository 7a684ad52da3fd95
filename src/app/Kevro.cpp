/*
 * Builds the subsystems of the program around shared state, files, controls and a clock, and joins
 * them. The constructor creates them and connects their signals, so that a lower part can cause
 * work in a higher one without knowing it: capture reaches the charts, and the link reaches the
 * spreadsheet feeds. wireProgram does this for start-up, mode switch and closing, and
 * wireSpreadsheet for the sheets. bindActions then fills the table of user actions, starting with
 * the frame's own and wrapping some of those.
 */
#include "Kevro.h"

#include "FrameActions.h"

#include <link/DecoderScript.h>

namespace app {

// C++ builds members in the order the class declares them, whatever the order of this list, so a
// member used during another's construction must be declared before it. Where two parts need each
// other, one is handed over later in the body. The data folder, the clock and the mode state are
// shared by reference, so a change made by one part is seen by the others.
Kevro::Kevro(platform::Clock& c, platform::Dialogs& dialogs, platform::DdeTransport* dde,
             const QString& dataDir)
    : clock(c), folder(dataDir), binder(state.modes, files, controls),
      messages(controls, clock, dialogs), help(controls, state, folder, messages),
      drag(controls, messages), layout(controls, state.modes),
      settings(controls, chartSlots, state, files, folder, messages),
      link(dde, state, files, controls, messages, clock, folder),
      program(controls, state, store, chartSlots, files, clock, folder, messages, help, settings,
              drag, layout, link, *this),
      rowCapture(state, chartSlots, portfolio, clock),
      parser(state, store, movers, rowCapture, link, controls, messages, clock),
      check(state, store, link, controls, clock),
      cycle(link, parser, check, state, files, movers, controls, messages, clock, folder),
      tickLines(folder), historyLines(folder),
      charts(controls, state, files, chartSlots, folder, messages, tickLines, historyLines),
      grid(store, state, files, chartSlots, movers, rowCapture, controls, folder, charts),
      pageWindow(dde, state, movers, link, store, grid, controls, messages, clock),
      portfolioView(portfolio, store, state, files, chartSlots, charts, grid, controls, folder,
                    messages, clock, layout.portfolioLeft, layout.portfolioHeight),
      history(store, files, link, state.modes, messages, clock, folder),
      reset(store, state, files, controls, messages, clock, folder),
      securities(controls, messages, folder),
      deletion(state, files, state.modes.historyFile(), chartSlots, controls, messages, folder,
               securities),
      closingExport(store, messages, clock, folder),
      historySource(state.modes, files, messages, folder),
      sheets(dde, link, state, files, store, portfolio, controls, messages, clock, folder),
      chartTransfer(sheets, charts, state, files, chartSlots, controls, messages, clock, folder)
{
    parser.versionBanner = program.versionBanner;
    folder.setClock(&clock);
    // The page walk sits below the views: the portfolio follows its end.
    QObject::connect(&parser, &quotes::PageParser::walkEnded, &portfolioView,
                     &views::Portfolio::AfterWalk);
    // The portfolio view takes the grid in its constructor, so the grid can only learn of the view
    // once both exist.
    grid.attachPortfolio(portfolioView);

    wireProgram();
    // The export sits above the link that guards it.
    QObject::connect(&link, &ddelink::DecoderLink::closingExportRequested, &link,
                     [this] { closingExport.RunClosingExport(); });
    // The main chart is redrawn only when it has a security to draw.
    const auto redrawMainChart = [this] {
        if (!chartSlots[quotes::mainChartSlot].securityKey.isEmpty())
            charts.RedrawSlot(quotes::mainChartSlot);
    };
    QObject::connect(&deletion, &storage::RecordDeletion::historyRecordDeleted, &deletion,
                     redrawMainChart);
    // A deleted quote record refreshes the charts as a whole through RefreshCharts, while a
    // deleted history record above redraws just the main slot.
    QObject::connect(&deletion, &storage::RecordDeletion::quoteRecordDeleted, &deletion,
                     [this] { charts.RefreshCharts(); });
    QObject::connect(&historySource, &storage::HistorySource::sourceSwitched, &historySource,
                     redrawMainChart);

    // The settings know only the window index and the security key they have read; the charts put
    // the label on the window.
    QObject::connect(&settings, &SettingsFile::chartWindowRead, &settings,
                     [this](int i, const QString& key) { charts.LabelChartWindow(i, key); });
    // Messages shown while a cycle holds the window locked do not hold the cycle; the window
    // shows what the cycle changed once the toolbar is unlocked again.
    QObject::connect(&cycle, &ddelink::CaptureCycle::windowLocked, &cycle, [this] {
        // These two calls are undone by the pair in the windowUnlocked handler. Each beginChanges
        // needs its endChanges, so a new path that locks the window must also signal the unlock.
        messages.setWindowLocked(true);
        controls.beginChanges();
    });
    QObject::connect(&cycle, &ddelink::CaptureCycle::windowUnlocked, &cycle, [this] {
        messages.setWindowLocked(false);
        controls.endChanges();
    });
    // The capture cycle lies below the charts: they draw what it wrote.
    QObject::connect(&cycle, &ddelink::CaptureCycle::recordsToDraw, &cycle, [this] {
        // The redraw comes first because picturesDrawn declares the drawing finished; anything
        // drawn after it would come too late for the images.
        charts.RedrawAfterCycle();
        // Nothing draws on the charts for the rest of the cycle: a window makes their images
        // meanwhile.
        controls.picturesDrawn();
    });
    // Asked at each hover and not stored, so the number follows the view that the text window
    // shows at that moment.
    help.setText3HelpNumber([this] { return pageWindow.helpNumber(); });
    wireSpreadsheet();

    // The page window lies above the charts: it shows what they load through these.
    pageWindow.setChartTexts({[this] { return charts.series.sampleCount; },
                              [this] { return charts.sampleText(); },
                              [this] { return charts.historyListing(); }});
    // The charts load the samples and the page window decides what to do with them; the signal
    // carries the news upwards, so the charts need no reference to the window.
    QObject::connect(&charts, &charts::Charts::samplesLoaded, &pageWindow,
                     &views::PageWindow::SamplesLoaded);
    QObject::connect(&charts, &charts::Charts::historyListed, &pageWindow,
                     &views::PageWindow::HistoryListed);
    // The charts ask before loading samples for a slot. When the page window does not show its own
    // view the request is dropped, not kept for later.
    QObject::connect(&charts, &charts::Charts::samplesWanted, &charts, [this](int slot) {
        if (pageWindow.showsOwnView()) charts.LoadChartSamples(slot);
    });

    // Restoring the saved arrangement also resets the page links. The loop starts at 1, so slot 0
    // is left alone. The link kind goes to None first, so the text is emptied on a slot that is no
    // longer linked.
    QObject::connect(&settings, &SettingsFile::arrangementRestored, &settings, [this] {
        for (int k = 1; k < quotes::PageSlots::slotCount; ++k) {
            link.slot(k).setLinkKind(platform::LinkKind::None);
            link.slot(k).setText(QString());
        }
    });
}

// The program received this object in its constructor and reaches the capture cycle through this
// call, without depending on the cycle itself. The cycle's result is passed back unchanged.
int Kevro::saveHeldBackRecords()
{
    return cycle.SaveHeldBackRecords();
}

// The same kind of bridge for the grid: the bool from SaveGridList goes back to the caller as it
// is.
bool Kevro::saveGridList()
{
    return grid.SaveGridList();
}

// Each step of start-up, the data mode switch and closing has one listener; where a step has
// parts in several subsystems, they run in the order written.
void Kevro::wireProgram()
{
    // Window load.
    QObject::connect(&program, &Program::startValuesDue, &program, [this] {
        pageWindow.ResetView();
        portfolioView.ResetPortfolio();
        // Sets the flag directly, because ToggleChartTransfer would reverse whatever was there
        // instead of giving a known start value.
        state.modes.setChartTransferOn(false);
        chartTransfer.ResetChartWorkbook();
    });
    QObject::connect(&program, &Program::foreignListDue, &program,
                     [this] { securities.LoadSecurityList(); });
    QObject::connect(&program, &Program::historyFileUpgradeDue, &program,
                     [this] { history.UpgradeHistoryFile(); });

    // Main initialisation.
    QObject::connect(&program, &Program::chartColoursDue, &charts,
                     &charts::Charts::SetChartColours);
    // Main initialisation repeats part of the window-load reset, the chart workbook, and adds the
    // chart state and the portfolio's insert mode.
    QObject::connect(&program, &Program::sharedStateResetDue, &program, [this] {
        charts.ResetChartState();
        state.modes.setPortfolioInsertMode(false);
        chartTransfer.ResetChartWorkbook();
    });
    // Qt runs a listener inside the emit when sender and receiver live in the same thread, so the
    // lists are empty before the program goes on to its next step.
    QObject::connect(&program, &Program::moverListsClearDue, &program, [this] { movers.clear(); });
    QObject::connect(&program, &Program::gridSetupDue, &program, [this] { grid.SetupGrid(); });
    QObject::connect(&program, &Program::portfolioSetupDue, &portfolioView,
                     &views::Portfolio::SetupPortfolio);
    QObject::connect(&program, &Program::gridListRestoreDue, &program,
                     [this] { grid.RestoreGridList(); });
    QObject::connect(&program, &Program::chartWindowsDrawDue, &charts,
                     &charts::Charts::RefreshCharts);
    QObject::connect(&program, &Program::startOfDayWarningDue, &reset,
                     &storage::DataReset::StartOfDayWarning);
    // The program starts a capture cycle by signal alone. The cycle reports back through its own
    // signals, connected in the constructor and in wireSpreadsheet.
    QObject::connect(&program, &Program::captureCycleDue, &cycle,
                     &ddelink::CaptureCycle::RunCaptureCycle);
    QObject::connect(&program, &Program::moverReportsDue, &program,
                     [this] { movers.buildReports(); });

    // Data mode switch.
    QObject::connect(&program, &Program::chartReadoutClearDue, &charts,
                     &charts::Charts::ClearChartReadout);
    // The data mode switch reuses the handler of Command12, so it has the same effect as a click
    // by the user and depends in the same way on the view's present state.
    QObject::connect(&program, &Program::portfolioClickDue, &portfolioView,
                     &views::Portfolio::PortfolioButtonClick);
    // Likewise the same routine as a click on Command10, and it flips the present setting; the
    // program must signal it only when a flip is wanted.
    QObject::connect(&program, &Program::chartTransferClickDue, &program,
                     [this] { chartTransfer.ToggleChartTransfer(); });

    // Closing.
    QObject::connect(&program, &Program::historySaveDue, &program,
                     [this](int pass) { history.SaveHistoryPass(pass); });
    QObject::connect(&program, &Program::everyLinkCloseDue, &link,
                     &ddelink::DecoderLink::CloseEveryLink);
    // Closing asks for this separately from the links, whose own signals also close the
    // spreadsheet link.
    QObject::connect(&program, &Program::spreadsheetLinkCloseDue, &program,
                     [this] { sheets.CloseSpreadsheetLink(); });
}

void Kevro::wireSpreadsheet()
{
    // The link, the capture cycle, the charts, the grid, the exports and the frame sit below
    // the spreadsheet feeds: they reach them through their hooks.
    const auto closeSheets = [this] { sheets.CloseSpreadsheetLink(); };
    QObject::connect(&link, &ddelink::DecoderLink::linkStarted, &link,
                     [this] { chartTransfer.ShowTransferTarget(); });
    // Together with the next two connections and the closing step, this means CloseSpreadsheetLink
    // can be called several times in a row, also when the link is already closed. It must go on
    // coping with that.
    QObject::connect(&link, &ddelink::DecoderLink::linkStopped, &link, closeSheets);
    QObject::connect(&link, &ddelink::DecoderLink::everyLinkClosed, &link, closeSheets);
    QObject::connect(&cycle, &ddelink::CaptureCycle::cycleWritten, &cycle, closeSheets);
    QObject::connect(&cycle, &ddelink::CaptureCycle::wholeGridDue, &cycle,
                     [this] { sheets.PokeWholeGrid(); });
    // The export is given its sender here because the feeds lie above it: it uses them without
    // knowing where they come from.
    closingExport.setSender(&sheets);
    // Once the day's files are empty the chart rows start again from 1, even when the transfer is
    // off. The toggle runs only when the transfer is on, so here it can only switch it off.
    QObject::connect(&reset, &storage::DataReset::dayFilesEmptied, &reset, [this] {
        chartTransfer.nextChartRow = 1;
        if (state.modes.chartTransferOn()) chartTransfer.ToggleChartTransfer();
    });
    // The list sheet follows every portfolio refresh, and names the portfolio on show.
    QObject::connect(&portfolioView, &views::Portfolio::refreshedForListFeed, &portfolioView,
                     [this] { sheets.BuildListSheet(); });
    // A function and not a fixed name: the portfolio on show can change, and the sheets ask for
    // the file when they need it.
    sheets.currentPortfolioFile = [this] { return portfolioView.currentFileName(); };
    QObject::connect(&charts, &charts::Charts::windowPickedLinkStopped, &charts,
                     [this] { chartTransfer.WindowPicked(); });
    // Each record the charts read is passed on with its slot and position, so the spreadsheet is
    // fed from the same reading and the files are not read a second time for it.
    QObject::connect(&charts, &charts::Charts::recordRead, &charts,
                     [this](int slot, int n, const QString& record, const QString& time) {
                         chartTransfer.SendLiveRow(slot, n, record, time);
                     });
}

void Kevro::bindActions(FormActions& actions)
{
    // Must come first: it assigns mouseUp and mouseMove outright, and the wrappers below copy
    // those handlers. Run later, it would throw the wrappers away. Because it assigns them afresh,
    // a second call of bindActions does not stack one wrapper on another.
    bindFrameActions(actions, controls, program, help, drag, settings, layout);
    actions.click.insert(QStringLiteral("Label3"), [this] { link.StartStopLink(); });
    actions.click.insert(QStringLiteral("Command8"), [this] {
        ddelink::WriteDecoderScript(files, controls, messages, folder);
    });
    actions.click.insert(QStringLiteral("Command16"), [this] { check.ToggleDataCheck(); });
    // The button does not start the export itself. It asks the link, and RunClosingExport runs
    // when the link emits closingExportRequested, as connected in the constructor.
    actions.click.insert(QStringLiteral("Command17"), [this] { link.ExportGate(); });
    actions.click.insert(QStringLiteral("Command14"), [this] { history.SaveHistoryCommand(); });
    actions.click.insert(QStringLiteral("Command2"), [this] { sheets.CycleSpreadsheetLink(); });
    actions.click.insert(QStringLiteral("Command10"),
                         [this] { chartTransfer.ToggleChartTransfer(); });
    actions.click.insert(QStringLiteral("Label4"), [this] { chartTransfer.MarkTimeRow(); });
    actions.click.insert(QStringLiteral("Command1"), [this] { reset.EmptyDataFiles(); });
    actions.click.insert(QStringLiteral("Label7"), [this] { historySource.SwitchHistorySource(); });
    actions.list3Click = [this](int row) { securities.RemoveListedSecurity(row); };
    // A selection left in Text3 may name a record to delete, after the frame ended any drag.
    actions.mouseUp = [this, frame = actions.mouseUp](const QString& name, int x, int y) {
        // The captured copy was taken before the assignment, so it is the frame's handler and not
        // this lambda, which would call itself without end.
        if (frame) frame(name, x, y);
        if (name == controls.Text3.name())
            deletion.SelectionAction(state.modes.textView(), pageWindow.pageSlot);
    };
    actions.grid1Click = [this](int row) { grid.Grid1Click(row); };
    actions.notice = [this](const QString& text) {
        // False tells the caller to offer the notice again later. Nothing is shown or kept here
        // while another message is waiting.
        if (messages.isWaiting()) return false;
        messages.showMessage(text);
        return true;
    };

    // The window's own name is the key, so a click finds its entry by the name the control
    // reports. The index is captured by value, since the loop variable is gone when the click
    // comes.
    for (int i = 0; i < charts::Charts::windowCount; ++i)
        actions.click.insert(controls.Picture1[static_cast<size_t>(i)]->name(),
                             [this, i] { charts.ChartWindowClick(i); });
    actions.click.insert(QStringLiteral("Command11"), [this] { charts.NextChartOption(); });
    actions.click.insert(QStringLiteral("Command5"), [this] { charts.ToggleWindowBold(); });
    actions.click.insert(QStringLiteral("Label8"), [this] { charts.ToggleMainBold(); });
    actions.click.insert(QStringLiteral("Label10"), [this] { charts.ToggleMainBack(); });
    actions.click.insert(QStringLiteral("Label11"), [this] { charts.ToggleHistory(); });
    actions.doubleClick.insert(QStringLiteral("Picture2"),
                               [this] { charts.MainChartDoubleClick(); });
    // The readout follows the pointer over the main chart, after the frame's own dragging.
    actions.mouseMove = [this, frame = actions.mouseMove](const QString& name, int x, int y) {
        if (frame) frame(name, x, y);
        // Runs even when the frame handler has returned early for a dragged window, so moving the
        // main chart silences the help line but not the readout.
        if (name == controls.Picture2.name()) charts.MainChartReadout(x, y);
    };
    actions.click.insert(QStringLiteral("Command4"), [this] { pageWindow.NextView(); });
    actions.click.insert(QStringLiteral("Command12"),
                         [this] { portfolioView.PortfolioButtonClick(); });
    actions.grid2Click = [this](int row, int column) { portfolioView.Grid2Click(row, column); };
    actions.grid2KeyPress = [this](int key) { portfolioView.Grid2KeyPress(key); };
    // A click on the count label turns the page, while Command4 changes the view; both act on the
    // page window, which keeps the position.
    actions.click.insert(QStringLiteral("Label2"), [this] { pageWindow.NextPage(); });
    actions.click.insert(QStringLiteral("Text3"), [this] { pageWindow.Text3Click(); });
    actions.doubleClick.insert(QStringLiteral("Text3"), [this] { pageWindow.CloseWindow(); });
}

} // namespace app
