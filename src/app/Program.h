#pragma once

#include "DragRule.h"
#include "HelpViewer.h"
#include "MessageCenter.h"
#include "SettingsFile.h"
#include "WindowLayout.h"

#include <platform/Clock.h>
#include <platform/ControlSet.h>
#include <platform/WorkFolder.h>
#include <quotes/CaptureState.h>
#include <quotes/CaptureTargets.h>
#include <quotes/PageSlots.h>
#include <quotes/QuoteGridModel.h>

#include <QObject>
#include <QString>

namespace app {

// The two saves closing waits on, for what it then tells the user.
class ClosingSaves {
public:
    virtual ~ClosingSaves() = default;
    // Tries once more the records a failed append held back; how many are still not written.
    virtual int saveHeldBackRecords() = 0;
    // The grid list file from Grid1; false when it could not be written.
    virtual bool saveGridList() = 0;
};

// Start-up, the normal / pre-opening switch and closing. The steps other parts of the program
// carry out are announced, each at its place in the sequence; a step that throws is skipped
// and the sequence goes on.
class Program : public QObject {
    Q_OBJECT
public:
    // Added to the first capture deadline, so the window is up before the first cycle.
    static constexpr int startDelaySeconds = 3;
    // How long "Chiusura programma in corso" stays before the window closes.
    static constexpr int closingDelaySeconds = 2;

    static QString makeVersionBanner(const QString& baseName);

    // `pages` tells closing whether page slot 1 still has a link.
    Program(platform::ControlSet& controls, quotes::CaptureState& state,
            quotes::QuoteGridModel& store, quotes::ChartSlotTable& chartSlots,
            quotes::QuoteFiles& files, platform::Clock& clock, platform::WorkFolder& folder,
            MessageCenter& messages, HelpViewer& help, SettingsFile& settings, DragRule& drag,
            WindowLayout& layout, const quotes::PageSlots& pages, ClosingSaves& saves);

    QString baseName;
    QString versionBanner;

    // Window load, before the window is shown.
    void LoadWindow();
    // Removes what interrupted rewrites of the program's files left behind, finishes a
    // torn-line repair cut short and names files that differ from the program's only in case.
    void RemoveStaleRewrites();
    // The program's own name for a file of the folder (given case-folded); empty for a file
    // that is none of the program's.
    QString programFileName(const QString& folded) const;
    // Main initialisation: first activation, after the data mode switch and the settings reload.
    void InitialiseProgram();
    // Click on Command13.
    void SwitchDataMode();
    void MakeTodayText();
    // The user closes the window; true keeps it open.
    bool CloseProgram();

    QString windowTitle() const;

Q_SIGNALS:
    // Window load.
    // Chart transfer off, text window view closed, page view at slot 1, portfolio hidden,
    // main chart's historical start cleared, chart sheet back to its first row.
    void startValuesDue();
    void foreignListDue();        // "kevro.tlx" into List3
    void historyFileUpgradeDue(); // the history file converted to the current layout

    // Main initialisation.
    void chartColoursDue(); // drawing colours of the charts
    // Chart being drawn, selected window, chart count, digit set, portfolio insert mode,
    // chart option, chart sheet.
    void sharedStateResetDue();
    void moverListsClearDue();   // List1 and List2
    void gridSetupDue();         // heading line and layout of Grid1
    void portfolioSetupDue();    // portfolio grid, portfolio 0 names, portfolio 1
    void gridListRestoreDue();   // Grid1 from the grid list file, which is there
    void chartWindowsDrawDue();  // the ten chart windows
    void startOfDayWarningDue(); // old data in the day's quote file
    void captureCycleDue();      // a Start clicked meanwhile: one capture cycle
    void moverReportsDue();      // rises and falls texts

    // Data mode switch.
    void chartReadoutClearDue();  // mouse readout data of the main chart
    void portfolioClickDue();     // the Command12 click action
    void chartTransferClickDue(); // the Command10 click action

    // Closing.
    void historySaveDue(int pass);  // daily history save: 1 closing, 2 reference prices
    void everyLinkCloseDue();       // page slots 0..30, events run after each
    void spreadsheetLinkCloseDue(); // the Text6 conversation

private:
    platform::ControlSet& controls;
    quotes::CaptureState& state;
    quotes::QuoteGridModel& store;
    quotes::ChartSlotTable& chartSlots;
    quotes::QuoteFiles& files;
    platform::Clock& clock;
    platform::WorkFolder& folder;
    MessageCenter& messages;
    HelpViewer& help;
    SettingsFile& settings;
    DragRule& drag;
    WindowLayout& layout;
    const quotes::PageSlots& pages;
    ClosingSaves& saves;
};

} // namespace app
