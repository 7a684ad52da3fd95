#pragma once

#include "DragRule.h"
#include "HelpViewer.h"
#include "MessageCenter.h"
#include "ProgramHooks.h"
#include "SettingsFile.h"
#include "WindowLayout.h"

#include <platform/Clock.h>
#include <platform/ControlSet.h>
#include <platform/WorkFolder.h>
#include <quotes/CaptureState.h>
#include <quotes/CaptureTargets.h>
#include <quotes/QuoteGridModel.h>

#include <QString>

namespace app {

// Start-up, the normal / pre-opening switch and closing.
class Program {
public:
    // Added to the first capture deadline, so the window is up before the first cycle.
    static constexpr int startDelaySeconds = 3;
    // How long "Chiusura programma in corso" stays before the window closes.
    static constexpr int closingDelaySeconds = 2;

    static QString makeVersionBanner(const QString& baseName);

    Program(platform::ControlSet& controls, quotes::CaptureState& state, quotes::QuoteGridModel& store,
            quotes::ChartSlotTable& chartSlots, quotes::QuoteFiles& files, platform::Clock& clock,
            platform::WorkFolder& folder, MessageCenter& messages, HelpViewer& help,
            SettingsFile& settings, DragRule& drag, WindowLayout& layout);

    void setHooks(ProgramHooks h) { hooks = std::move(h); }
    ProgramHooks& hookTable() { return hooks; }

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
    ProgramHooks hooks;
};

} // namespace app
