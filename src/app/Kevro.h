/*
 * Holds its parts by value, so their lifetimes follow this object and their order of declaration
 * is a rule. C++ constructs members from top to bottom, whatever order an initialiser list has,
 * and destroys them in reverse. Shared state therefore comes first and outlives the link, capture,
 * views, storage and spreadsheet parts below it. A member moved up can no longer count on those it
 * passes while it is being built.
 */
#pragma once

#include "DragRule.h"
#include "FormActions.h"
#include "HelpViewer.h"
#include "MessageCenter.h"
#include "Program.h"
#include "SettingsFile.h"
#include "StateBinder.h"
#include "WindowLayout.h"

#include <charts/Charts.h>
#include <link/CaptureCycle.h>
#include <link/DecoderLink.h>
#include <platform/Clock.h>
#include <platform/ControlSet.h>
#include <platform/Dde.h>
#include <platform/Dialogs.h>
#include <platform/IndexedLineSource.h>
#include <platform/WorkFolder.h>
#include <quotes/CaptureState.h>
#include <quotes/CaptureTargets.h>
#include <quotes/DataCheck.h>
#include <quotes/MoverLists.h>
#include <quotes/PageParser.h>
#include <quotes/QuoteGridModel.h>
#include <quotes/RowCapture.h>
#include <spreadsheet/ChartTransfer.h>
#include <spreadsheet/SpreadsheetLink.h>
#include <storage/ClosingExport.h>
#include <storage/DataReset.h>
#include <storage/HistorySave.h>
#include <storage/HistorySource.h>
#include <storage/RecordDeletion.h>
#include <storage/SecurityList.h>
#include <views/PageWindow.h>
#include <views/Portfolio.h>
#include <views/QuoteGrid.h>

#include <memory>

namespace app {

// The whole program without its window: every subsystem, built in the order of the layers
// and wired together. The window, a headless run and the tests all drive this.
class Kevro : private ClosingSaves {
public:
    Kevro(platform::Clock& clock, platform::Dialogs& dialogs, platform::DdeTransport* dde,
          const QString& dataDir);

    // The user actions this program handles beyond the application frame's own.
    void bindActions(FormActions& actions);

    // A reference, not a copy: the caller's clock must outlive this object.
    platform::Clock& clock;
    platform::WorkFolder folder;
    // A window built on this set keeps a reference to it and writes the user's moves, typing and
    // selections back here, so it must be destroyed first.
    platform::ControlSet controls;
    quotes::QuoteFiles files;
    quotes::CaptureState state;
    // A main window turns on row batching here; added rows then reach its grid together, at most
    // every 50 ms.
    quotes::QuoteGridModel store;
    quotes::ChartSlotTable chartSlots;
    quotes::PortfolioTable portfolio;
    quotes::MoverLists movers;
    StateBinder binder;

    MessageCenter messages;
    HelpViewer help;
    DragRule drag;
    WindowLayout layout;
    SettingsFile settings;

    ddelink::DecoderLink link;
    // After the link: closing asks it about page slot 1.
    Program program;
    quotes::RowCapture rowCapture;
    quotes::PageParser parser;
    quotes::DataCheck check;
    ddelink::CaptureCycle cycle;
    platform::IndexedLineSource tickLines;
    platform::IndexedLineSource historyLines;
    charts::Charts charts;
    views::QuoteGrid grid;
    views::PageWindow pageWindow;
    views::Portfolio portfolioView;
    storage::HistorySave history;
    storage::DataReset reset;
    storage::SecurityList securities;
    storage::RecordDeletion deletion;
    storage::ClosingExport closingExport;
    storage::HistorySource historySource;
    spreadsheet::SpreadsheetLink sheets;
    spreadsheet::ChartTransfer chartTransfer;

private:
    void wireProgram();
    void wireSpreadsheet();

    // The base is private, so only this class's own code can hand itself out as a ClosingSaves.
    int saveHeldBackRecords() override;
    bool saveGridList() override;
};

} // namespace app
