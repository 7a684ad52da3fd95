// Runs one history file operation in a folder, answering Yes to every question: the child
// that the crash test kills at random points.
//   history_writer upgrade DIR
//   history_writer save DIR      (the grid is DIR/grid.txt: heading line, then the lines)
//   history_writer delete DIR RECORD DATE
#include <FakePageSlots.h>
#include <SilentMessenger.h>

#include <platform/Clock.h>
#include <platform/ControlSet.h>
#include <platform/WorkFolder.h>
#include <quotes/CaptureState.h>
#include <quotes/QuoteStore.h>
#include <storage/HistorySave.h>
#include <storage/RecordDeletion.h>
#include <storage/SecurityList.h>

#include <QCoreApplication>
#include <QStringList>

namespace {

class YesMessenger : public SilentMessenger {
public:
    int askYesNo(const QString&) override { return platform::Dialogs::Yes; }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) return 2;
    platform::WorkFolder folder(args.at(2));
    platform::ManualClock clock(QDateTime(QDate(2024, 3, 13), QTime(18, 15)));
    quotes::QuoteStore store;
    quotes::QuoteFiles files;
    FakePageSlots pageSlots;
    platform::ControlSet controls;
    YesMessenger messenger;
    storage::HistorySave history(store, files, pageSlots, controls, messenger, clock, folder);

    const QString& op = args.at(1);
    if (op == QStringLiteral("upgrade")) {
        history.UpgradeHistoryFile();
    } else if (op == QStringLiteral("save")) {
        const auto grid = folder.readLines(QStringLiteral("grid.txt"));
        if (!grid || grid->isEmpty()) return 3;
        store.setGridRowCount(static_cast<int>(grid->size()) + 4);
        store.setCell(0, 1, grid->first());
        for (int row = 1; row < grid->size(); ++row)
            store.setLine(row, grid->at(row));
        controls.Label2.setCaption(QString::number(grid->size() - 1));
        history.SaveHistoryPass(1);
    } else if (op == QStringLiteral("delete") && args.size() == 5) {
        quotes::CaptureState state;
        quotes::ChartSlotTable chartSlots;
        storage::SecurityList securities(controls, messenger, folder);
        const QString historyInUse = files.historyFile();
        storage::RecordDeletion deletion(state, files, historyInUse, chartSlots, controls,
                                         messenger, folder, securities);
        deletion.DeleteRecord(files.historyFile(), args.at(3), args.at(4));
    } else {
        return 2;
    }
    return 0;
}
