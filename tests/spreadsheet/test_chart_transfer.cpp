/*
 * Drives the chart transfer from the click to the workbook cells: arming, sheet preparation, live
 * rows, time marks and switching off. A typical test opens workbooks on the server, writes a
 * record file, arms and prepares, then rewrites the file and reloads the chart, whose record
 * signals become live rows. The first record lands in sheet row 5, and nextChartRow carries the
 * position from the preparation through reloads and marks. Arming comes before preparing and needs
 * an open workbook and a data file that is not empty.
 */
#include "SheetFixture.h"

#include <spreadsheet/SheetBlocks.h>

#include <QTest>

namespace {

const QString dayBook = QStringLiteral("Divezu.xls");
const QString preBook = QStringLiteral("Divezua.xls");
const QString historyBook = QStringLiteral("Divezus.xls");
const QString key = QStringLiteral("ENEL            ");

} // namespace

// The "excel" button: the chart sheets and the live rows.
class TestChartTransfer : public QObject {
    Q_OBJECT

    std::unique_ptr<fx::SheetWorld> w;

    // Sets the recorded length along with the file, since arming is refused when there is no data.
    // A QVERIFY that fails in a helper leaves only the helper; the calling test goes on.
    void writeTicks(const QStringList& records)
    {
        QVERIFY(w->temp.folder.rewrite(QStringLiteral("Divezu.txt"),
                                       records.join(quotes::lineBreak) + quotes::lineBreak));
        w->state.dataFileLength = w->temp.folder.length(QStringLiteral("Divezu.txt"));
    }

    static QString enel(const QString& price, const QString& time)
    {
        return fx::tickRecord(QStringLiteral("ENEL"), price, time);
    }

    // Arms and prepares the day sheet for the security of window 0, answering Yes throughout.
    void prepare()
    {
        // The click asks, arms and sets the pending flag; PrepareChartSheets then writes the
        // sheets and leaves the transfer on. Yes remains the default answer for the rest of the
        // test.
        w->messenger.dialogs.setDefaultAnswer(platform::Dialogs::Yes);
        w->transfer.ToggleChartTransfer();
        QVERIFY(w->transfer.chartPreparationPending);
        w->transfer.PrepareChartSheets();
        QVERIFY(w->state.modes.chartTransferOn());
    }

    // The records of the day so far, as the capture has appended them, then a reload of the
    // chosen window's chart as after a cycle.
    void load(const QStringList& records, const QString& file = QStringLiteral("Divezu.txt"))
    {
        // The file is replaced whole, so the list must repeat the records already sent ahead of
        // the new ones. dataFileLength is left as it was.
        QVERIFY(w->temp.folder.rewrite(file, records.join(quotes::lineBreak) + quotes::lineBreak));
        w->charts.LoadChartSamples(w->state.modes.selectedWindow());
    }

private Q_SLOTS:
    void init()
    {
        // Runs before each test function and each data row, so no workbook, file or mode carries
        // over.
        w = std::make_unique<fx::SheetWorld>();
        w->chartSlots[0].securityKey = key;
    }

    // No row writes a data file, which brings out the order of the checks: the closing layout and
    // a closed workbook are reported ahead of missing data. The two pre-opening rows differ in the
    // clock, 09:31 against 09:29, on either side of the 09:30 limit in the message.
    void switchingOnNeedsTheWorkbookAndData_data()
    {
        QTest::addColumn<bool>("closing");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("dataMode");
        QTest::addColumn<QString>("clock");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("information");
        QTest::newRow("closing layout") << true << true << 0 << "10:30:00"
                                        << QStringList{"Excel disabilitato su Chiusura"} << "";
        QTest::newRow("workbook not open")
            << false << false << 0 << "10:30:00" << QStringList{"Non trovo Divezu.xls"} << "";
        QTest::newRow("data file emptied")
            << false << true << 0 << "10:30:00" << QStringList{}
            << "Il file dati e' stato cancellato. Prima di attivare Excel\r\n"
               "e' necessario attivare il link con Start per alcuni minuti";
        // Only Divezu.xls is open in this mode too, and the refusal still concerns the data, not a
        // missing workbook.
        QTest::newRow("pre-opening too late")
            << false << true << 1 << "09:31:00" << QStringList{}
            << " Non trovo il file dati di apertura che puo' essere creato solo\r\n"
               "dalle 08:15 alle 09:30 Tornare su 'N' per i dati di contrattazione";
        QTest::newRow("pre-opening in time")
            << false << true << 1 << "09:29:00" << QStringList{}
            << "Il file dati e' stato cancellato. Prima di attivare Excel\r\n"
               "e' necessario attivare il link con Start per alcuni minuti";
    }

