// The history file tools on the largest history the charts are measured with: 2,470 market
// days of 340 securities (21 MB). Every rewrite puts a whole new file in place of the old
// one and syncs it, so these are the costs of that safety:
//   HistorySavePass:   one evening pass of "S" (read, check the date, write the file anew);
//   HistoryUpgrade:    the start-up conversion of an old file of that size;
//   HistoryDeletion:   one record deleted from the history listing.
// And the name lookup every file call makes, in a folder of twenty years of day exports
// (5,000 files): the name as it is on disk, the same name in other letter case, a name that
// is not there at all; and that last one in a folder changed a moment ago, which is listed
// anew at every lookup.

#include "SilentMessenger.h"

#include <FakePageSlots.h>
#include <platform/Clock.h>
#include <platform/ControlSet.h>
#include <platform/WorkFolder.h>
#include <quotes/CaptureState.h>
#include <quotes/QuoteGridModel.h>
#include <quotes/QuoteText.h>
#include <storage/HistorySave.h>
#include <storage/RecordDeletion.h>
#include <storage/SecurityList.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

constexpr int securities = 340;
constexpr int historyDays = 2470;
const QString historyFile = QStringLiteral("divezu.dax");

class YesMessenger : public SilentMessenger {
public:
    int askYesNo(const QString&) override { return platform::Dialogs::Yes; }
};

QString securityName(int n)
{
    return QStringLiteral("TITOLO %1").arg(n, 3, 10, QLatin1Char('0'));
}

QString price(int n, int day)
{
    const int p = 1000 + (n * 37 + day * 13) % 900;
    return QStringLiteral("%1,%2").arg(p / 1000).arg(p % 1000, 3, 10, QLatin1Char('0'));
}

// Market days up to 11/03/2024, with names of `nameWidth` characters (15: an old file).
QByteArray historyText(int nameWidth)
{
    QList<QDate> days;
    for (QDate d(2024, 3, 11); days.size() < historyDays; d = d.addDays(-1))
        if (d.dayOfWeek() <= 5) days.prepend(d);
    QString text;
    for (int day = 0; day < days.size(); ++day) {
        text += QStringLiteral(">") + days[day].toString(QStringLiteral("dd/MM/yyyy")) +
                QStringLiteral("\r\n");
        for (int n = 0; n < securities; ++n)
            text += quotes::padRight(securityName(n), nameWidth) +
                    quotes::rightAligned(price(n, day), 7) + QStringLiteral("\r\n");
    }
    return text.toLatin1();
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) std::abort();
}

// A closing-layout grid line of security n: the closing price at 49..55.
QString gridLine(int n)
{
    QString l = quotes::padRight(QStringLiteral(" ") + securityName(n), 77);
    l.replace(19, 7, quotes::rightAligned(price(n, 1), 7));
    l.replace(48, 7, quotes::rightAligned(price(n, 2), 7));
    return l;
}

struct Tools {
    Tools()
    {
        store.setGridRowCount(securities + 5);
        QString heading = quotes::padRight(QStringLiteral(" Nome"), 77);
        heading.replace(20, 5, QStringLiteral("12-03"));
        heading.replace(49, 5, QStringLiteral("13-03"));
        store.setCell(0, 1, heading);
        for (int n = 0; n < securities; ++n)
            store.setLine(n + 1, gridLine(n));
        state.modes.setSecurityCount(securities);
    }
    QTemporaryDir dir;
    platform::WorkFolder folder{dir.path()};
    platform::ManualClock clock{QDateTime(QDate(2024, 3, 13), QTime(18, 15))};
    quotes::QuoteGridModel store;
    quotes::QuoteFiles files;
    quotes::CaptureState state;
    quotes::ChartSlotTable chartSlots;
    FakePageSlots pageSlots;
    platform::ControlSet controls;
    YesMessenger messenger;
    storage::HistorySave history{store, files, pageSlots, state.modes, messenger, clock, folder};
    storage::SecurityList foreignList{controls, messenger, folder};
    QString historyInUse = historyFile;
    storage::RecordDeletion deletion{state,    files,     historyInUse, chartSlots,
                                     controls, messenger, folder,       foreignList};
};

// Times `op` on a fresh copy of `before` each iteration; `changed` tells whether the file
// came out as the operation should leave it.
template <typename Op>
void onFreshFile(benchmark::State& s, const QByteArray& before, Tools& t, Op op,
                 bool (*changed)(qint64 after, qint64 before), const char* failure)
{
    for (auto _ : s) {
        s.PauseTiming();
        put(t.folder.path(historyFile), before);
        s.ResumeTiming();
        op();
    }
    if (!changed(t.folder.length(historyFile), before.size())) s.SkipWithError(failure);
    s.counters["MB"] = static_cast<double>(before.size()) / 1e6;
}

bool grew(qint64 after, qint64 before)
{
    return after > before;
}
bool shrank(qint64 after, qint64 before)
{
    return after < before;
}

void HistorySavePass(benchmark::State& s)
{
    Tools t;
    onFreshFile(
        s, historyText(16), t, [&] { t.history.SaveHistoryPass(1); }, grew, "nothing saved");
}

void HistoryUpgrade(benchmark::State& s)
{
    Tools t;
    onFreshFile(
        s, historyText(15), t, [&] { t.history.UpgradeHistoryFile(); }, grew, "not converted");
}

void HistoryDeletion(benchmark::State& s)
{
    Tools t;
    const QString record =
        quotes::padRight(securityName(7), 16) + quotes::rightAligned(price(7, historyDays - 1), 7);
    onFreshFile(
        s, historyText(16), t,
        [&] { t.deletion.DeleteRecord(historyFile, record, QStringLiteral("11/03/2024")); }, shrank,
        "nothing deleted");
}

// A folder of `exports` day exports beside the history file named "Divezu.dax"; `settled`:
// left alone for a while, as a folder mostly is, else just changed.
struct ExportFolder {
    ExportFolder(int exports, bool settled)
    {
        QDate d(2004, 1, 5);
        for (int n = 0; n < exports; ++n, d = d.addDays(1)) {
            QFile f(dir.filePath(d.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".txt")));
            if (!f.open(QIODevice::WriteOnly)) return;
        }
        QFile h(dir.filePath(QStringLiteral("Divezu.dax")));
        ready = h.open(QIODevice::WriteOnly);
        // A listing is kept only for a folder left alone for a few seconds.
        if (settled) std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    }
    QTemporaryDir dir;
    platform::WorkFolder folder{dir.path()};
    bool ready = false;
};

void NameLookup(benchmark::State& s, const QString& name, const QString& expected, bool settled)
{
    ExportFolder f(5000, settled);
    if (!f.ready || f.folder.onDisk(name) != expected) {
        s.SkipWithError("lookup gave another name");
        return;
    }
    for (auto _ : s)
        benchmark::DoNotOptimize(f.folder.onDisk(name));
}

} // namespace

BENCHMARK_CAPTURE(NameLookup, exact, QStringLiteral("Divezu.dax"), QStringLiteral("Divezu.dax"),
                  true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(NameLookup, otherCase, QStringLiteral("divezu.dax"), QStringLiteral("Divezu.dax"),
                  true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(NameLookup, missing, QStringLiteral("Divezu.lst"), QStringLiteral("Divezu.lst"),
                  true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(NameLookup, missingJustChanged, QStringLiteral("Divezu.lst"),
                  QStringLiteral("Divezu.lst"), false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(HistorySavePass)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(HistoryUpgrade)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(HistoryDeletion)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
