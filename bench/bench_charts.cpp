// The charts at the end of the largest day: a tick file of 340 securities over about 1,360
// capture cycles (26 MB) and a history file of 21 MB. Each pair of benchmarks runs the same
// work once with the literal rescan of the files and once with the indexed reading:
//   ChartCycle_*:       one capture cycle appends its records, then the eleven charts reload
//                       and redraw (the argument is the number of cycles already in the file);
//   ChartLoad_*:        the same cycle with the eleven reloads alone: the drawings cost what
//                       their samples cost, a line segment each, while the loading should not
//                       grow with the file;
//   MainChartClick_*:   a click on a chart window, which reloads and redraws the main chart
//                       with the historical chart on;
//   NewSecurityClick_*: the same click, each time on a security the charts never showed,
//                       with the resident memory of the process after it (rss_mb).
// Every benchmark has folders of its own, so the appends of one do not lengthen the day of
// the next.

#include "SilentMessenger.h"

#include <charts/Charts.h>
#include <platform/ControlSet.h>
#include <platform/IndexedLineSource.h>
#include <platform/LiteralLineSource.h>
#include <platform/WorkFolder.h>
#include <quotes/CaptureState.h>
#include <quotes/QuoteText.h>

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <memory>

namespace {

constexpr int securities = 340;
constexpr int dayCycles = 1360;
constexpr int historyDays = 2470;

QString securityName(int n)
{
    return QStringLiteral("TITOLO %1").arg(n, 3, 10, QLatin1Char('0'));
}

QString price(int n, int step)
{
    const int p = 1000 + (n * 37 + step * 13) % 900;
    return QStringLiteral("%1,%2").arg(p / 1000).arg(p % 1000, 3, 10, QLatin1Char('0'));
}

// The quote line a page walk cuts, field by field, and the tick record made from it.
QString tickRecord(int n, int cycle)
{
    using quotes::rightAligned;
    const QString time = QStringLiteral("%1:%2")
                             .arg(9 + cycle / 170, 2, 10, QLatin1Char('0'))
                             .arg((cycle / 3) % 60, 2, 10, QLatin1Char('0'));
    const QString line =
        QStringLiteral(" ") + quotes::padRight(securityName(n), 16) + QStringLiteral("  ") +
        rightAligned(QStringLiteral("+1,25"), 8) + rightAligned(price(n, cycle), 7) +
        QStringLiteral("  ") + time + rightAligned(QStringLiteral("1,150"), 7) +
        QStringLiteral(" ") + rightAligned(QStringLiteral("1,000"), 7) +
        rightAligned(QStringLiteral("1,900"), 7) + rightAligned(QStringLiteral("1,210"), 7) +
        rightAligned(QStringLiteral("1,190"), 7);
    return quotes::MakeTickRecord(line);
}

QString cycleRecords(int cycle)
{
    QString text;
    for (int n = 0; n < securities; ++n)
        text += tickRecord(n, cycle) + quotes::lineBreak;
    return text;
}

QString historyText()
{
    QString text;
    QDate day(2000, 1, 3);
    for (int d = 0; d < historyDays; ++d) {
        text +=
            QStringLiteral(">") + day.toString(QStringLiteral("dd/MM/yyyy")) + quotes::lineBreak;
        for (int n = 0; n < securities; ++n)
            text += quotes::padRight(securityName(n), 16) + quotes::rightAligned(price(n, d), 7) +
                    quotes::lineBreak;
        day = day.addDays(day.dayOfWeek() == 5 ? 3 : 1);
    }
    return text;
}

// A working folder holding a day of `cycles` cycles and the whole history, made once.
struct DayFolder {
    explicit DayFolder(int cycles) : folder(dir.path())
    {
        QString day;
        for (int c = 0; c < cycles; ++c)
            day += cycleRecords(c);
        folder.rewrite(QStringLiteral("Divezu.txt"), day);
        folder.rewrite(QStringLiteral("divezu.dax"), historyText());
        next = cycles;
    }
    QTemporaryDir dir;
    platform::WorkFolder folder;
    int next = 0;
};

DayFolder& dayFolder(const std::string& user, int cycles)
{
    static std::map<std::pair<std::string, int>, std::unique_ptr<DayFolder>> folders;
    auto& f = folders[std::make_pair(user, cycles)];
    if (!f) f = std::make_unique<DayFolder>(cycles);
    return *f;
}

// The charts of a running program: ten windows and the main chart on eleven securities.
struct ChartSet {
    ChartSet(DayFolder& day, bool indexed) : folder(day.folder)
    {
        if (indexed) {
            ticks = std::make_unique<platform::IndexedLineSource>(folder);
            history = std::make_unique<platform::IndexedLineSource>(folder);
        } else {
            ticks = std::make_unique<platform::LiteralLineSource>(folder);
            history = std::make_unique<platform::LiteralLineSource>(folder);
        }
        charts = std::make_unique<charts::Charts>(controls, state, files, slots, folder, messenger,
                                                  *ticks, *history);
        charts->SetChartColours();
        for (int i = 0; i <= quotes::mainChartSlot; ++i) {
            slots[static_cast<size_t>(i)].securityKey = quotes::padRight(securityName(i * 31), 16);
            slots[static_cast<size_t>(i)].referencePrice = QStringLiteral("1.500");
        }
        state.dataFileLength = folder.length(files.tickFile());
        // A program that has run all day has read the files before.
        drawAll();
    }
    void drawAll()
    {
        for (int s = 0; s <= quotes::mainChartSlot; ++s)
            charts->RedrawSlot(s);
    }

