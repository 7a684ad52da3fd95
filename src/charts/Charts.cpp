/*
 * Turns the tick records of a slot's security into a series and draws it, in one of ten windows or
 * in the main chart, which can have a history part below. Buttons, clicks and refreshes go through
 * RedrawSlot: LoadChartSamples fills the shared `series` and a draw method uses it at once, so
 * nothing may load another slot in between. Readers are kept by key to read on in a file that only
 * grew; one may lend its series and gets it back before the next load. The main chart leaves step
 * widths and record places behind, from which MainChartReadout finds the record under the mouse.
 */
#include "Charts.h"

#include "ChartDrawing.h"
#include "ChartTexts.h"

#include <platform/Events.h>
#include <platform/TextForms.h>
#include <quotes/QuoteLine.h>

#include <optional>
#include <type_traits>

namespace charts {

namespace {
constexpr platform::Rgb lightNavy = platform::rgb(0, 0, 192);
constexpr int windowFontSize = 6;
constexpr int mainFontSize = 9;
// ToggleHistory switches Picture2 between these two heights; the taller one makes room for the
// part below `historyTop`.
constexpr int mainHeightWithHistory = 6015;
constexpr int mainHeight = 4300;
// Character widths, twips per point of font size: the level lines just fill the width of
// their picture, and their labels begin clear of the end of the price lines (x 2200 in a
// window, 8400 in the main chart), so the lines never strike a label's first digit.
constexpr double windowCharWidth = 14.5;
constexpr double mainCharWidth = 8.3;

// Readout zones of the main chart, twips.
constexpr int intradayBottom = 3700;
constexpr int historyTop = 4200;
constexpr int readoutTop = 200;
constexpr int readoutBottom = 5550;
constexpr int readoutLeft = 700;
constexpr int readoutRight = 8390;
// Equal to `readoutLeft`, so an x that passes the bounds test at the end of MainChartReadout
// cannot give a negative index.
constexpr int plotLeft = 700;

// Indexes count from 0 but the user sees numbers from 1, as in recordRead: k = 6 is shown as 7.
QString readoutPrefix(qsizetype k)
{
    return QStringLiteral("[") + platform::numberText(static_cast<qint64>(k + 1)) +
           QStringLiteral(" ]  ");
}
} // namespace

// A reader over a selection: taken up where it stopped when the file only grew since, else
// started again. The unsettled end is read by a copy, so the kept reader never sees it.
// `use` gets the reader with the lines read and whether it is the kept one (else it is
// dropped after the call). False when the file cannot be read.
template <typename Reader, typename Make, typename Use>
bool Charts::readSelection(QHash<QString, Kept<Reader>>& kept, const QString& keptKey,
                           platform::LineSource& source, const QString& file,
                           const platform::LineQuery& query, Make make, Use use)
{
    // Keys no chart uses any more are let go, the longest unused first. Only the main chart
    // reads the history: a few of its securities are kept, the windows' and a few more.
    const qsizetype keptLimit = std::is_same_v<Reader, HistoryReader> ? 4 : 24;
    // Stays null for an empty key, which makes the read a one-off with a fresh reader.
    Kept<Reader>* k = nullptr;
    if (!keptKey.isEmpty()) {
        auto at = kept.find(keptKey);
        if (at == kept.end()) {
            if (kept.size() >= keptLimit) {
                // Each use stamps the entry with a higher `useCount`, so the smallest stamp marks
                // the entry unused the longest.
                auto oldest = kept.begin();
                for (auto i = kept.begin(); i != kept.end(); ++i)
                    if (i->used < oldest->used) oldest = i;
                kept.erase(oldest);
            }
            at = kept.insert(keptKey, Kept<Reader>{0, 0, 0, make()});
        }
        // Points into the hash, whose entries may move when another is inserted or removed, so
        // `use` must not start a second read on the same hash.
        k = &*at;
        k->used = ++useCount;
    }
    // The lines go to a fresh reader when nothing is kept or the source keeps no places,
    // else the settled ones to the kept reader and the rest to a copy of it.
    struct Sink : platform::LineSink {
        Sink(Kept<Reader>* keptReader, Make& makeReader) : k(keptReader), make(makeReader) {}
        // Must run before the first line, since `take` relies on the reader chosen here. A
        // different generation means other file contents, so the kept reader starts again; with
        // the same one it simply reads on.
        void begin(quint64 g) override
        {
            generation = g;
            if (!k || g == 0) {
                fresh.emplace(make());
            } else if (k->generation != g) {
                k->reader = make();
                k->generation = g;
            }
        }
        void take(const platform::LineRef& place, QStringView text, bool settled) override
        {
            if (fresh) {
                fresh->read(place, text);
            } else if (settled) {
                k->reader.read(place, text);
            } else {
                // The copy is made at the first unsettled line and so holds the settled ones read
                // before it. A settled line coming later would be missing from it, so the source
                // has to deliver settled lines first.
                if (!rest) rest.emplace(k->reader);
                rest->read(place, text);
            }
        }
        Kept<Reader>* k;
        Make& make;
        quint64 generation = 0;
        std::optional<Reader> fresh;
        std::optional<Reader> rest;
    } sink(k, make);
    const auto end = source.readSelected(file, query, k ? k->generation : 0,
                                         k ? k->settledEnd : 0, sink);
    if (!end) {
        // The kept reader may already have taken some lines while `settledEnd` still marks the old
        // place. Reading on from there would count them twice, so the entry goes.
        if (k) kept.remove(keptKey);
        return false;
    }
    if (sink.fresh) {
        use(*sink.fresh, sink.generation, false);
        // An entry that exists here met generation 0, which gives no place to resume from.
        if (k) kept.remove(keptKey);
        return true;
    }
    // Moved only after a successful read. Unsettled lines lie beyond it and are read again next
    // time, by a new copy.
    k->settledEnd = end->settledEnd;
    if (sink.rest)
        use(*sink.rest, sink.generation, false);
    else
        use(k->reader, sink.generation, true);
    return true;
}

// Gives exactly one text per ref, empty ones if the source fails or returns another count, so
// callers may index the result like `refs`.
QStringList Charts::recordTexts(const QString& file, quint64 generation,
                                const std::vector<platform::LineRef>& refs) const
{
    if (refs.empty()) return {};
    auto texts = tickLines.lineTexts(file, generation, refs);
    if (!texts || texts->size() != static_cast<qsizetype>(refs.size()))
        return QStringList(static_cast<qsizetype>(refs.size()), QString());
    return *texts;
}

// If the file changed since the load, the records turn into empty lines but their number stays the
// same.
QString Charts::sampleText() const
{
    QString out;
    for (const QString& r : recordTexts(seriesFile, seriesGeneration, series.tableRecords))
        out += r + quotes::lineBreak;
    return out;
}

// Works from `mainReadout` and not from `series`, which the next window load overwrites.
QString Charts::mainReadoutText() const
{
    QString out;
    for (const QString& r : recordTexts(mainReadout.file, mainReadout.generation, mainReadout.refs))
        out += r + quotes::lineBreak;
    return out;
}

const QString Charts::historyFileName = QStringLiteral("divezu.dax");

// Only binds references, so the objects passed in must outlive this one. Colours and captions are
// set later by SetChartColours and ResetChartState.
Charts::Charts(platform::ControlSet& c, quotes::CaptureState& s, const quotes::QuoteFiles& f,
               quotes::ChartSlotTable& cs, platform::WorkFolder& wf, platform::Messenger& m,
               platform::LineSource& ticks, platform::LineSource& historySource)
    : controls(c), state(s), files(f), chartSlots(cs), folder(wf), messenger(m), tickLines(ticks),
      historyLines(historySource)
{
}

bool Charts::historyShown() const
{
    return state.modes.historyShown();
}

int Charts::windowLineWidth() const
{
    return windowWidth;
}

// RedrawAfterCycle picks its buffer by the same test for mode 1; the two must agree, or charts
// would be redrawn for records of the other file.
QString Charts::tickFileRead() const
{
    return state.modes.dataMode() == 1 ? files.preOpeningTickFile() : files.tickFile();
}

// Takes widths and background from the current flags, so calling it again keeps the user's bold
// and light choices.
void Charts::SetChartColours()
{
    for (int i = 0; i < windowCount; ++i) {
        platform::Canvas& w = window(i);
        w.SetBackColor(platform::colors::navy);
        w.FontSize = windowFontSize;
        w.setCharWidthPerPoint(windowCharWidth);
        w.DrawWidth = windowWidth;
        w.ForeColor = platform::colors::yellow;
    }
    platform::Canvas& m = mainChart();
    m.SetBackColor(mainLight ? lightNavy : platform::colors::navy);
    controls.Picture2.setBackColor(m.BackColor());
    m.FontSize = mainFontSize;
    m.setCharWidthPerPoint(mainCharWidth);
    m.DrawWidth = mainWidth;
    m.ForeColor = platform::colors::yellow;
}

// Sets the option and its caption together, as the button shows "graf" and the digit. Nothing is
// redrawn here.
void Charts::ResetChartState()
{
    state.modes.setSelectedWindow(0);
    chartOption = 0;
    controls.Command11.setCaption(texts::optionCaption + QStringLiteral("0"));
}

// An index outside 0 to 9 is ignored, because window() does no check of its own.
void Charts::LabelChartWindow(int i, const QString& key)
{
    if (i < 0 || i >= windowCount) return;
    platform::Canvas& w = window(i);
    w.Cls();
    w.ForeColor = platform::colors::yellow;
    w.Print(key);
}

// Steps of 0 make MainChartReadout skip both parts before it divides by them. The loaded series
// and the kept readers stay.
void Charts::ClearChartReadout()
{
    mainReadout = Places();
    historyReadable = false;
    mainXStep = 0;
    historyXStep = 0;
}

// The lender is looked up by key because its entry may have been dropped meanwhile; then there is
// nobody to give the series to. Clearing the key prevents a second return.
void Charts::takeBackSeries()
{
    if (seriesLender.isEmpty()) return;
    const auto at = keptSamples.find(seriesLender);
    if (at != keptSamples.end()) at->reader.takeBack(series);
    seriesLender.clear();
}

// The slot number is not checked here: callers must pass 0 to 10.
void Charts::LoadChartSamples(int s)
{
    // The kept reader whose series `series` holds reads on with it.
    takeBackSeries();
    quotes::ChartSlot& slot = chartSlots[static_cast<size_t>(s)];
    const QString file = tickFileRead();
    // Part of the kept key because the reader is built for one mode; otherwise a reader made for
    // one mode could be resumed in another.
    const int mode = state.modes.dataMode();
    // A slot without a security has no records: an empty key would take every line.
    const QString keptKey = slot.securityKey.isEmpty()
                                ? QString()
                                : file + QString::number(mode) + u'|' + slot.securityKey;
    const auto finish = [&](SampleReader& r, quint64 generation, bool kept) {
        // A reader made for this load alone is not read again: its series is taken as well.
        r.lend(slot, series);
        if (kept) seriesLender = keptKey;
        // The places in `series` are good only for this file and generation, so all three are
        // stored from the same reading.
        seriesFile = file;
        seriesGeneration = generation;
        // Only the chart transfer takes the records one by one.
        if (!transferOn()) return;
        const QStringList texts = recordTexts(file, generation, r.records());
        for (qsizetype k = 0; k < texts.size(); ++k)
            Q_EMIT recordRead(s, static_cast<int>(k + 1), texts[k], r.lastSampleTimeAfter(k));
    };
    const bool read = !keptKey.isEmpty() &&
                      readSelection(keptSamples, keptKey, tickLines, file,
                                    platform::LineQuery{slot.securityKey, {}},
                                    [mode] { return SampleReader(mode); }, finish);
    if (!read) {
        // A failed read, or a slot without a security, goes through the same steps with a reader
        // that has read nothing, so `series` does not keep the samples of the slot before.
        SampleReader none(mode);
        finish(none, 0, false);
    }
    // With no records `mainReadout` is left as it was; DrawMainChart empties it when nothing gets
    // plotted.
    if (series.tableRecords.empty()) return;
    if (s == quotes::mainChartSlot)
        mainReadout = Places{seriesFile, seriesGeneration, series.tableRecords};
    Q_EMIT samplesLoaded(s);
}

void Charts::DrawWindowChart(int s)
{
    if (s < 0 || s >= windowCount) return;
    platform::Canvas& w = window(s);
    w.DrawWidth = windowWidth;
    // The picture is shown only once something was drawn, so a slot without a scale does not bring
    // up a hidden window.
    if (charts::DrawWindowChart(w, chartSlots[static_cast<size_t>(s)], series, chartOption,
                                state.modes.dataMode()))
        controls.Picture1[static_cast<size_t>(s)]->show();
}

void Charts::DrawMainChart()
{
    platform::Canvas& m = mainChart();
    m.DrawWidth = mainWidth;
    const double step = charts::DrawMainChart(m, chartSlots[quotes::mainChartSlot], series,
                                              chartOption, state.modes.dataMode(), tickFileRead());
    if (step > 0) {
        mainXStep = step;
    } else {
        // Nothing plotted: the readout must not show the records of the security before.
        mainReadout = Places();
        mainXStep = 0;
    }
    // Comes after the intraday part because LoadHistorySeries writes the history's scale into the
    // same main slot.
    if (historyShown()) DrawHistoryChart();
}

void Charts::LoadHistorySeries()
{
    quotes::ChartSlot& slot = chartSlots[quotes::mainChartSlot];
    const QString& key = slot.securityKey;
    const auto make = [&] { return HistoryReader(key, historyStartDate); };
    bool read = false;
    if (key.isEmpty()) {
        // Without a security nothing is selected: an empty key would take every line.
        read = folder.exists(state.modes.historyFile());
        // The reader has read no lines, so the history is empty. State 0 keeps the next real
        // reading from being taken for this one.
        if (read) {
            history = make().finish();
            historyState = 0;
        }
    } else {
        // A chosen start is a one-off: read from the top, keep nothing.
        const QString keptKey =
            historyStartDate.isEmpty() ? state.modes.historyFile() + u'|' + key : QString();
        read = readSelection(keptHistory, keptKey, historyLines, state.modes.historyFile(),
                             platform::LineQuery{key, quotes::historyRecord::dateMark}, make,
                             [&](const HistoryReader& r, quint64, bool) {
                                 // A cycle mostly brings the history nothing new: what was
                                 // made of the same reading is kept.
                                 if (historyState != 0 && r.state() == historyState) return;
                                 // `finish` runs on a const reader, so a kept one is left as it
                                 // was and can take later lines.
                                 history = r.finish();
                                 historyState = r.state();
                             });
    }
    if (!read) {
        messenger.showMessage(texts::historyFileMissing + state.modes.historyFile());
        // The old history goes, but the heading is set so that the listing still has one. The
        // slot's scale stays and historyListed is not sent.
        history = HistorySeries();
        historyState = 0;
        history.heading = historyListingHeading(key);
        historyReadable = false;
        historyStartDate.clear();
        return;
    }
    historyReadable = history.recordsTaken > 0;
    slot.scaleLow = history.scaleLow;
    slot.scaleHigh = history.scaleHigh;
    Q_EMIT historyListed();
    if (history.recordsTaken == 0) state.modes.setReadout(QString());
    // The chosen start holds for one load. It is cleared after `make` has used it, here and on the
    // failure path, so the next redraw shows the usual history.
    historyStartDate.clear();
}

void Charts::DrawHistoryChart()
{
    messenger.showMessageStay(texts::waitDrawing);
    // Lets the waiting message appear before the load blocks. Handlers run here may change shared
    // state, so loading starts afterwards.
    platform::yieldEvents();
    LoadHistorySeries();
    platform::Canvas& m = mainChart();
    m.DrawWidth = mainWidth;
    historyXStep = charts::DrawHistoryChart(m, chartSlots[quotes::mainChartSlot].securityKey,
                                            history, chartOption, state.modes.historyFile());
    messenger.hideMessage();
}

void Charts::RedrawSlot(int s)
{
    // Guards the unchecked indexing in LoadChartSamples; 10, the main chart, is still valid.
    if (s < 0 || s > quotes::mainChartSlot) return;
    LoadChartSamples(s);
    if (s == quotes::mainChartSlot)
        DrawMainChart();
    else
        DrawWindowChart(s);
}

// Does nothing without data or while a running link is busy capturing. Slots without a key are
// skipped and keep their picture.
void Charts::RefreshCharts()
{
    if (state.dataFileLength <= 0 || !mayReload()) return;
    for (int s = 0; s <= quotes::mainChartSlot; ++s) {
        if (chartSlots[static_cast<size_t>(s)].securityKey.isEmpty()) continue;
        RedrawSlot(s);
        platform::yieldEvents();
    }
}

void Charts::RedrawAfterCycle()
{
    const quotes::RecordBuffer& buffer =
        state.modes.dataMode() == 1 ? state.preOpeningBuffer : state.tickBuffer;
    if (buffer.isEmpty() || state.dataFileLength <= 0) return;
    for (int s = 0; s <= quotes::mainChartSlot; ++s) {
        // Tested again for each slot, since handlers run by yieldEvents may have stopped the link;
        // the remaining charts are then left alone.
        if (!state.linkActive) return;
        const QString& key = chartSlots[static_cast<size_t>(s)].securityKey;
        // The key may match anywhere in the buffer, in either case. A chance match costs a redraw
        // but does not alter what is drawn.
        if (key.isEmpty() || !buffer.containsIgnoringCase(key)) continue;
        RedrawSlot(s);
        platform::yieldEvents();
    }
}

void Charts::NextChartOption()
{
    // Runs 0, 1, 2, 3 and back to 0, as (3 + 1) % 4 = 0. If RefreshCharts declines because capture
    // is busy, the caption has already changed and the next redraw follows it.
    chartOption = (chartOption + 1) % 4;
    controls.Command11.setCaption(texts::optionCaption + QString::number(chartOption));
    RefreshCharts();
}

void Charts::ToggleWindowBold()
{
    windowWidth = windowWidth == 1 ? 2 : 1;
    // Keeps the canvases in step with `windowWidth`, which DrawWindowChart applies again before
    // each drawing.
    for (int i = 0; i < windowCount; ++i)
        window(i).DrawWidth = windowWidth;
    controls.Command5.setBold(windowWidth == 2);
    RefreshCharts();
}

// Redraws slot 10 alone, as the windows have their own width.
void Charts::ToggleMainBold()
{
    mainWidth = mainWidth == 1 ? 2 : 1;
    mainChart().DrawWidth = mainWidth;
    controls.Label8.setBold(mainWidth == 2);
    RedrawSlot(quotes::mainChartSlot);
}

void Charts::ToggleMainBack()
{
    mainLight = !mainLight;
    mainChart().SetBackColor(mainLight ? lightNavy : platform::colors::navy);
    // Picture2 takes the colour the canvas reports, so the two match.
    controls.Picture2.setBackColor(mainChart().BackColor());
    RedrawSlot(quotes::mainChartSlot);
}

void Charts::ToggleHistory()
{
    if (!historyShown()) {
        // Checked before anything changes, so a refusal leaves mode, label and height as they
        // were.
        if (!folder.exists(state.modes.historyFile())) {
            messenger.showMessage(texts::noHistoryData);
            return;
        }
        // Must be set before the redraw, because DrawMainChart asks historyShown() whether to add
        // the lower part.
        state.modes.setHistoryShown(true);
        controls.Label7.show();
        controls.Picture2.setHeight(mainHeightWithHistory);
        platform::yieldEvents();
    } else {
        state.modes.setHistoryShown(false);
        controls.Picture2.setHeight(mainHeight);
        controls.Label7.hide();
    }
    RedrawSlot(quotes::mainChartSlot);
}

void Charts::ChartWindowClick(int i)
{
    if (i < 0 || i >= windowCount) return;
    state.modes.setReadout(QString());
    if (mayReload()) {
        const quotes::ChartSlot& from = chartSlots[static_cast<size_t>(i)];
        quotes::ChartSlot& main = chartSlots[quotes::mainChartSlot];
        // Key, title and reference price are copied; the samples are then loaded anew for slot 10,
        // not taken from the window.
        main.securityKey = from.securityKey;
        main.titleText = from.titleText;
        main.referencePrice = from.referencePrice;
        RedrawSlot(quotes::mainChartSlot);
    }
    // The selection is frozen only while link and transfer are both on. It is set before the
    // signals, so their receivers find the new window.
    if (!state.linkActive || !transferOn()) state.modes.setSelectedWindow(i);
    if (!state.linkActive) Q_EMIT windowPickedLinkStopped();
    // Sent after the main chart is drawn, since a receiver that loads samples replaces `series`.
    if (!transferOn() && mayReload()) Q_EMIT samplesWanted(state.modes.selectedWindow());
}

void Charts::MainChartDoubleClick()
{
    if (!mayReload()) return;
    const QString line = state.modes.readout();
    const qsizetype slash = line.indexOf(u'/');
    // Takes ten characters from two before the first slash: in "x 14/02/2001 y" the slash is at 4,
    // so mid(2, 10) gives "14/02/2001". The max covers a slash at 0 or 1. A readout without a
    // slash clears the start.
    if (!line.isEmpty() && slash >= 0)
        historyStartDate = line.mid(std::max<qsizetype>(0, slash - 2), 10);
    else
        historyStartDate.clear();
    RedrawSlot(quotes::mainChartSlot);
}

void Charts::MainChartReadout(int x, int y)
{
    QString line;
    if (y < intradayBottom && mainXStep > 0) {
        // With a step of 50, x = 1000 gives (1000 - 700) / 50 = 6, shown as number 7. Beyond the
        // last record the number appears without a text.
        const auto k = static_cast<qsizetype>((x - plotLeft) / mainXStep);
        QString record;
        if (k >= 0 && k < static_cast<qsizetype>(mainReadout.refs.size()))
            record = recordTexts(mainReadout.file, mainReadout.generation,
                                 {mainReadout.refs[static_cast<size_t>(k)]})
                         .value(0);
        line = readoutPrefix(k) + record;
    }
    if (y > historyTop && historyReadable && history.recordsTaken > 0 && historyXStep > 0) {
        const auto k = static_cast<qsizetype>((x - plotLeft) / historyXStep);
        // readoutLine counts from 1, hence k + 1. Its text comes from the history in memory, while
        // the intraday record is fetched from the file.
        line = readoutPrefix(k) + chartSlots[quotes::mainChartSlot].securityKey +
               (k >= 0 ? history.readoutLine(k + 1) : QString());
    }
    // Blanks the margins and the band between the two plots, whatever was found above.
    if (y > readoutBottom || y < readoutTop || (y > intradayBottom && y < historyTop) ||
        x > readoutRight || x < readoutLeft)
        line.clear();
    // Set even when empty, so leaving a plot clears the old text. MainChartDoubleClick later looks
    // for its date in this readout.
    state.modes.setReadout(line);
}

} // namespace charts
