#pragma once

#include <platform/ControlSet.h>
#include <platform/Messenger.h>
#include <platform/WorkFolder.h>
#include <quotes/CaptureState.h>
#include <quotes/CaptureTargets.h>

#include <QObject>
#include <QString>

#include <functional>

namespace app {

// The settings file: channel, the ten chart windows' securities and places, the text window's
// place and the main window's place and size.
class SettingsFile : public QObject {
    Q_OBJECT
public:
    // Lines of the file: the channel, ten chart windows, Text3, the main window.
    static constexpr int lineCount = 13;

    SettingsFile(platform::ControlSet& controls, quotes::ChartSlotTable& chartSlots,
                 quotes::CaptureState& state, const quotes::QuoteFiles& files,
                 platform::WorkFolder& folder, platform::Messenger& messenger);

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

Q_SIGNALS:
    // A chart window's security was read: the window is cleared and shows its key.
    void chartWindowRead(int window, const QString& key);
    // The saved arrangement was read back on request: the program initialises again, then
    // the page slots 1..30 are emptied.
    void arrangementRestored();

private:
    platform::ControlSet& controls;
    quotes::ChartSlotTable& chartSlots;
    quotes::CaptureState& state;
    const quotes::QuoteFiles& files;
    platform::WorkFolder& folder;
    platform::Messenger& messenger;
};

} // namespace app
