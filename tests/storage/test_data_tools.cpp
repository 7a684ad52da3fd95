/*
 * Tests the storage tools that remove or edit data at the user's request: deleting one record
 * selected in a text box, keeping the list of foreign securities, emptying the day's files and
 * warning at the start of a day. Each test builds a new ToolsFixture, puts the files it needs into
 * the work folder, sets the answers to the Yes/No questions, and then calls a tool directly or
 * through select(). Answers have to be set before the action, since the questions are asked inside
 * the call. The outcome is read from the files, the recorded questions and messages, the controls
 * and the signals.
 */
#include "StorageFixture.h"

#include <storage/DataReset.h>
#include <storage/RecordDeletion.h>
#include <storage/SecurityList.h>
#include <storage/StorageTexts.h>

#include <QTest>

using platform::Dialogs;
namespace texts = storage::texts;

namespace {

// A 54-character tick record.
QString tickRecord(const QString& name, const QString& price, const QString& time)
{
    // The columns add up: 16 + 6 + 8 + 6 + 3 + 7 + 1 + 7 = 54. A selection of 53, 55 or 56
    // characters is not taken for a record, so price and time have to fit their 6 columns.
    return quotes::padRight(name, 16) + quotes::rightAligned(price, 6) +
           quotes::rightAligned(QStringLiteral("+1,25"), 8) + quotes::rightAligned(time, 6) +
           QStringLiteral("   ") + quotes::rightAligned(QStringLiteral("19,010"), 7) +
           QStringLiteral(" ") + quotes::rightAligned(QStringLiteral("19,480"), 7);
}

// A history record has 23 columns: the name padded to 16, then the price right-aligned in 7, so
// 19,352 gets one blank before it. It carries no date; that stands in the heading above its block,
// such as >13/03/2024.
QString historyRecord(const QString& name, const QString& price)
{
    return quotes::padRight(name, 16) + quotes::rightAligned(price, 7);
}

// A line of the history listing: blank, date, blank, price.
QString listingLine(const QString& date, const QString& price)
{
    // 1 + 10 + 1 + 7 gives 19 characters for a date written dd/MM/yyyy.
    return QStringLiteral(" ") + date + QStringLiteral(" ") + quotes::rightAligned(price, 7);
}

// Ties the deletion, the security list and the reset to the one set of state, files, controls and
// messenger of StorageFixture, so a condition set on the fixture reaches the tool. The base is
// built first, then the members in declaration order, and the constructor's body last, which is
// why it can connect to deletion.
struct ToolsFixture : StorageFixture {
    explicit ToolsFixture(const QDateTime& now = QDateTime(QDate(2024, 3, 13), QTime(18, 15)))
        : StorageFixture(now)
    {
        // The two kinds of deletion announce themselves by different signals: a history record
        // must raise only mainRedraws, a tick record only windowRedraws.
        QObject::connect(&deletion, &storage::RecordDeletion::historyRecordDeleted,
                         [this] { ++mainRedraws; });
        QObject::connect(&deletion, &storage::RecordDeletion::quoteRecordDeleted,
                         [this] { ++windowRedraws; });
        // A line of the history listing names no security, so the name of the record to delete has
        // to come from this key. It is padded to 16 like the name column of the records.
        chartSlots[quotes::mainChartSlot].securityKey =
            quotes::padRight(QStringLiteral("ALFA"), 16);
    }

    // Text3 shows the text; the user selects `selected` at its first occurrence (plus
    // `extra` characters) and lets the mouse button go.
    void select(const QString& text, const QString& selected, int extra = 0)
    {
        controls.Text3.setText(text);
        // With two equal records in the text, the upper one is selected. The selected string must
        // occur in the text, or the start would be -1. An extra of 1 takes in the CR behind the
        // record, 2 the whole line break.
        controls.Text3.setSelection(static_cast<int>(text.indexOf(selected)),
                                    static_cast<int>(selected.size()) + extra);
        deletion.SelectionAction(view, shownSlot);
    }

