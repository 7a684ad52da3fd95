// What the user gets at the end of the largest day: the whole program in its window, shown on
// an offscreen screen, on a day file of 340 securities x 1,360 capture cycles (26 MB) and a
// history of 2,470 days x 340 securities (21 MB), with ten chart windows and the main chart
// with its history shown, and every security changing every cycle. Wall times of:
//   StartUp              the program starting on those files, to its painted window (counters:
//                        resident memory after it and at its peak);
//   WindowCycle/N        one capture cycle after N cycles of the day: the page walk, the
//                        append, the eleven chart reloads and their paints (counter rss_mb on
//                        the long day: resident memory after the cycle; kept_images_mb: the
//                        images the charts keep between paints);
//   FirstMainChartClick  a grid click on a security no chart showed before, drawn on the main
//                        chart with its history, painted;
//   HistoryOn/1          "Sto=1" on the main chart's security, painted; HistoryOn/0 the same
//                        while the main chart has no security.
// heap_mb is the heap the objects hold (without what was freed and kept by the allocator),
// index_mb what the line index of the two files takes of it. The resident memory is the
// program's own: the stand-in decoder holds only the pages on air, as a decoder process would
// hold its own data. KEVRO_BENCH_SMAPS=DIR saves the mappings at those points.
// The files are made by the program's own record builders from entries laid out by the
// decoder's page composer; the decoder serves the same composition live, cycle by cycle.
// Usage: bench_window [benchmark options]   (QT_QPA_PLATFORM=offscreen when unset)

#include <ExchangePages.h>
#include <Simulator.h>
#include <app/Kevro.h>
#include <app/MainWindow.h>
#include <composer/SecurityEntry.h>
#include <composer/Subpage.h>
#include <platform/Clock.h>
#include <platform/Dde.h>
#include <platform/Dialogs.h>
#include <platform/widgets/CanvasWidget.h>
#include <quotes/PageParser.h>
#include <quotes/QuoteText.h>
#include <storage/HistoryText.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr int securities = 340;
constexpr int dayCycles = 1360;
constexpr int historyDays = 2470;
constexpr int cycleSeconds = 22;
constexpr int windows = 10;
const QDate marketDay(2024, 3, 13); // a Wednesday
const QTime firstCycleTime(9, 10, 30);

// Milliseconds of processor time this thread has used: what a busy machine does not stretch.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double residentMb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// The heap the program's objects hold, without what it freed and the allocator kept.
double heapInUseMb()
{
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// The highest resident memory since the last resetPeak.
double peakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// KEVRO_BENCH_SMAPS=DIR: the process's mappings at a point of a benchmark, in DIR/NAME.smaps,
// to see what the resident memory is made of.
void saveMappings(const QString& name)
{
    const QString dir = qEnvironmentVariable("KEVRO_BENCH_SMAPS");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    QFile in(QStringLiteral("/proc/self/smaps"));
    QFile out(QDir(dir).filePath(name + QStringLiteral(".smaps")));
    if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)) out.write(in.readAll());
}