    void switchingOnNeedsTheWorkbookAndData()
    {
        QFETCH(bool, closing);
        QFETCH(bool, open);
        QFETCH(int, dataMode);
        QFETCH(QString, clock);
        QFETCH(QStringList, messages);
        QFETCH(QString, information);
        w->state.closingLayout = closing;
        w->state.modes.setDataMode(dataMode);
        w->clock.setTime(QTime::fromString(clock, QStringLiteral("hh:mm:ss")));
        if (open) w->server.openWorkbook(dayBook);
        w->transfer.ToggleChartTransfer();
        QCOMPARE(w->messenger.messages, messages);
        QCOMPARE(w->messenger.dialogs.informations,
                 information.isEmpty() ? QStringList{} : QStringList{information});
        // The refusal comes before the arming question and leaves neither a pending preparation
        // nor an active transfer.
        QVERIFY(w->messenger.dialogs.questions.isEmpty());
        QVERIFY(!w->transfer.chartPreparationPending);
        QVERIFY(!w->state.modes.chartTransferOn());
    }

    void armingAndSwitchingOff()
    {
        w->server.openWorkbook(dayBook);
        writeTicks({enel(QStringLiteral("5,1"), QStringLiteral("09:10"))});
        w->transfer.ToggleChartTransfer(); // answered No
        QCOMPARE(w->messenger.dialogs.questions.size(), 1);
        // It names the history workbook that the preparation fills.
        QVERIFY(w->messenger.dialogs.questions.at(0).endsWith(
            QStringLiteral("file Divezus.xls verra' creato anche lo storico.")));
        QVERIFY(!w->transfer.chartPreparationPending);

        prepare();
        QVERIFY(w->controls.Command10.isBold());
        // The button's look changed behind the program's back does not decide the click.
        w->controls.Command10.setBold(false);
        w->transfer.ToggleChartTransfer();
        QVERIFY(!w->state.modes.transferButtonOn());
        QVERIFY(!w->controls.Command10.isBold());
        QVERIFY(!w->state.modes.chartTransferOn());
        QVERIFY(!w->transfer.chartPreparationPending);
        // Only the last message is compared, because the preparation without a history workbook
        // has already left its own.
        QCOMPARE(w->messenger.messages.last(), QStringLiteral("Trasferimento Excel disabiltato !"));
    }

    void historySheet()
    {
        w->server.openWorkbook(dayBook);
        w->server.openWorkbook(historyBook);
        writeTicks({enel(QStringLiteral("5,1"), QStringLiteral("09:10"))});
        QVERIFY(
            w->temp.folder.rewrite(QStringLiteral("divezu.dax"),
                                   QStringLiteral(">10/03/2025\r\nENEL              5,100\r\n")));
        // 07/03 is in fondo4j.dax alone, so finding it in row 5 proves that the Yes to the
        // companion file was followed.
        QVERIFY(
            w->temp.folder.rewrite(QStringLiteral("fondo4j.dax"),
                                   QStringLiteral(">07/03/2025\r\nENEL              4,900\r\n"
                                                  ">10/03/2025\r\nENEL              5,100\r\n")));
        // Yes to arming, Yes to the history question, Yes to the companion file.
        w->messenger.dialogs.queueAnswers({6, 6, 6});
        w->transfer.ToggleChartTransfer();
        // Called directly after arming, without PrepareChartSheets, so the day sheet adds no
        // messages of its own.
        w->transfer.ProgramHistorySheet();
        // mid(1) passes over the arming question. The key is quoted with its trailing blanks.
        QCOMPARE(w->messenger.dialogs.questions.mid(1),
                 QStringList({"Sei sicuro di voler programmare Divezus.xls con i dati storici di " +
                                  key + " ?\r\n(Se vuoi uscire da Excel usa il pulsante Excel)",
                              "Per i dati storici vuoi utilizzare Fondo4j.dax al posto di "
                              "Kevro.dax ?"}));
        QVERIFY(w->transfer.historyFound);
        QCOMPARE(w->messenger.messages, QStringList{"Storico su excel ok !"});
        QVERIFY(w->cell(historyBook, 2, 2).startsWith(QStringLiteral("s:Storico titolo: ENEL")));
        QCOMPARE(w->cell(historyBook, 4, 3), QStringLiteral("s:Quotaz"));
        QCOMPARE(w->cell(historyBook, 5, 2), QStringLiteral("s:07/03/2025"));
        QCOMPARE(w->cell(historyBook, 5, 3), QStringLiteral("n:4.9"));
        QCOMPARE(w->cell(historyBook, 6, 3), QStringLiteral("n:5.1"));
        // Title in row 2, heading in row 4, records in rows 5 and 6, so row 7 is next.
        QCOMPARE(w->transfer.nextChartRow, 7);

        // A security the history does not know: nothing sent.
        w->chartSlots[0].securityKey = QStringLiteral("ZZZ");
        w->messenger.clear();
        const int before = w->pokes;
        // Two answers are enough, as the transfer is already armed: Yes to the history question,
        // then 7, No, to the companion file.
        w->messenger.dialogs.queueAnswers({6, 7});
        w->transfer.ProgramHistorySheet();
        QCOMPARE(w->messenger.messages, QStringList{"Non trovo ZZZ su Storico !"});
        QCOMPARE(w->pokes, before);
    }