    // Has to stand above deletion, as do historyInUse and securities: members are built in
    // declaration order, and deletion is given all three in its initialiser.
    quotes::ChartSlotTable chartSlots;
    QString historyInUse = QStringLiteral("divezu.dax");
    int view = 0;
    int shownSlot = 1;
    int mainRedraws = 0;
    int windowRedraws = 0;
    storage::SecurityList securities{controls, messenger, folder};
    storage::RecordDeletion deletion{state,    files,     historyInUse, chartSlots,
                                     controls, messenger, folder,       securities};
    storage::DataReset reset{store, state, files, controls, messenger, clock, folder};
};

// The expected questions are built from these names, so their spelling must match what the program
// shows, capital letter included.
const QString ticks = QStringLiteral("Divezu.txt");
const QString history = QStringLiteral("divezu.dax");

} // namespace

// Qt Test runs each private slot as a test, and one with a _data twin once for every row of that
// twin. Slots and rows share no fixture, so nothing left by one can help or upset the next.
class TestDataTools : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Deletion goes by the record's text, not by its place: the file holds a, b, a, b, one copy of
    // a is selected, and b, b is left.
    void tickRecordOccurringTwice()
    {
        ToolsFixture f;
        const QString a =
            tickRecord(QStringLiteral("ALFA"), QStringLiteral("19,352"), QStringLiteral("10:15"));
        const QString b =
            tickRecord(QStringLiteral("BETA"), QStringLiteral("1,5"), QStringLiteral("10:15"));
        QCOMPARE(a.size(), 54);
        QVERIFY(f.folder.rewrite(ticks, platform::WorkFolder::joinLines({a, b, a, b})));
        f.view = storage::RecordDeletion::samplesView;
        f.messenger.dialogs.setDefaultAnswer(Dialogs::Yes);
        const QString table = QStringLiteral("header\r\n") + a + QStringLiteral("\r\nnext\r\n");
        f.select(table, a);
        QCOMPARE(f.messenger.dialogs.questions,
                 QStringList({texts::selectedRecord + ticks + QStringLiteral("\r\n\r\n") + a +
                                  QStringLiteral("\r\n\r\n   Lo vuoi Cancellare ?"),
                              texts::reallyDelete + a + QStringLiteral(" ?")}));
        QCOMPARE(QString::fromLatin1(fileBytes(f.folder, ticks)),
                 platform::WorkFolder::joinLines({b, b}));
        QCOMPARE(f.messenger.messages, QStringList{texts::recordDeleted});
        // Only the 54 selected characters leave the box. The line break behind them stays, hence
        // the empty line between header and next.
        QCOMPARE(f.controls.Text3.text(), QStringLiteral("header\r\n\r\nnext\r\n"));
        QCOMPARE(f.windowRedraws, 1);
        QCOMPARE(f.mainRedraws, 0);
    }

    // The same ALFA record stands under 12/03 and under 13/03. The date in the selected line picks
    // the block, so the equal record under the other date must survive.
    void historyRecordOnlyInItsBlock()
    {
        ToolsFixture f;
        const QString alfa = historyRecord(QStringLiteral("ALFA"), QStringLiteral("19,352"));
        const QStringList before{QStringLiteral(">12/03/2024"), alfa,
                                 historyRecord(QStringLiteral("BETA"), QStringLiteral("1,5")),
                                 QStringLiteral(">13/03/2024"), alfa};
        QVERIFY(f.folder.rewrite(history, platform::WorkFolder::joinLines(before)));
        f.view = storage::RecordDeletion::historyView;
        f.messenger.dialogs.setDefaultAnswer(Dialogs::Yes);
        const QString line = listingLine(QStringLiteral("13/03/2024"), QStringLiteral("19,352"));
        QCOMPARE(line.size(), 19);
        f.select(listingLine(QStringLiteral("12/03/2024"), QStringLiteral("19,352")) +
                     QStringLiteral("\r\n") + line + QStringLiteral("\r\n"),
                 line);
        QCOMPARE(
            f.messenger.dialogs.questions,
            QStringList({texts::selectedRecord + history + QStringLiteral("\r\n\r\n") + alfa +
                             QStringLiteral("     del  13/03/2024\r\n\r\n   Lo vuoi Cancellare ?"),
                         texts::reallyDelete + alfa + QStringLiteral(" del 13/03/2024 ?")}));
        // Four of the five lines remain: the heading >13/03/2024 is kept although its block is now
        // empty.
        QCOMPARE(*f.folder.readLines(history), before.mid(0, 4));
        QCOMPARE(f.mainRedraws, 1);
        QCOMPARE(f.windowRedraws, 0);
    }

    // Selections that must not touch any file, nor ask anything.
    void selectionDoesNothing_data()
    {
        // Each row departs in one point from a valid deletion of the 54-character record: the
        // selection becomes 56, 55 or 53 characters long, the link is active, or the view is
        // another one.
        QTest::addColumn<int>("view");
        QTest::addColumn<bool>("linkActive");
        QTest::addColumn<int>("extra");
        QTest::addColumn<int>("cut");
        QTest::newRow("ending with the line break") << 2 << false << 2 << 0;
        QTest::newRow("ending with the CR") << 2 << false << 1 << 0;
        QTest::newRow("while the link runs") << 2 << true << 0 << 0;
        QTest::newRow("one character short") << 2 << false << 0 << 1;
        QTest::newRow("in the history view") << 5 << false << 0 << 0;
        QTest::newRow("in the page view") << 6 << false << 0 << 0;
    }
    void selectionDoesNothing()
    {
        QFETCH(int, view);
        QFETCH(bool, linkActive);
        QFETCH(int, extra);
        QFETCH(int, cut);
        ToolsFixture f;
        const QString a =
            tickRecord(QStringLiteral("ALFA"), QStringLiteral("19,352"), QStringLiteral("10:15"));
        QVERIFY(f.folder.rewrite(ticks, a + QStringLiteral("\r\n")));
        f.view = view;
        f.state.linkActive = linkActive;
        // With Yes as the default, a question asked by mistake would lead on to the deletion, and
        // the check of the file would fail as well.
        f.messenger.dialogs.setDefaultAnswer(Dialogs::Yes);
        f.select(a + QStringLiteral("\r\n") + a + QStringLiteral("\r\n"), a.left(a.size() - cut),
                 extra);
        QVERIFY(f.messenger.dialogs.questions.isEmpty());
        QCOMPARE(QString::fromLatin1(fileBytes(f.folder, ticks)), a + QStringLiteral("\r\n"));
    }

    // The first question needs only the selection, so it is still asked. Then the search fails,
    // the second question does not come, and an information tells the user.
    void recordNotFoundLeavesTheFile()
    {
        ToolsFixture f;
        const QByteArray before = "BETA            ,  1,5\r\nno line end";
        // Written through QFile to get a last line without a line end. Rewriting the file from its
        // lines could change that ending, which the comparison of bytes would show.
        QFile file(f.folder.path(ticks));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(before) == before.size());
        file.close();
        f.view = storage::RecordDeletion::samplesView;
        f.messenger.dialogs.setDefaultAnswer(Dialogs::Yes);
        const QString a =
            tickRecord(QStringLiteral("ALFA"), QStringLiteral("19,352"), QStringLiteral("10:15"));
        f.select(a, a);
        QCOMPARE(f.messenger.dialogs.informations, QStringList{texts::recordNotFound});
        QCOMPARE(f.messenger.dialogs.questions.size(), 1);
        QCOMPARE(fileBytes(f.folder, ticks), before);
    }

    void missingFileOrNo_data()
    {
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QString>("message");
        QTest::newRow("no file") << false << QList<int>{Dialogs::Yes}
                                 << QStringLiteral("Il file Divezu.txt non esiste !");
        QTest::newRow("No to the first question") << true << QList<int>{Dialogs::No} << QString();
        QTest::newRow("No to the second question")
            << true << QList<int>{Dialogs::Yes, Dialogs::No} << QString();
    }
    // Wherever the deletion stops, both sides stay as they were: the box keeps the record, an
    // existing file keeps its line, and a missing file is not created.
    void missingFileOrNo()
    {
        QFETCH(bool, fileThere);
        QFETCH(QList<int>, answers);
        QFETCH(QString, message);
        ToolsFixture f;
        const QString a =
            tickRecord(QStringLiteral("ALFA"), QStringLiteral("19,352"), QStringLiteral("10:15"));
        if (fileThere) QVERIFY(f.folder.rewrite(ticks, a + QStringLiteral("\r\n")));
        // Answers are used in the order they are queued, so Yes, No passes the first question and
        // refuses at the second.
        for (int answer : answers)
            f.messenger.dialogs.queueAnswer(answer);
        f.view = storage::RecordDeletion::samplesView;
        f.select(a, a);
        QCOMPARE(f.messenger.messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(f.folder.exists(ticks), fileThere);
        if (fileThere) QCOMPARE(*f.folder.readLines(ticks), QStringList{a});
        QCOMPARE(f.controls.Text3.text(), a);
    }

    // The companion's history is read only: a deletion there writes nothing.
    void companionHistoryIsNotWritten()
    {
        ToolsFixture f;
        const QString alfa = historyRecord(QStringLiteral("ALFA"), QStringLiteral("19,352"));
        const QString companion = QStringLiteral("zuzar4az.dax");
        QVERIFY(f.folder.rewrite(companion, QStringLiteral(">13/03/2024\r\n") + alfa +
                                                QStringLiteral("\r\n")));
        // Set after the fixture is built, so the deletion has to look at the name when it acts,
        // not when it is constructed.
        f.historyInUse = companion;
        f.view = storage::RecordDeletion::historyView;
        f.messenger.dialogs.setDefaultAnswer(Dialogs::Yes);
        const QString line = listingLine(QStringLiteral("13/03/2024"), QStringLiteral("19,352"));
        f.select(line, line);
        QVERIFY(f.messenger.dialogs.questions.isEmpty());
        QCOMPARE(f.messenger.messages,
                 QStringList{QStringLiteral("Il file zuzar4az.dax e' di sola lettura !")});
        QCOMPARE(f.folder.readLines(companion)->size(), 2);
    }

    // In the page view a selected row is not deleted but offered to the security list. List3
    // starts hidden to show that the selection itself brings it up.
    void foreignListFromThePageView()
    {
        ToolsFixture f;
        f.view = storage::RecordDeletion::pageView;
        f.shownSlot = 16;
        f.controls.List3.hide();
        const QString row =
            quotes::padRight(QStringLiteral("   LONDRA FTSE       5200,1  +0,5"), 40);
        const QString entry = QStringLiteral("  LONDRA FTSE    ");
        // For this row the entry equals characters 1 to 17, counted from 0: two blanks, the 11
        // characters of the name and four more blanks. The trailing blanks belong to the entry and
        // are stored with it.
        QCOMPARE(storage::SecurityList::MakeEntry(row), QStringLiteral("  LONDRA FTSE    "));

        f.messenger.dialogs.queueAnswer(Dialogs::Yes);
        f.select(row + QStringLiteral("\r\n"), row);
        QVERIFY(f.controls.List3.isVisible());
        QCOMPARE(f.messenger.dialogs.questions,
                 QStringList{QStringLiteral("Vuoi aggiungere ") + entry +
                             QStringLiteral(" alla lista dei titoli ?")});
        QCOMPARE(*f.folder.readLines(storage::SecurityList::fileName), QStringList{entry});

        // The same row again: said, not asked.
        f.messenger.clear();
        f.select(row + QStringLiteral("\r\n"), row);
        QVERIFY(f.messenger.dialogs.questions.isEmpty());
        QCOMPARE(f.messenger.messages,
                 QStringList{entry + QStringLiteral(" e' gia' nella lista !")});

        // Index pages give nothing; another view hides the list.
        f.shownSlot = 3;
        f.select(row, row);
        QVERIFY(f.controls.List3.isVisible());
        f.shownSlot = 18;
        f.select(row, row);
        QVERIFY(f.controls.List3.isVisible());
        // The same slot, but 10 characters instead of a full row of 40: now the list is hidden.
        // Its entries are kept, as the last check shows.
        f.select(row, row.left(10));
        QVERIFY(!f.controls.List3.isVisible());
        QCOMPARE(f.securities.entries(), QStringList{entry});
    }

    // Entries are counted from 0, so 1 is SIEMENS, the blank line having been dropped on loading.
    // After No all three remain; after Yes one goes, and file and caption are both written anew
    // from the entries.
    void listEntryRemoved()
    {
        ToolsFixture f;
        QVERIFY(f.folder.rewrite(storage::SecurityList::fileName,
                                 QStringLiteral("  NOKIA\r\n\r\n  SIEMENS\r\n  FONDO X\r\n")));
        f.securities.LoadSecurityList();
        QCOMPARE(f.securities.entries(),
                 QStringList({QStringLiteral("  NOKIA"), QStringLiteral("  SIEMENS"),
                              QStringLiteral("  FONDO X")}));
        QCOMPARE(f.controls.List3.caption(),
                 QStringLiteral("  NOKIA\r\n  SIEMENS\r\n  FONDO X\r\n"));
        // The list is the program's own: a caption written behind its back changes nothing.
        f.controls.List3.setCaption(QStringLiteral("  ALTRO\r\n"));
        QCOMPARE(f.securities.entries().size(), 3);
        f.messenger.dialogs.queueAnswers({Dialogs::No, Dialogs::Yes});
        f.securities.RemoveListedSecurity(1);
        QCOMPARE(f.securities.entries().size(), 3);
        f.securities.RemoveListedSecurity(1);
        // Of the three blanks before SIEMENS one comes from the question and two from the entry,
        // which is not trimmed.
        QCOMPARE(f.messenger.dialogs.questions.at(1),
                 QStringLiteral("Vuoi cancellare il titolo   SIEMENS ?"));
        QCOMPARE(QString::fromLatin1(fileBytes(f.folder, storage::SecurityList::fileName)),
                 QStringLiteral("  NOKIA\r\n  FONDO X\r\n"));
        QCOMPARE(f.controls.List3.caption(), QStringLiteral("  NOKIA\r\n  FONDO X\r\n"));
    }

    // The first answer decides about the day's files, the second about the pre-opening file, and
    // neither affects the other.
    void killEmptiesTheDay_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("dayEmptied");
        QTest::addColumn<bool>("preOpeningEmptied");
        QTest::newRow("Yes, No") << QList<int>{Dialogs::Yes, Dialogs::No} << true << false;
        QTest::newRow("Yes, Yes") << QList<int>{Dialogs::Yes, Dialogs::Yes} << true << true;
        QTest::newRow("No, Yes") << QList<int>{Dialogs::No, Dialogs::Yes} << false << true;
        QTest::newRow("No, No") << QList<int>{Dialogs::No, Dialogs::No} << false << false;
    }
    void killEmptiesTheDay()
    {
        QFETCH(QList<int>, answers);
        QFETCH(bool, dayEmptied);
        QFETCH(bool, preOpeningEmptied);
        ToolsFixture f;
        // The grid needs a heading and rows beforehand, or the isEmpty checks at the end would say
        // nothing about the emptying.
        f.setGrid(
            closingHeading(QStringLiteral("12-03"), QStringLiteral("13-03")),
            {ClosingRow{QStringLiteral("ALFA")}.line(), ClosingRow{QStringLiteral("BETA")}.line()});
        const QString day = QStringLiteral("some records\r\n");
        for (const QString& name :
             {f.files.gridListFile(), f.files.tickFile(), f.files.preOpeningTickFile()})
            QVERIFY(f.folder.rewrite(name, day));
        f.state.tickBuffer.append(QStringLiteral("tick"));
        f.state.previousTickBuffer.append(QStringLiteral("tick"));
        f.state.preOpeningBuffer.append(QStringLiteral("pre"));
        // 14 is the length of the text in day: 12 characters and the line break.
        f.controls.Label1.setCaption(QStringLiteral("14"));
        f.state.dataFileLength = 14;
        int emptied = 0;
        QObject::connect(&f.reset, &storage::DataReset::dayFilesEmptied, [&] { ++emptied; });
        for (int a : answers)
            f.messenger.dialogs.queueAnswer(a);

        f.reset.EmptyDataFiles();
        // A No to the first question does not skip the second.
        QCOMPARE(f.messenger.dialogs.questions.size(), 2);
        QCOMPARE(f.folder.length(f.files.tickFile()), dayEmptied ? 0 : day.size());
        QCOMPARE(f.folder.length(f.files.gridListFile()), dayEmptied ? 0 : day.size());
        QCOMPARE(f.folder.length(f.files.preOpeningTickFile()), preOpeningEmptied ? 0 : day.size());
        QCOMPARE(f.state.tickBuffer.isEmpty(), dayEmptied);
        QCOMPARE(f.state.preOpeningBuffer.isEmpty(), preOpeningEmptied);
        QCOMPARE(f.controls.Label1.caption(),
                 dayEmptied ? QStringLiteral("0") : QStringLiteral("14"));
        QCOMPARE(f.store.heading().isEmpty(), dayEmptied);
        QCOMPARE(f.store.line(1).isEmpty(), dayEmptied);
        // Emptying the pre-opening file alone brings neither the signal nor the message.
        QCOMPARE(emptied, dayEmptied ? 1 : 0);
        QCOMPARE(f.messenger.messages.contains(texts::filesEmptied), dayEmptied);
    }

    // The file's date is held against the clock: a missing file warns, one written today does not,
    // one from the day before does. The informations add up over the three calls, hence 1, 1, 2.
    void startOfDayWarning()
    {
        // The system stamps the file with the real time, so the clock has to start there and not
        // at the fixture's usual day in 2024.
        ToolsFixture f(QDateTime::currentDateTime());
        f.reset.StartOfDayWarning(); // no quote file
        QCOMPARE(f.messenger.dialogs.informations.size(), 1);
        QVERIFY(f.messenger.dialogs.informations.at(0).endsWith(
            QStringLiteral("aprire i file Divezu.xls, Divezua.xls, Divezus.xls)")));
        QVERIFY(f.folder.rewrite(f.files.tickFile(), QStringLiteral("x\r\n")));
        f.reset.StartOfDayWarning(); // written today
        QCOMPARE(f.messenger.dialogs.informations.size(), 1);
        f.clock.setDateTime(QDateTime::currentDateTime().addDays(1));
        f.reset.StartOfDayWarning(); // written yesterday
        QCOMPARE(f.messenger.dialogs.informations.size(), 2);
    }

    // In pre-opening mode the start-up measures the pre-opening file, but the warning is about
    // the day's quote file: one written today is no warning, a missing one is.
    void startOfDayWarningInPreOpeningMode()
    {
        ToolsFixture f(QDateTime::currentDateTime());
        f.state.modes.setDataMode(1);
        // Present and just written, so the warning that follows can only concern the missing quote
        // file.
        QVERIFY(f.folder.rewrite(f.files.preOpeningTickFile(), QStringLiteral("x\r\n")));
        f.reset.StartOfDayWarning();
        QCOMPARE(f.messenger.dialogs.informations.size(), 1);
        QVERIFY(f.folder.rewrite(f.files.tickFile(), QStringLiteral("x\r\n")));
        f.reset.StartOfDayWarning();
        QCOMPARE(f.messenger.dialogs.informations.size(), 1);
    }
};

// Runs on a QCoreApplication without a GUI, so nothing used here may need real widgets. The moc
// include is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDataTools)
#include "test_data_tools.moc"