void resetPeak()
{
    malloc_trim(0);
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

// As the pages print a price: three decimals below 100, two above, six characters at most.
int decimalsFor(double p)
{
    return p < 95 ? 3 : 2;
}

QString priceText(double p, int decimals)
{
    return QString::number(p, 'f', decimals).replace(u'.', u',');
}

QString changeText(double p, double reference)
{
    const double pct = (p / reference - 1) * 100;
    return (pct >= 0 ? QStringLiteral("+") : QString()) +
           QString::number(pct, 'f', 2).replace(u'.', u',');
}

// The securities of the exchange pages and the day they trade: every one of them moves at
// every cycle.
class Market {
public:
    Market()
    {
        for (int n = 0; n < securities; ++n) {
            Security s;
            teletext::splitName(QStringLiteral("TITOLO N%1").arg(n, 3, 10, QLatin1Char('0')),
                                s.part1, s.part2);
            const double f = std::fmod(n * 0.6180339887, 1.0);
            s.base = 0.6 * std::pow(400.0, f);
            s.period = 300 + (n % 7) * 120;
            s.decimals = decimalsFor(s.base);
            all.push_back(s);
        }
    }

    static QString name(int n)
    {
        return QStringLiteral("TITOLO N%1").arg(n, 3, 10, QLatin1Char('0'));
    }
    int cycle() const { return next; }
    QTime cycleTime(int c) const { return firstCycleTime.addSecs(c * cycleSeconds); }

    // The quotes of the next cycle.
    void step()
    {
        for (int n = 0; n < securities; ++n) {
            Security& s = all[static_cast<size_t>(n)];
            // A slow swing, and the last digit alternating so that no price repeats.
            const double swing = 1 + 0.04 * std::sin(2 * std::numbers::pi * next / s.period + n);
            const double unit = std::pow(10.0, -s.decimals);
            const double p =
                (std::lround(s.base * swing / unit / 10) * 10 + (next % 2 ? 1 : 2)) * unit;
            if (next == 0) s.open = s.low = s.high = p;
            s.low = std::min(s.low, p);
            s.high = std::max(s.high, p);
            s.last = p;
        }
        ++next;
    }

    teletext::SecurityQuote quote(int n) const
    {
        const Security& s = all[static_cast<size_t>(n)];
        teletext::SecurityQuote q;
        q.namePart1 = s.part1;
        q.namePart2 = s.part2;
        q.change = changeText(s.last, s.base);
        q.last = priceText(s.last, s.decimals);
        q.time = cycleTime(next - 1).toString(QStringLiteral("hh:mm"));
        q.open = priceText(s.open, s.decimals);
        q.low = priceText(s.low, s.decimals);
        q.high = priceText(s.high, s.decimals);
        q.official = priceText(s.last, s.decimals);
        q.reference = priceText(s.base, s.decimals);
        return q;
    }

    // The quote line the page walk cuts from a security's entry.
    QString line(int n) const
    {
        teletext::Subpage entry;
        teletext::putDayEntry(entry, 1, quote(n));
        return quotes::BuildCandidate(
            QStringView(entry.text()).left(2 * teletext::Subpage::columns + 4));
    }

    // The tick records of the cycle just stepped, as the page walk records them.
    QString records() const
    {
        QString text;
        for (int n = 0; n < securities; ++n)
            text += quotes::MakeTickRecord(line(n)) + quotes::lineBreak;
        return text;
    }

    // The grid as the program saved it at the end of the cycle just stepped.
    QString gridList() const
    {
        QString text;
        for (int n = 0; n < securities; ++n)
            text += line(n) + quotes::lineBreak;
        return text;
    }

    // The history of the market days before today, oldest first, as the daily save writes it.
    void writeHistory(QFile& out) const
    {
        std::vector<QDate> days;
        for (QDate d = marketDay.addDays(-1); static_cast<int>(days.size()) < historyDays;
             d = d.addDays(-1))
            if (d.dayOfWeek() <= 5) days.push_back(d);
        for (int k = static_cast<int>(days.size()) - 1; k >= 0; --k) {
            QStringList lines;
            for (int n = 0; n < securities; ++n) {
                const Security& s = all[static_cast<size_t>(n)];
                teletext::SecurityQuote q;
                q.namePart1 = s.part1;
                q.namePart2 = s.part2;
                q.closingReference = priceText(
                    s.base * (1 + 0.3 * std::sin(k / (40.0 + n % 11 * 20) + n)), s.decimals);
                q.previousReference = q.closingReference;
                teletext::Subpage entry;
                teletext::putClosingEntry(entry, 1, q);
                lines << quotes::BuildCandidate(
                    QStringView(entry.text()).left(2 * teletext::Subpage::columns + 4));
            }
            out.write(storage::HistoryBlock(days[static_cast<size_t>(k)],
                                            storage::HistoryRecords(lines, 2))
                          .toLatin1());
        }
    }

    // The pages of the current cycle, by page number.
    QMap<int, QList<teletext::Subpage>> pages(const QTime& pageTime) const
    {
        QMap<int, QList<teletext::Subpage>> out;
        int n = 0;
        for (int page : teletext::ExchangePages::securityPages()) {
            const int room = teletext::ExchangePages::isSinglePage(page) ? 7
                             : page == 310                               ? securities
                                                                         : 42;
            QList<teletext::SecurityQuote> quotes;
            for (int k = 0; k < room && n < securities; ++k, ++n)
                quotes << quote(n);
            teletext::PageHeader h;
            h.page = page;
            h.date = marketDay;
            h.previousDay = marketDay.addDays(-1);
            h.versionTime = pageTime;
            out.insert(page, teletext::ExchangePages::securityPage(h, quotes));
        }
        return out;
    }

private:
    struct Security {
        QString part1, part2;
        double base = 1, period = 300;
        double open = 0, low = 0, high = 0, last = 0;
        int decimals = 3;
    };
    std::vector<Security> all;
    int next = 0;
};

// The index, foreign and futures pages as the simulator shows them in the morning. Made once:
// the simulator holds the whole day's schedule of every page, which a decoder process would
// hold, not the program.
const QMap<int, QString>& specialPages()
{
    static const QMap<int, QString> pages = [] {
        QMap<int, QString> out;
        platform::ManualClock clock(QDateTime(marketDay, QTime(10, 0)));
        const teletext::Simulator simulator(clock, 1);
        for (int page : {314, 315, 316})
            out.insert(page, simulator.pageTextAt(page, QDateTime(marketDay, QTime(10, 0))));
        return out;
    }();
    return pages;
}

// The decoder: the security pages of the market's current cycle and the special pages. It
// keeps only the pages on air, as a decoder serves them.
class Decoder : public platform::DdeServer {
public:
    QString serviceName() const override { return QStringLiteral("vtplus"); }
    bool hasTopic(const QString& topic) const override
    {
        return topic.compare(QStringLiteral("system"), Qt::CaseInsensitive) == 0 ||
               pageOf(topic) > 0;
    }
    std::optional<QByteArray> request(const QString& topic, const QString& item) override
    {
        const int page = pageOf(topic);
        if (page <= 0) return std::nullopt;
        int count = -1;
        if (item.startsWith(QStringLiteral("1,"))) count = item.mid(2).toInt();
        if (special.contains(page)) {
            const QString text = special.value(page);
            return (count < 0 ? text : text.left(count * teletext::Subpage::textLength)).toLatin1();
        }
        return teletext::pageText(current.value(page), 1, count).toLatin1();
    }
    void publish(const Market& market, const QTime& pageTime)
    {
        current = market.pages(pageTime);
        for (auto it = current.cbegin(); it != current.cend(); ++it)
            Q_EMIT topicChanged(channel + QString::number(it.key()));
    }

private:
    int pageOf(const QString& topic) const
    {
        if (!topic.startsWith(channel, Qt::CaseInsensitive)) return 0;
        bool ok = false;
        const int page = topic.mid(channel.size()).toInt(&ok);
        return ok && (current.contains(page) || special.contains(page)) ? page : 0;
    }

    QString channel = QStringLiteral("C52_");
    QMap<int, QList<teletext::Subpage>> current;
    const QMap<int, QString>& special = specialPages();
};

QString windowKey(int i)
{
    return Market::name(i * 31);
}

// A data folder at the end of `cycles` cycles: the day file, the history, the settings with
// the ten windows apart from each other and from the main chart. Made once per length.
struct DayFiles {
    explicit DayFiles(int cycles)
    {
        QFile day(dir.filePath(QStringLiteral("Divezu.txt")));
        day.open(QIODevice::WriteOnly);
        for (int c = 0; c < cycles; ++c) {
            market.step();
            day.write(market.records().toLatin1());
        }
        day.close();
        QFile history(dir.filePath(QStringLiteral("divezu.dax")));
        history.open(QIODevice::WriteOnly);
        market.writeHistory(history);
        history.close();
        QString settings = QStringLiteral("#C52_\r\n");
        for (int i = 0; i < windows; ++i)
            settings += QStringLiteral(">%1,%2,%3\r\n")
                            .arg(windowKey(i))
                            .arg(600 + (i / 2) * 1900)
                            .arg(10000 + (i % 2) * 3000);
        settings += QStringLiteral("<8000,1080\r\n<10500,0,0,16500\r\n");
        QFile cfg(dir.filePath(QStringLiteral("Divezu.cfg")));
        cfg.open(QIODevice::WriteOnly);
        cfg.write(settings.toLatin1());
        QFile grid(dir.filePath(QStringLiteral("Divezu.lst")));
        grid.open(QIODevice::WriteOnly);
        grid.write(market.gridList().toLatin1());
    }
    QString path() const { return dir.path(); }
    QTemporaryDir dir;
    Market market;
};

DayFiles& dayFiles(int cycles)
{
    static std::map<int, std::unique_ptr<DayFiles>> made;
    auto& f = made[cycles];
    if (!f) f = std::make_unique<DayFiles>(cycles);
    return *f;
}

// Lets the window finish what it has to do: hot links, timer ticks, repaints.
void settle()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// Counts the paints of the charts and the time they take.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::Paint || inside) return false;
        ++paints;
        QElapsedTimer t;
        t.start();
        const double cpu = threadCpuMs();
        inside = true;
        watched->event(e);
        inside = false;
        const double ms = t.nsecsElapsed() / 1e6;
        paintMs += ms;
        paintCpuMs += threadCpuMs() - cpu;
        if (watched->objectName() == QStringLiteral("Picture2")) {
            mainMs += ms;
            ++mainPaints;
        }
        return true;
    }
    int paints = 0;
    double paintMs = 0;
    double paintCpuMs = 0;
    double mainMs = 0; // of which the main chart's
    int mainPaints = 0;
    bool inside = false;
};