    void daySheetAndLiveRows()
    {
        w->server.openWorkbook(dayBook);
        // The FIAT record between the two ENEL ones must not use up a row: 09:10 and 09:11 land in
        // rows 5 and 6.
        QStringList day{
            enel(QStringLiteral("5,1"), QStringLiteral("09:10")),
            fx::tickRecord(QStringLiteral("FIAT"), QStringLiteral("9,5"), QStringLiteral("09:10")),
            enel(QStringLiteral("5,2"), QStringLiteral("09:11"))};
        writeTicks(day);
        prepare();
        // No history workbook: said, and the day sheet is prepared all the same.
        QCOMPARE(w->messenger.messages,
                 QStringList({"Non trovo Divezus.xls", "Ora puoi avviare il link con Start"}));
        QCOMPARE(w->transfer.chartWorkbook, dayBook);
        QCOMPARE(w->cell(dayBook, 4, 3), QStringLiteral("s:Flash"));
        QCOMPARE(w->cell(dayBook, 5, 2), QStringLiteral("s:09:10"));
        QCOMPARE(w->cell(dayBook, 5, 3), QStringLiteral("n:5.1"));
        QCOMPARE(w->cell(dayBook, 5, 4), QStringLiteral("n:5.05"));
        QCOMPARE(w->cell(dayBook, 6, 3), QStringLiteral("n:5.2"));
        QCOMPARE(w->transfer.nextChartRow, 7);

        // A reload with two more records sends just those, in the next rows.
        const QStringList ownRecords{day.at(0), day.at(2),
                                     enel(QStringLiteral("5,3"), QStringLiteral("09:12")),
                                     enel(QStringLiteral("5,4"), QStringLiteral("09:13"))};
        const int before = w->pokes;
        load(ownRecords);
        // Four records are reloaded and two are in the sheet already; each new row is one poke.
        QCOMPARE(w->pokes, before + 2);
        QCOMPARE(w->cell(dayBook, 7, 2), QStringLiteral("s:09:12"));
        QCOMPARE(w->cell(dayBook, 7, 3), QStringLiteral("n:5.3"));
        QCOMPARE(w->cell(dayBook, 8, 3), QStringLiteral("n:5.4"));
        QCOMPARE(w->transfer.nextChartRow, 9);

        // A time mark takes the next row; the record it displaced is never sent.
        w->clock.setTime(QTime(10, 45, 7));
        w->transfer.MarkTimeRow();
        QCOMPARE(w->cell(dayBook, 9, 2), QStringLiteral("s:10:45:07"));
        QStringList more = ownRecords;
        more << enel(QStringLiteral("5,5"), QStringLiteral("09:14"))
             << enel(QStringLiteral("5,6"), QStringLiteral("09:15"));
        load(more);
        // Record n belongs in row n + 4. The fifth, 5,5, would fall in row 9, which the mark
        // holds, so no price appears there; the sixth goes to row 10.
        QCOMPARE(w->cell(dayBook, 9, 3), QString());
        QCOMPARE(w->cell(dayBook, 10, 3), QStringLiteral("n:5.6"));
        QCOMPARE(w->transfer.nextChartRow, 11);
    }

