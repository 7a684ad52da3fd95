// Runs one operation that writes a file of the working folder anew, answering Yes to every
// question: the child that the crash test kills at random points.
//   history_writer upgrade DIR
//   history_writer save DIR          (the grid is DIR/grid.txt: heading line, then the lines)
//   history_writer delete DIR RECORD DATE
//   history_writer ticks DIR RECORD  (a record of the day's quote file)
//   history_writer export DIR        (the grid as for save)
//   history_writer list DIR          (the first entry of kevro.tlx removed)
//   history_writer cut DIR           (the torn last line of Divezu.txt set aside)
// With STOP_AT_STEP set to a step of the file layer (a number), the writer kills itself there.
#include <FakePageSlots.h>
#include <SilentMessenger.h>

#include <platform/Clock.h>
#include <platform/ControlSet.h>
#include <platform/WorkFolder.h>
#include <quotes/CaptureState.h>
#include <quotes/QuoteGridModel.h>
#include <storage/ClosingExport.h>
#include <storage/HistorySave.h>
#include <storage/RecordDeletion.h>
#include <storage/SecurityList.h>

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>

namespace {

class YesMessenger : public SilentMessenger {
public:
    int askYesNo(const QString&) override { return platform::Dialogs::Yes; }
};

// The grid of DIR/grid.txt, and Label2 showing its row count.
bool loadGrid(const platform::WorkFolder& folder, quotes::QuoteGridModel& store,
              quotes::ProgramState& modes)
{
    const auto grid = folder.readLines(QStringLiteral("grid.txt"));
    if (!grid || grid->isEmpty()) return false;
    store.setGridRowCount(static_cast<int>(grid->size()) + 4);
    store.setCell(0, 1, grid->first());
    for (int row = 1; row < grid->size(); ++row)
        store.setLine(row, grid->at(row));
    modes.setSecurityCount(static_cast<int>(grid->size()) - 1);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) return 2;
    platform::WorkFolder folder(args.at(2));
    bool stepOk = false;
    const int stopAt = qEnvironmentVariableIntValue("STOP_AT_STEP", &stepOk);
    if (stepOk)
        folder.setStepWatcher([stopAt](platform::WorkFolder::Step step) {
            if (static_cast<int>(step) == stopAt) ::raise(SIGKILL);
        });
    platform::ManualClock clock(QDateTime(QDate(2024, 3, 13), QTime(18, 15)));
    quotes::QuoteGridModel store;
    quotes::QuoteFiles files;
    FakePageSlots pageSlots;
    platform::ControlSet controls;
    YesMessenger messenger;
    quotes::CaptureState state;
    quotes::ChartSlotTable chartSlots;
    storage::SecurityList securities(controls, messenger, folder);
    const QString historyInUse = files.historyFile();
    storage::RecordDeletion deletion(state, files, historyInUse, chartSlots, controls, messenger,
                                     folder, securities);

    // The parent times its kills from here.
    std::fputs("go\n", stdout);
    std::fflush(stdout);
    const QString& op = args.at(1);
    if (op == QStringLiteral("upgrade")) {
        storage::HistorySave(store, files, pageSlots, state.modes, messenger, clock, folder)
            .UpgradeHistoryFile();
    } else if (op == QStringLiteral("save")) {
        if (!loadGrid(folder, store, state.modes)) return 3;
        storage::HistorySave(store, files, pageSlots, state.modes, messenger, clock, folder)
            .SaveHistoryPass(1);
    } else if (op == QStringLiteral("delete") && args.size() == 5) {
        deletion.DeleteRecord(files.historyFile(), args.at(3), args.at(4));
    } else if (op == QStringLiteral("ticks") && args.size() == 4) {
        deletion.DeleteRecord(files.tickFile(), args.at(3), QString());
    } else if (op == QStringLiteral("export")) {
        if (!loadGrid(folder, store, state.modes)) return 3;
        storage::ClosingExport(store, messenger, clock, folder).RunClosingExport();
    } else if (op == QStringLiteral("cut")) {
        if (!folder.cutTornTail(files.tickFile(), files.tickFile() + QStringLiteral(".frammenti")))
            return 4;
    } else if (op == QStringLiteral("list")) {
        securities.LoadSecurityList();
        securities.RemoveListedSecurity(0);
    } else {
        return 2;
    }
    return 0;
}