// The program as a user runs it on a copy of a day's files, its link started, the main chart
// shown with its history.
struct RunningProgram {
    explicit RunningProgram(DayFiles& files, bool start = true)
        : market(files.market), clock(QDateTime(marketDay, market.cycleTime(market.cycle()))),
          decoder()
    {
        for (const QString& name : QDir(files.path()).entryList(QDir::Files))
            QFile::copy(QDir(files.path()).filePath(name), dir.filePath(name));
        dialogs.setDefaultAnswer(platform::Dialogs::Yes);
        dde.registerServer(&decoder);
        market.step();
        decoder.publish(market, clock.time());
        if (start) begin();
    }

    void begin()
    {
        kevro = std::make_unique<app::Kevro>(clock, dialogs, &dde, dir.path());
        window = std::make_unique<app::MainWindow>(kevro->controls, kevro->store,
                                                   kevro->portfolioView.Grid2);
        // The window's paint gap on the program's clock: a cycle slowed down by a profiler
        // paints as often as one at full speed, once.
        window->setClock(clock);
        kevro->bindActions(actions);
        actions.firstActivation = {};
        window->setActions(actions);
        kevro->program.LoadWindow();
        kevro->program.InitialiseProgram();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) qFatal("the window was not shown");
        for (QWidget* w : window->findChildren<platform::CanvasWidget*>())
            w->installEventFilter(&counter);
        settle();
    }

    void click(const QString& control)
    {
        if (const auto h = actions.click.value(control)) h();
    }

    // Start, the main chart shown, "Sto=1".
    void startLink()
    {
        click(QStringLiteral("Label3"));
        settle();
        // The benchmark runs the cycles itself, one at each of its steps.
        kevro->link.timer().setInterval(0);
        if (!kevro->controls.Picture2.isVisible()) click(QStringLiteral("Command15"));
        if (!historyOn()) click(QStringLiteral("Label11"));
        settle();
    }

    bool historyOn() const { return kevro->controls.Label11.caption() == QStringLiteral("Sto=1"); }

    // The next cycle's pages on air, and the clock at its tick.
    void nextPages()
    {
        market.step();
        clock.advance(cycleSeconds);
        decoder.publish(market, clock.time());
        settle();
    }

    QTemporaryDir dir;
    Market market;
    platform::ManualClock clock;
    platform::ScriptedDialogs dialogs;
    platform::InProcessDde dde;
    Decoder decoder;
    std::unique_ptr<app::Kevro> kevro;
    std::unique_ptr<app::MainWindow> window;
    app::FormActions actions;
    PaintCounter counter;
};

