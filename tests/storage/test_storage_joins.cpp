/*
 * Checks the deletion of records and the clean-up of leftovers in the assembled program, without a
 * window. The deletion tests write a history or tick file, let the charts turn it into text,
 * select a record in Text3 and call SelectionAction with the current text view and page slot. They
 * then compare the lines left in the file with what the charts show. Text and file have to agree
 * character for character, because the selected text is what identifies the record. The last test
 * puts leftovers in the folder and calls LoadWindow.
 */
#include <TempFolder.h>

#include <app/Kevro.h>
#include <quotes/QuoteText.h>

#include <QTest>

namespace {

// The assembled program on a manual clock of 13 March, every question answered Yes.
struct Program {
    // The clock is set here because its time differs between tests; the default answer is set in
    // the body, once the members exist and before a test can raise a question.
    explicit Program(const QTime& time = QTime(18, 30)) : clock(QDateTime(QDate(2024, 3, 13), time))
    {
        dialogs.setDefaultAnswer(platform::Dialogs::Yes);
    }
    TempFolder temp;
    platform::ManualClock clock;
    platform::ScriptedDialogs dialogs;
    platform::InProcessDde dde;
    // Declared last because it is given the clock, the dialogs, the DDE object and the folder
    // path. Members are built in order of declaration and destroyed in reverse, so these four
    // exist before it and outlive it.
    app::Kevro kevro{clock, dialogs, &dde, temp.dir.path()};
};

} // namespace