    platform::WorkFolder& folder;
    platform::ControlSet controls;
    quotes::CaptureState state;
    quotes::QuoteFiles files;
    quotes::ChartSlotTable slots;
    SilentMessenger messenger;
    std::unique_ptr<platform::LineSource> ticks;
    std::unique_ptr<platform::LineSource> history;
    std::unique_ptr<charts::Charts> charts;
};

void chartCycle(benchmark::State& state, bool indexed, bool draw)
{
    DayFolder& day = dayFolder(std::string(draw ? "cycle" : "load") + (indexed ? "I" : "L"),
                               static_cast<int>(state.range(0)));
    ChartSet set(day, indexed);
    // And has gone through cycles since: the one-off growth of what it keeps of the file,
    // which a day's appends share, is not the cost of a cycle.
    day.folder.append(set.files.tickFile(), cycleRecords(day.next++));
    set.drawAll();
    for (auto _ : state) {
        state.PauseTiming();
        day.folder.append(set.files.tickFile(), cycleRecords(day.next++));
        state.ResumeTiming();
        if (draw) {
            set.drawAll();
        } else {
            for (int s = 0; s <= quotes::mainChartSlot; ++s)
                set.charts->LoadChartSamples(s);
        }
    }
    state.counters["samples"] = set.charts->series.sampleCount;
}

void mainChartClick(benchmark::State& state, bool indexed)
{
    DayFolder& day = dayFolder(indexed ? "clickI" : "clickL", dayCycles);
    ChartSet set(day, indexed);
    set.state.modes.setHistoryShown(true);
    set.charts->ChartWindowClick(3);
    for (auto _ : state)
        set.charts->ChartWindowClick(3);
    state.counters["history"] = set.charts->history.pointCount();
}

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ')[0].toDouble() / 1024;
    return 0;
}

void newSecurityClick(benchmark::State& state, bool indexed)
{
    DayFolder& day = dayFolder(indexed ? "newI" : "newL", dayCycles);
    ChartSet set(day, indexed);
    set.controls.Label11.setCaption(QStringLiteral("Sto=1"));
    set.charts->ChartWindowClick(3);
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Securities the eleven charts do not show.
        do
            next = (next + 1) % securities;
        while (next % 31 == 0);
        set.slots[3].securityKey = quotes::padRight(securityName(next), 16);
        state.ResumeTiming();
        set.charts->ChartWindowClick(3);
    }
    state.counters["history"] = set.charts->history.pointCount();
    state.counters["rss_mb"] = residentMegabytes();
    if (indexed) {
        const auto* ticks = static_cast<platform::IndexedLineSource*>(set.ticks.get());
        const auto* history = static_cast<platform::IndexedLineSource*>(set.history.get());
        state.counters["index_mb"] = (ticks->memoryUse(set.files.tickFile()) +
                                      history->memoryUse(set.state.modes.historyFile())) /
                                     1048576.0;
    }
}

void ChartCycle_Literal(benchmark::State& s)
{
    chartCycle(s, false, true);
}
void ChartCycle_Indexed(benchmark::State& s)
{
    chartCycle(s, true, true);
}
void ChartLoad_Literal(benchmark::State& s)
{
    chartCycle(s, false, false);
}
void ChartLoad_Indexed(benchmark::State& s)
{
    chartCycle(s, true, false);
}
void MainChartClick_Literal(benchmark::State& s)
{
    mainChartClick(s, false);
}
void MainChartClick_Indexed(benchmark::State& s)
{
    mainChartClick(s, true);
}
void NewSecurityClick_Literal(benchmark::State& s)
{
    newSecurityClick(s, false);
}
void NewSecurityClick_Indexed(benchmark::State& s)
{
    newSecurityClick(s, true);
}

// Appends grow the day as the runs go on; fixed iteration counts keep it near its size.
BENCHMARK(ChartCycle_Literal)
    ->Arg(10)
    ->Arg(dayCycles)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ChartCycle_Indexed)
    ->Arg(10)
    ->Arg(dayCycles)
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ChartLoad_Literal)
    ->Arg(10)
    ->Arg(dayCycles)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ChartLoad_Indexed)
    ->Arg(10)
    ->Arg(dayCycles)
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(MainChartClick_Literal)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(MainChartClick_Indexed)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(NewSecurityClick_Literal)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(NewSecurityClick_Indexed)->Iterations(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
