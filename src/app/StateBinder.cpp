#include "StateBinder.h"

#include <charts/ChartTexts.h>
#include <spreadsheet/SheetTexts.h>
#include <storage/HistorySource.h>
#include <storage/StorageTexts.h>

namespace app {

using quotes::ProgramState;

StateBinder::StateBinder(const ProgramState& modes, const quotes::QuoteFiles& f,
                         platform::ControlSet& c, QObject* parent)
    : QObject(parent), files(f), controls(c)
{
    // Label3 is the Start/Stop button: green to start, red while the link runs. Meanwhile the
    // buttons that would disturb the capture are hidden, and the data check's button shows.
    connect(&modes, &ProgramState::linkRunningChanged, this, [this](bool running) {
        controls.Label3.setCaption(running ? QStringLiteral("Stop") : QStringLiteral("Start"));
        controls.Label3.setBackColor(running ? platform::colors::red
                                             : platform::colors::darkGreen);
        for (platform::Control* c : controls.hiddenWhileLinked())
            c->setVisible(!running);
        controls.Command16.setVisible(running);
    });
    connect(&modes, &ProgramState::historyShownChanged, this, [this](bool shown) {
        controls.Label11.setCaption(shown ? charts::texts::historyOn : charts::texts::historyOff);
    });
    connect(&modes, &ProgramState::securitiesCounted, this,
            [this](int count) { controls.Label2.setCaption(QString::number(count)); });
    connect(&modes, &ProgramState::sheetFeedChanged, this, [this](ProgramState::SheetFeed feed) {
        using namespace spreadsheet::texts;
        controls.Command2.setCaption(feed == ProgramState::SheetFeed::List        ? captionList
                                     : feed == ProgramState::SheetFeed::WholeGrid ? captionWholeGrid
                                                                                  : captionOff);
    });
    // Command13 names the data in use: N the normal data, A the pre-opening data.
    connect(&modes, &ProgramState::dataModeChanged, this, [this](int mode) {
        controls.Command13.setCaption(mode == 1 ? QStringLiteral("A") : QStringLiteral("N"));
    });
    connect(&modes, &ProgramState::windowTitleChanged, this,
            [this](const QString& text) { controls.Form1.setCaption(text); });
    // Text3 is the floating text window: open on any view.
    connect(&modes, &ProgramState::textViewChanged, this,
            [this](int view) { controls.Text3.setVisible(view != 0); });
    connect(&modes, &ProgramState::transferButtonChanged, this,
            [this](bool on) { controls.Command10.setBold(on); });
    connect(&modes, &ProgramState::mainChartShownChanged, this,
            [this](bool shown) { controls.Picture2.setVisible(shown); });
    connect(&modes, &ProgramState::readoutChanged, this,
            [this](const QString& line) { controls.Label9.setCaption(line); });
    // Label7 names the history the chart reads: the program's own by its base name.
    connect(&modes, &ProgramState::historyFileChanged, this, [this](const QString& name) {
        controls.Label7.setCaption(name == storage::HistorySource::companionFile
                                       ? storage::texts::companionCaption
                                       : files.baseName);
    });
}

} // namespace app
