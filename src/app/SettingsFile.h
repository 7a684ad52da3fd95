#pragma once

#include <platform/ControlSet.h>
#include <platform/Messenger.h>
#include <platform/WorkFolder.h>
#include <quotes/CaptureState.h>
#include <quotes/CaptureTargets.h>

#include <QString>

#include <functional>

namespace app {

// The settings file: channel, the ten chart windows' securities and places, the text window's
// place and the main window's place and size.
class SettingsFile {
public:
    // Lines of the file: the channel, ten chart windows, Text3, the main window.
    static constexpr int lineCount = 13;

    struct Hooks {
        // Clears chart window i and prints its security key at the top-left corner.
        std::function<void(int window, const QString& key)> labelChartWindow;
        // Page slots 1..30: link kind none and empty text.
        std::function<void()> resetPageSlots;
        // The main initialisation, run again after the saved arrangement is read.
        std::function<void()> initialiseProgram;
    };

    SettingsFile(platform::ControlSet& controls, quotes::ChartSlotTable& chartSlots,
                 quotes::CaptureState& state, const quotes::QuoteFiles& files,
                 platform::WorkFolder& folder, platform::Messenger& messenger);
    void setHooks(Hooks h) { hooks = std::move(h); }
    Hooks& hookTable() { return hooks; }

    // The file's text from the current state.
    QString settingsText() const;
    // False when the file could not be written (the old one then stays as it was).
    bool SaveSettings();
    // Reads the file when it exists; returns the number of lines applied.
    int LoadSettings();
    // Applies the lines of a settings file; returns how many were applied.
    int applySettings(const QStringList& lines);

    // Click on Command3.
    void SaveSettingsCommand();
    // Click on Command6.
    void RestoreArrangement();

private:
    platform::ControlSet& controls;
    quotes::ChartSlotTable& chartSlots;
    quotes::CaptureState& state;
    const quotes::QuoteFiles& files;
    platform::WorkFolder& folder;
    platform::Messenger& messenger;
    Hooks hooks;
};

} // namespace app