// The timed steps, each a function of its own, so that a profiler can count what happens in
// them alone (valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*timed*').
[[gnu::noinline]] void timedCycle(RunningProgram& run)
{
    // What the tick does; the cycle's yields paint the charts it redraws.
    run.kevro->cycle.RunCaptureCycle();
    settle();
}

[[gnu::noinline]] void timedGridClick(RunningProgram& run, int row)
{
    run.actions.grid1Click(row);
    settle();
}

// The median and the largest of the timed steps, in milliseconds.
void addSpread(benchmark::State& state, std::vector<double> times)
{
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    const size_t m = times.size() / 2;
    state.counters["median_ms"] = times.size() % 2 ? times[m] : (times[m - 1] + times[m]) / 2;
    state.counters["max_ms"] = times.back();
}

void StartUp(benchmark::State& state)
{
    DayFiles& files = dayFiles(dayCycles);
    double rss = 0, peak = 0, heap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto run = std::make_unique<RunningProgram>(files, false);
            resetPeak();
            state.ResumeTiming();
            run->begin();
            state.PauseTiming();
            rss = residentMb();
            peak = peakMb();
            heap = heapInUseMb();
            saveMappings(QStringLiteral("StartUp"));
        }
        state.ResumeTiming();
    }
    state.counters["rss_mb"] = rss;
    state.counters["peak_mb"] = peak;
    state.counters["heap_mb"] = heap;
}