    void aRecordWithoutPriceTakesItsRowWithTheLastPricedTime()
    {
        w->server.openWorkbook(dayBook);
        const QStringList day{enel(QStringLiteral("5,1"), QStringLiteral("09:10"))};
        writeTicks(day);
        prepare();
        load({day.at(0), enel(QStringLiteral("0"), QStringLiteral("09:11")),
              enel(QStringLiteral("5,3"), QStringLiteral("09:12"))});
        // The record without a price still uses up row 6, but its time cell repeats 09:10 and not
        // its own 09:11. The priced record after it shows its own time again.
        QCOMPARE(w->cell(dayBook, 6, 2), QStringLiteral("s:09:10"));
        QCOMPARE(w->cell(dayBook, 6, 3), QStringLiteral("n:0"));
        QCOMPARE(w->cell(dayBook, 7, 2), QStringLiteral("s:09:12"));
        QCOMPARE(w->cell(dayBook, 7, 3), QStringLiteral("n:5.3"));
        // Another window's loads send nothing.
        const int before = w->pokes;
        // Window 1 gets the same security, so only the slot number tells its records from those of
        // window 0. load() would not do here, since it reloads the selected window.
        w->chartSlots[1].securityKey = key;
        w->charts.LoadChartSamples(1);
        QCOMPARE(w->pokes, before);
    }

    void workbookClosedWhileTransferring()
    {
        w->server.openWorkbook(dayBook);
        writeTicks({enel(QStringLiteral("5,1"), QStringLiteral("09:10"))});
        prepare();
        // Shown by hand, so that finding it hidden afterwards can be put down to the transfer
        // switching off.
        w->controls.Label4.show();
        w->server.closeWorkbook(dayBook);
        w->messenger.clear();
        // 09:11 is the first record not yet sent, so its row is the one that meets the closed
        // workbook.
        load({enel(QStringLiteral("5,1"), QStringLiteral("09:10")),
              enel(QStringLiteral("5,2"), QStringLiteral("09:11"))});
        QVERIFY(!w->state.modes.chartTransferOn());
        QVERIFY(!w->controls.Label4.isVisible());
        QVERIFY(!w->controls.Command10.isBold());
        QVERIFY(w->messenger.messages.isEmpty());
        // Nothing more is sent once it is off.
        const int before = w->pokes;
        load({enel(QStringLiteral("5,1"), QStringLiteral("09:10")),
              enel(QStringLiteral("5,2"), QStringLiteral("09:11")),
              enel(QStringLiteral("5,3"), QStringLiteral("09:12"))});
        QCOMPARE(w->pokes, before);
    }

    void preOpeningSendsTimeAndPriceToItsOwnWorkbook()
    {
        // Both books are open, so the empty day book at the end shows that pre-opening rows go to
        // Divezua.xls alone.
        w->server.openWorkbook(dayBook);
        w->server.openWorkbook(preBook);
        w->state.modes.setDataMode(1);
        w->clock.setTime(QTime(8, 40));
        const QStringList records{fx::preOpeningRecord(
            QStringLiteral("ENEL"), QStringLiteral("5,1"), QStringLiteral("08:20"))};
        QVERIFY(w->temp.folder.rewrite(QStringLiteral("Divezua.txt"),
                                       records.join(quotes::lineBreak) + quotes::lineBreak));
        // Set by hand, because writeTicks writes and measures Divezu.txt only.
        w->state.dataFileLength = 38;
        prepare();
        QCOMPARE(w->transfer.chartWorkbook, preBook);
        QVERIFY(w->cell(preBook, 2, 2).startsWith(QStringLiteral("s:Pre apertura Titolo: ENEL")));
        QCOMPARE(w->cell(preBook, 5, 2), QStringLiteral("s:08:20"));
        QCOMPARE(w->cell(preBook, 5, 3), QStringLiteral("n:5.1"));
        // Pre-opening records carry no minimum or maximum, so column 4 stays empty, here and in
        // the live row below.
        QCOMPARE(w->cell(preBook, 5, 4), QString());
        QCOMPARE(w->transfer.currentQuoteFile, QStringLiteral("Divezu.txt"));

        load({records.at(0), fx::preOpeningRecord(QStringLiteral("ENEL"), QStringLiteral("5,2"),
                                                  QStringLiteral("08:21"))},
             QStringLiteral("Divezua.txt"));
        QCOMPARE(w->cell(preBook, 6, 3), QStringLiteral("n:5.2"));
        QCOMPARE(w->cell(preBook, 6, 4), QString());
        QVERIFY(w->book(dayBook)->cells().empty());
    }
};

QTEST_GUILESS_MAIN(TestChartTransfer)
#include "test_chart_transfer.moc"