// The storage tools inside the assembled program: the history listing the charts load is
// the text a deletion is selected in, and the charts read the file the deletion wrote.
class TestStorageJoins : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void historyRecordDeletedFromTheListing()
    {
        Program p;
        app::Kevro& kevro = p.kevro;
        platform::ScriptedDialogs& dialogs = p.dialogs;
        // A history record is the name padded to 16 characters and a price filling 7 more, so both
        // records below are 23 characters long.
        const QString key = quotes::padRight(QStringLiteral("ALFA"), 16);
        const QString alfa = key + QStringLiteral(" 19,352");
        const QString beta =
            quotes::padRight(QStringLiteral("BETA"), 16) + QStringLiteral("    1,5");
        // The same ALFA text stands under all three days, at indexes 1, 4 and 7. Only the date can
        // tell the deletion which one is meant.
        const QStringList before{QStringLiteral(">11/03/2024"), alfa, beta,
                                 QStringLiteral(">12/03/2024"), alfa, beta,
                                 QStringLiteral(">13/03/2024"), alfa, beta};
        QVERIFY(kevro.folder.rewrite(QStringLiteral("divezu.dax"),
                                     platform::WorkFolder::joinLines(before)));
        // The key picks the security whose history is loaded, so it is set before the load.
        kevro.chartSlots[quotes::mainChartSlot].securityKey = key;
        kevro.charts.LoadHistorySeries();
        const QString listing = kevro.charts.historyListing();
        const QString line = QStringLiteral(" 12/03/2024  19,352");
        QVERIFY2(listing.contains(line), qPrintable(listing));

        kevro.state.modes.setTextView(views::PageWindow::HistoryListing);
        kevro.controls.Text3.setText(listing);
        // The selected line holds a date and a price but no name, yet the second question below
        // quotes the whole record with its name and day.
        kevro.controls.Text3.setSelection(static_cast<int>(listing.indexOf(line)),
                                          static_cast<int>(line.size()));
        kevro.deletion.SelectionAction(kevro.state.modes.textView(), kevro.pageWindow.pageSlot);

        QCOMPARE(dialogs.questions.size(), 2);
        QCOMPARE(dialogs.questions.at(1),
                 QStringLiteral("Sei proprio sicuro di voler cancellare il record: ") + alfa +
                     QStringLiteral(" del 12/03/2024 ?"));
        QStringList after = before;
        // Index 4 is the ALFA line after ">12/03/2024"; the equal lines at 1 and 7 must survive.
        after.removeAt(4);
        QCOMPARE(*kevro.folder.readLines(QStringLiteral("divezu.dax")), after);
        kevro.charts.LoadHistorySeries();
        QVERIFY(!kevro.charts.historyListing().contains(line));
        QVERIFY(kevro.charts.historyListing().contains(QStringLiteral(" 13/03/2024  19,352")));
    }

    // The samples table the page window itself fills for a chart window is the text a tick
    // record is selected in; after the deletion the table it fills again lacks the record.
    void tickRecordDeletedFromTheSamplesTable()
    {
        Program p;
        app::Kevro& kevro = p.kevro;
        platform::ScriptedDialogs& dialogs = p.dialogs;
        const QString key = quotes::padRight(QStringLiteral("ALFA"), 16);
        // Builds a tick record of 54 characters: 16 for the name, 6 for the price, 8 for the
        // change, 6 for the time and 18 for the last two prices.
        const auto tick = [](const QString& name, const QString& price, const QString& time) {
            return quotes::padRight(name, 16) + quotes::rightAligned(price, 6) +
                   QStringLiteral("   +1,25") + quotes::rightAligned(time, 6) +
                   QStringLiteral("    19,010  19,480");
        };
        const QString wrong =
            tick(QStringLiteral("ALFA"), QStringLiteral("91,352"), QStringLiteral("10:15"));
        const QString right =
            tick(QStringLiteral("ALFA"), QStringLiteral("19,400"), QStringLiteral("10:16"));
        const QString beta =
            tick(QStringLiteral("BETA"), QStringLiteral("1,5"), QStringLiteral("10:16"));
        QCOMPARE(wrong.size(), 54);
        // The wrong record is written twice, first and last, to show what one deletion does to
        // duplicates.
        QVERIFY(kevro.folder.rewrite(kevro.files.tickFile(),
                                     platform::WorkFolder::joinLines({wrong, right, beta, wrong})));
        // The test wrote the tick file itself, so it also enters the file's length in the state
        // before the charts draw.
        kevro.state.dataFileLength = kevro.folder.length(kevro.files.tickFile());
        kevro.chartSlots[0].securityKey = key;
        kevro.state.modes.setMainChartShown(false);
        kevro.state.modes.setTextView(views::PageWindow::SamplesTable);
        kevro.charts.RedrawSlot(0);
        // Three of the four records are ALFA's; BETA's is left out of the series.
        QCOMPARE(kevro.charts.series.sampleCount, 3);
        const QString table = kevro.controls.Text3.text();
        QVERIFY2(table.contains(wrong + QStringLiteral("\r\n") + right), qPrintable(table));

        // indexOf finds the first of the two equal lines, so only that one is selected.
        kevro.controls.Text3.setSelection(static_cast<int>(table.indexOf(wrong)),
                                          static_cast<int>(wrong.size()));
        kevro.deletion.SelectionAction(kevro.state.modes.textView(), kevro.pageWindow.pageSlot);

        QCOMPARE(dialogs.questions.size(), 2);
        // Both copies of the selected record are gone from the file, not just the selected one.
        QCOMPARE(*kevro.folder.readLines(kevro.files.tickFile()), QStringList({right, beta}));
        // The count falls from 3 to 1 with no redraw asked for here, so the deletion has brought
        // the series and Text3 up to date itself.
        QCOMPARE(kevro.charts.series.sampleCount, 1);
        QVERIFY(!kevro.controls.Text3.text().contains(wrong));
        QVERIFY(kevro.controls.Text3.text().contains(right));
    }

    // A tick record deleted from the samples table is gone from the chart that showed it, though
    // the charts had read the file before and keep what they read while it only grows.
    void tickRecordDeletedFromTheTable()
    {
        Program p(QTime(12, 0));
        app::Kevro& kevro = p.kevro;
        // Same 54 characters as the records above but with a 7-character price column: 16 + 7 + 8
        // + 5 + 3 + 7 + 1 + 7.
        const auto record = [](const QString& name, const QString& price, const QString& time) {
            return quotes::padRight(name, 16) + quotes::rightAligned(price, 7) +
                   QStringLiteral("  +0,50 ") + time + QStringLiteral("   ") +
                   quotes::rightAligned(QStringLiteral("1,000"), 7) + QStringLiteral(" ") +
                   quotes::rightAligned(QStringLiteral("2,000"), 7);
        };
        const QStringList ticks{
            record(QStringLiteral("ALFA"), QStringLiteral("1,500"), QStringLiteral("10:00")),
            record(QStringLiteral("BETA"), QStringLiteral("9,000"), QStringLiteral("10:00")),
            record(QStringLiteral("ALFA"), QStringLiteral("1,900"), QStringLiteral("10:05")),
            record(QStringLiteral("ALFA"), QStringLiteral("1,600"), QStringLiteral("10:10"))};
        QCOMPARE(ticks[0].size(), 54);
        QVERIFY(
            kevro.folder.rewrite(kevro.files.tickFile(), platform::WorkFolder::joinLines(ticks)));
        kevro.state.dataFileLength = kevro.folder.length(kevro.files.tickFile());
        kevro.chartSlots[0].securityKey = QStringLiteral("ALFA");
        kevro.charts.RefreshCharts();
        // The line ends in the number of samples: ALFA has three, from 10:00 to 10:10. This first
        // read matters, as it gives the charts something to keep that the deletion must make them
        // drop.
        QCOMPARE(kevro.charts.window(0).textLines().last(),
                 QStringLiteral(" 10:00||||||||||||||||10:10 3"));

        kevro.state.modes.setTextView(views::PageWindow::SamplesTable);
        const QString table = kevro.charts.sampleText();
        kevro.controls.Text3.setText(table);
        kevro.controls.Text3.setSelection(static_cast<int>(table.indexOf(ticks[2])), 54);
        kevro.deletion.SelectionAction(kevro.state.modes.textView(), kevro.pageWindow.pageSlot);

        QCOMPARE(*kevro.folder.readLines(kevro.files.tickFile()),
                 (QStringList{ticks[0], ticks[1], ticks[3]}));
        // First and last times are unchanged because the 10:05 record was the middle one; only the
        // count goes from 3 to 2.
        QCOMPARE(kevro.charts.window(0).textLines().last(),
                 QStringLiteral(" 10:00||||||||||||||||10:10 2"));
        // The comma is read as the decimal sign, so "1,500" becomes 1.5; the deleted 1.9 is
        // missing between the two.
        QCOMPARE(kevro.charts.series.samplePrices, (std::vector<double>{1.5, 1.6}));
    }

    // A rewrite cut short by a crash leaves its new text beside the file it was to replace:
    // the next start removes those leftovers, says so, and leaves the files themselves and
    // the user's own copies as they are.
    void crashLeftoversRemovedAtStart()
    {
        Program p(QTime(8, 0));
        app::Kevro& kevro = p.kevro;
        QStringList shown;
        // Set before LoadWindow, or the message about the removal would not be collected.
        kevro.messages.setPrinter([&](const QString& line) { shown << line; });
        const QStringList kept{QStringLiteral("divezu.dax"),   QStringLiteral("Divezu.txt"),
                               QStringLiteral("Divezua.txt"),  QStringLiteral("kevro.tlx"),
                               QStringLiteral("Divezu0.cfg"),  QStringLiteral("13032024.txt"),
                               QStringLiteral("divezu.dax.aB3xY9")};
        // The content of a file is its own name, so a text that ended up in the wrong file would
        // show. The last name ends like a leftover but lacks the prefix.
        for (const QString& name : kept)
            QVERIFY(kevro.folder.rewrite(name, name + QStringLiteral("\r\n")));
        const QStringList left{QStringLiteral(".kevro-tmp-divezu.dax-aB3xY9"),
                               QStringLiteral(".kevro-tmp-Divezu0.cfg-000000"),
                               QStringLiteral(".kevro-tmp-13032024.txt-Zz9Yy8")};
        for (const QString& name : left)
            QVERIFY(kevro.folder.rewrite(name, QStringLiteral("half")));
        kevro.program.LoadWindow();
        for (const QString& name : left)
            QVERIFY2(!kevro.folder.exists(name), qPrintable(name));
        for (const QString& name : kept)
            QCOMPARE(*kevro.folder.readAll(name), name + QStringLiteral("\r\n"));
        // The names come sorted, digits before capitals before small letters, not in the order
        // they were written above. Several files take the plural wording.
        QVERIFY(shown.join(u'\n').contains(
            QStringLiteral("Rimossi i file temporanei .kevro-tmp-13032024.txt-Zz9Yy8, "
                           ".kevro-tmp-Divezu0.cfg-000000, .kevro-tmp-divezu.dax-aB3xY9 !")));
    }
};

// No widgets are created here, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestStorageJoins)
#include "test_storage_joins.moc"