void WindowCycle(benchmark::State& state)
{
    RunningProgram run(dayFiles(static_cast<int>(state.range(0))));
    run.startLink();
    const qint64 before = run.kevro->state.dataFileLength;
    int cycles = 0;
    run.counter.paints = 0;
    run.counter.paintMs = 0;
    run.counter.paintCpuMs = 0;
    run.counter.mainMs = 0;
    run.counter.mainPaints = 0;
    std::vector<double> times;
    std::vector<double> cpuTimes;
    for (auto _ : state) {
        state.PauseTiming();
        run.nextPages();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        const double cpu = threadCpuMs();
        timedCycle(run);
        times.push_back(t.nsecsElapsed() / 1e6);
        cpuTimes.push_back(threadCpuMs() - cpu);
        ++cycles;
    }
    addSpread(state, times);
    // KEVRO_BENCH_SHOTS=DIR: the window and its charts at the end, as PNG files.
    const QString shots = qEnvironmentVariable("KEVRO_BENCH_SHOTS");
    if (!shots.isEmpty() && state.range(0) == dayCycles) {
        QDir().mkpath(shots);
        // What the screen shows right after the last cycle, as the window painted it.
        run.window->screen()
            ->grabWindow(run.window->winId())
            .save(QDir(shots).filePath(QStringLiteral("screen.png")));
        // The grid's paints are held back while it changes: let the last one through.
        QTest::qWait(200);
        settle();
        run.window->grab().save(QDir(shots).filePath(QStringLiteral("window.png")));
        for (const QString& name : {QStringLiteral("Picture2"), QStringLiteral("Picture1(0)"),
                                    QStringLiteral("Picture1(5)")})
            run.window->widgetFor(name)->grab().save(QDir(shots).filePath(
                QString(name).remove(u'(').remove(u')') + QStringLiteral(".png")));
    }
    std::sort(cpuTimes.begin(), cpuTimes.end());
    if (!cpuTimes.empty()) state.counters["cpu_median_ms"] = cpuTimes[cpuTimes.size() / 2];
    if (run.kevro->state.dataFileLength <= before) state.SkipWithError("no cycle saved anything");
    state.counters["paints"] = run.counter.paints / std::max(1, cycles);
    state.counters["paint_ms"] = run.counter.paintMs / std::max(1, cycles);
    state.counters["paint_cpu_ms"] = run.counter.paintCpuMs / std::max(1, cycles);
    state.counters["main_paint_ms"] = run.counter.mainMs / std::max(1, cycles);
    state.counters["main_paints"] = run.counter.mainPaints / std::max(1, cycles);
    state.counters["samples"] = run.kevro->charts.series.sampleCount;
    state.counters["rss_mb"] = residentMb();
    // The images the charts keep between paints.
    qsizetype kept = 0;
    for (const auto* w : run.window->findChildren<platform::CanvasWidget*>())
        kept += w->keptImageBytes();
    state.counters["kept_images_mb"] = static_cast<double>(kept) / (1024.0 * 1024.0);
    state.counters["heap_mb"] = heapInUseMb();
    state.counters["index_mb"] =
        static_cast<double>(run.kevro->tickLines.memoryUse(run.kevro->files.tickFile()) +
                            run.kevro->historyLines.memoryUse(
                                run.kevro->state.modes.historyFile())) /
        (1024.0 * 1024.0);
    saveMappings(QStringLiteral("WindowCycle-%1").arg(state.range(0)));
}

int gridRowOf(const app::Kevro& kevro, const QString& name)
{
    for (int row = 1; row < kevro.store.gridRowCount(); ++row)
        if (kevro.store.line(row).contains(name)) return row;
    return -1;
}

