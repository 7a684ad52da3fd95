#pragma once

#include <platform/ControlSet.h>
#include <platform/Messenger.h>
#include <platform/WorkFolder.h>
#include <quotes/CaptureState.h>

#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace app {

// The hover help of the help line Text4 and the help viewer in the report window Text7.
class HelpViewer {
public:
    static constexpr int helpTextCount = 47;
    static inline const QString helpFile = QStringLiteral("zaveza1.txt");
    static inline const QString faqFile = QStringLiteral("kevrrfaq.txt");

    HelpViewer(platform::ControlSet& controls, quotes::CaptureState& state,
               platform::WorkFolder& folder, platform::Messenger& messenger);
    // The help number of the text window's current view, told by the page window.
    void setText3HelpNumber(std::function<int()> number) { text3HelpNumber = std::move(number); }

    // Copies the help and FAQ files shipped with the program (from sourceFolder, a resource
    // folder too) into a data folder; a file already there is kept. False when one failed.
    static bool InstallHelpFiles(platform::WorkFolder& folder, const QString& sourceFolder);
    // Folders holding the help texts shipped with the program, searched in order for a text
    // the data folder has no copy of (its own copy, which the user may have edited, wins).
    void setSharedFolders(QStringList folders) { sharedFolders = std::move(folders); }
    // The text of a help file: the data folder's copy, else the first shared one.
    std::optional<QString> readHelpFile(const QString& name) const;
    bool helpFileExists(const QString& name) const;

    // Number of the hover-help text to show.
    int helpIndex = 0;

    void FillHelpTexts();
    void ShowHoverHelp();
    // Click on Command9: closed, help, FAQ, closed.
    void ShowHelpFile();
    // Double click on Text7.
    void HideReportWindow();

    // Help number for the mouse over a control (y in twips inside it); 0 when it has none.
    int helpNumberFor(const QString& controlName, int y) const;

    QString helpText(int number) const;

private:
    platform::ControlSet& controls;
    quotes::CaptureState& state;
    platform::WorkFolder& folder;
    platform::Messenger& messenger;
    std::function<int()> text3HelpNumber;
    QStringList sharedFolders;
    std::array<QString, helpTextCount + 1> helpTexts{};
};

} // namespace app
