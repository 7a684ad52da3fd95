#pragma once

#include "HistoryReader.h"
#include "HistorySeries.h"
#include "SampleReader.h"
#include "SampleSeries.h"

#include <platform/Canvas.h>
#include <platform/ControlSet.h>
#include <platform/LineSource.h>
#include <platform/Messenger.h>
#include <platform/WorkFolder.h>
#include <quotes/CaptureState.h>
#include <quotes/CaptureTargets.h>

#include <QObject>

namespace charts {

// The ten chart windows and the main chart with its historical part: the loading of samples,
// the drawings, the display buttons, the window clicks and the mouse readout.
class Charts : public QObject {
    Q_OBJECT
public:
    static constexpr int windowCount = 10;
    static const QString historyFileName;

    Charts(platform::ControlSet& controls, quotes::CaptureState& state,
           const quotes::QuoteFiles& files, quotes::ChartSlotTable& chartSlots,
           platform::WorkFolder& folder, platform::Messenger& messenger,
           platform::LineSource& tickLines, platform::LineSource& historyLines);

    // State shared with the rest of the program.
    int chartOption = 0;
    QString historyStartDate;
    double mainXStep = 0;
    double historyXStep = 0;
    SampleSeries series;   // the samples loaded last
    HistorySeries history; // the history loaded last

    platform::Canvas& window(int i) { return *controls.Picture1Drawing[static_cast<size_t>(i)]; }
    platform::Canvas& mainChart() { return controls.Picture2Drawing; }
    bool historyShown() const;
    int windowLineWidth() const;
    int mainLineWidth() const { return mainWidth; }
    QString historyReadoutText() const
    {
        return historyReadable ? history.readoutText() : QString();
    }
    QString historyListing() const { return history.listing(); }
    // The samples table of the samples loaded last: their records, each followed by CR LF.
    QString sampleText() const;
    // The records behind the intraday readout, each followed by CR LF.
    QString mainReadoutText() const;
    // The tick file the current mode reads.
    QString tickFileRead() const;

    // Start-up: colours, fonts and line widths of the drawing areas.
    void SetChartColours();
    // The chart state of a fresh start.
    void ResetChartState();
    // A window cleared to show only its key, as the settings place it.
    void LabelChartWindow(int window, const QString& key);
    void ClearChartReadout();

    void LoadChartSamples(int slot);
    void DrawWindowChart(int slot);
    void DrawMainChart();
    void LoadHistorySeries();
    void DrawHistoryChart();
    // Loads and draws one slot: the main chart for slot 10, a window otherwise.
    void RedrawSlot(int slot);
    void RefreshCharts();
    // After a capture cycle: the charts whose keys have new records.
    void RedrawAfterCycle();

    // Buttons.
    void NextChartOption();  // Command11
    void ToggleWindowBold(); // Command5
    void ToggleMainBold();   // Label8
    void ToggleMainBack();   // Label10
    void ToggleHistory();    // Label11

    // Mouse.
    void ChartWindowClick(int window);
    void MainChartDoubleClick();
    void MainChartReadout(int x, int y);

Q_SIGNALS:
    // The samples of a slot were loaded; an open table view of that slot shows them.
    void samplesLoaded(int slot);
    // The main chart's history was read anew: an open history view shows its listing
    // (historyListing(), empty when nothing was taken).
    void historyListed();
    // A chart window was clicked while the link is stopped: a chart sheet that waits for the
    // choice is made now.
    void windowPickedLinkStopped();
    // A click chose a window whose samples a table view of its own may want loaded.
    void samplesWanted(int slot);
    // Every record of the given slot's security as a load reads it while the chart transfer
    // is on, priced or not: its number in this load from 1, the record, and the time of the
    // last priced one. The chart transfer sends new ones as live rows.
    void recordRead(int slot, int number, const QString& record, const QString& lastSampleTime);

private:
    bool mayReload() const { return !state.linkActive || state.captureIdle; }
    bool transferOn() const { return state.modes.chartTransferOn(); }

    platform::ControlSet& controls;
    quotes::CaptureState& state;
    const quotes::QuoteFiles& files;
    quotes::ChartSlotTable& chartSlots;
    platform::WorkFolder& folder;
    platform::Messenger& messenger;
    platform::LineSource& tickLines;
    platform::LineSource& historyLines;
    // What was made of each file's lines for one key, kept while the file only grows.
    template <typename Reader> struct Kept {
        quint64 generation = 0;
        qint64 settledEnd = 0;
        quint64 used = 0;
        Reader reader;
    };
    template <typename Reader, typename Make, typename Use>
    bool readSelection(QHash<QString, Kept<Reader>>& kept, const QString& keptKey,
                       platform::LineSource& source, const QString& file,
                       const platform::LineQuery& query, Make make, Use use);
    // Records of the tick file by their places; empty texts when the file changed since.
    QStringList recordTexts(const QString& file, quint64 generation,
                            const std::vector<platform::LineRef>& refs) const;
    // Where the texts of the samples loaded last and of the readout lie.
    struct Places {
        QString file;
        quint64 generation = 0;
        std::vector<platform::LineRef> refs;
    };
    // The samples loaded last: the file and generation their places belong to, and the
    // kept reader (by its key) that lent them, empty when they are `series`' own.
    QString seriesFile;
    quint64 seriesGeneration = 0;
    QString seriesLender;
    void takeBackSeries();
    Places mainReadout;
    bool historyReadable = false;
    quint64 historyState = 0; // of the reading `history` was made from; 0: none
    quint64 useCount = 0;

    QHash<QString, Kept<SampleReader>> keptSamples;
    QHash<QString, Kept<HistoryReader>> keptHistory;
    int windowWidth = 1;
    int mainWidth = 1;
    bool mainLight = false;
    int loadingSlot = -1;
};

} // namespace charts