void FirstMainChartClick(benchmark::State& state)
{
    RunningProgram run(dayFiles(dayCycles));
    run.startLink();
    std::vector<double> times;
    int n = 1;
    for (auto _ : state) {
        state.PauseTiming();
        // A security no chart has shown: not one of the windows'.
        while (n % 31 == 0)
            ++n;
        const QString name = Market::name(n++);
        const int row = gridRowOf(*run.kevro, name);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        timedGridClick(run, row);
        times.push_back(t.nsecsElapsed() / 1e6);
        state.PauseTiming();
        if (!run.kevro->chartSlots[quotes::mainChartSlot].securityKey.contains(name)) {
            state.SkipWithError("the main chart did not take the security");
            break;
        }
        state.ResumeTiming();
    }
    addSpread(state, times);
    state.counters["history"] = run.kevro->charts.history.pointCount();
    state.counters["rss_mb"] = residentMb();
}

void HistoryOn(benchmark::State& state)
{
    RunningProgram run(dayFiles(dayCycles));
    run.startLink();
    const bool withSecurity = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (run.historyOn()) run.click(QStringLiteral("Label11"));
        if (!withSecurity) run.kevro->chartSlots[quotes::mainChartSlot].securityKey.clear();
        settle();
        state.ResumeTiming();
        run.click(QStringLiteral("Label11"));
        settle();
    }
    state.counters["rss_mb"] = residentMb();
}

BENCHMARK(StartUp)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
// Each cycle lengthens the day by one: a fixed count keeps it near its length.
BENCHMARK(WindowCycle)
    ->Arg(10)
    ->Arg(dayCycles)
    ->Iterations(40)
    ->Repetitions(3)
    ->ReportAggregatesOnly(false)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FirstMainChartClick)->Iterations(40)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(HistoryOn)->Arg(1)->Arg(0)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

// KEVRO_BENCH_WRITE_DAY=DIR: the worst-case data folder in DIR/data, and in DIR/record what
// `kevro-teletext --replay` serves after it: every security page anew every cycle from the
// clock time KEVRO_BENCH_RECORD_FROM (hh:mm:ss, 16:00:00 when unset) for an hour.
int writeDay(const QString& target)
{
    DayFiles& files = dayFiles(dayCycles);
    const QString data = QDir(target).filePath(QStringLiteral("data"));
    const QString record = QDir(target).filePath(QStringLiteral("record"));
    QDir().mkpath(data);
    for (const QString& name : QDir(files.path()).entryList(QDir::Files))
        QFile::copy(QDir(files.path()).filePath(name), QDir(data).filePath(name));
    QTime from = QTime::fromString(qEnvironmentVariable("KEVRO_BENCH_RECORD_FROM"),
                                   QStringLiteral("hh:mm:ss"));
    if (!from.isValid()) from = QTime(16, 0);
    const auto put = [&record](int page, const QTime& at, const QString& text) {
        const QString dir = QDir(record).filePath(QString::number(page));
        QDir().mkpath(dir);
        QFile f(QDir(dir).filePath(at.toString(QStringLiteral("hhmmss")) + QStringLiteral(".txt")));
        return f.open(QIODevice::WriteOnly) && f.write(text.toLatin1()) > 0;
    };
    for (auto it = specialPages().cbegin(); it != specialPages().cend(); ++it)
        if (!put(it.key(), QTime(0, 0), *it)) return 1;
    Market market = files.market;
    for (int k = 0; k * cycleSeconds < 3600; ++k) {
        market.step();
        const QTime at = from.addSecs(k * cycleSeconds);
        const auto pages = market.pages(at);
        for (auto it = pages.cbegin(); it != pages.cend(); ++it)
            if (!put(it.key(), at, teletext::pageText(*it))) return 1;
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("KEVRO_BENCH_WRITE_DAY")) {
        QCoreApplication app(argc, argv);
        return writeDay(qEnvironmentVariable("KEVRO_BENCH_WRITE_DAY"));
    }
    // An offscreen screen the size of an ordinary monitor, so the window holds every chart.
    QTemporaryDir screenDir;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const QString config = screenDir.filePath(QStringLiteral("screen.json"));
        QFile f(config);
        f.open(QIODevice::WriteOnly);
        f.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1080,
                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        f.close();
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
