/*
 * Checks the closing export in its two forms, a comma-separated text file and a tab-separated
 * table poked into a workbook, and the switch between two history files. RunClosingExport asks the
 * user, writes the text file from the grid rows that qualify, then probes the workbook and pokes
 * the table through the sender. ExportFixture supplies the grid and records what the sender is
 * given. Answers, workbookOpen and pokeError have to be set before the export runs, because it
 * reads them while it works; file, messages and dialogs are compared afterwards.
 */
#include "StorageFixture.h"

#include <storage/ClosingExport.h>
#include <storage/ExportText.h>
#include <storage/HistorySource.h>
#include <storage/StorageTexts.h>

#include <QTest>

using platform::Dialogs;
namespace texts = storage::texts;

namespace {

// Five grid rows, chosen so that the two forms keep different ones: rows 1 and 3 go to both, row 5
// to the table alone, and the short rows 2 and 4 to neither.
struct ExportFixture : StorageFixture {
    ExportFixture()
    {
        // The decimal comma and the volume are converted on the way out: 7,5 becomes 7.5 and 12
        // becomes 12000.
        ClosingRow two{QStringLiteral("BANCA DEL NORD")};
        two.reference = QStringLiteral("7,5");
        two.volume = QStringLiteral("12");
        // With no opening price and no volume this row is left out of the text file, while the
        // table keeps it with 0 in both columns.
        ClosingRow index{QStringLiteral("KVX 30")};
        index.open = QStringLiteral("-");
        index.volume = QStringLiteral("0");
        setGrid(closingHeading(QStringLiteral("12-03"), QStringLiteral("13-03")),
                {ClosingRow{QStringLiteral("ALFA")}.line(), QStringLiteral(" SHORT ROW"),
                 two.line(), quotes::padRight(QStringLiteral(" SEVENTY"), 70), index.line()});
        // Set in the body, when the members declared after exporter, sender among them, are
        // already built.
        exporter.setSender(&sender);
    }
    storage::ClosingExport exporter{store, messenger, clock, folder};
    QStringList probed;
    // One entry for each poke, as name, item and text in that order; the tests index it by
    // position.
    QList<QStringList> poked;
    bool workbookOpen = true;
    // Returned by each poke; 0 counts as success, another value ends up in the error dialog.
    int pokeError = 0;
    // The spreadsheet program as the export sees it.
    struct Sender : storage::WorkbookSender {
        explicit Sender(ExportFixture& f) : f(f) {}
        // Records the name even when it answers false, so a test can tell a failed probe from one
        // that was not made.
        bool ProbeWorkbook(const QString& name) override
        {
            f.probed.append(name);
            return f.workbookOpen;
        }
        int PokeSequence(const QString& name, const QString& item, const QString& text) override
        {
            f.poked.append({name, item, text});
            return f.pokeError;
        }
        ExportFixture& f;
    } sender{*this};
};

// Named by day, month and year of the first date in the heading, 12-03, not of the second, 13-03.
const QString exportFile = QStringLiteral("12032024.txt");

} // namespace

class TestExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Blanks inside the name become dots and the padding after it is dropped. The last name has
    // exactly 16 characters, so its final blank, the 14th, still lies in the range that is
    // converted.
    void exportLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one word") << "ALFA"
                                  << "ALFA,20240312,19.100,19.480,19.010,19.352,1234000";
        QTest::newRow("inner blanks")
            << "BANCA DEL NORD"
            << "BANCA.DEL.NORD,20240312,19.100,19.480,19.010,19.352,1234000";
        QTest::newRow("sixteen characters") << "A B C D E F G HI"
                                            << "A.B.C.D.E.F.G.HI,20240312,19.100,19.480,19.010,"
                                               "19.352,1234000";
    }
    void exportLine()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // The price before the volume is the reference price, 19.352. Unlike the table, the text
        // form keeps trailing zeros, as in 19.100.
        QCOMPARE(storage::ExportLine(ClosingRow{name}.line(), QDate(2024, 3, 12)), expected);
    }

    // A name that reaches position 18 keeps a blank after its 16th character.
    void blanksAfterTheSixteenthStay()
    {
        QString line = ClosingRow{QStringLiteral("X")}.line();
        // This text has 17 characters and replaces 18, so the row gets one shorter; the next line
        // then sets the 18th position by itself.
        line.replace(0, 18, QStringLiteral("ABCDEFGHIJKLMNO Q"));
        line[17] = u'R';
        // The blank is the 16th character (index 15), the last one that turns into a dot.
        QCOMPARE(storage::ExportName(line), QStringLiteral("ABCDEFGHIJKLMNO.QR"));
        line.replace(0, 18, QStringLiteral("ABCDEFGHIJKLMNOP R"));
        // Here the blank is the 17th character (index 16), one past the limit, and stays.
        QCOMPARE(storage::ExportName(line), QStringLiteral("ABCDEFGHIJKLMNOP R"));
    }

    void exportWritesQualifyingRowsAndReplaces()
    {
        ExportFixture f;
        f.messenger.dialogs.setDefaultAnswer(Dialogs::Yes);
        // A file of the same day with other content: had the export appended, the comparison below
        // would find these lines first.
        QVERIFY(f.folder.rewrite(exportFile, QStringLiteral("an older export\r\nof that day\r\n")));
        f.exporter.RunClosingExport();
        const QString expected =
            QStringLiteral("ALFA,20240312,19.100,19.480,19.010,19.352,1234000\r\n"
                           "BANCA.DEL.NORD,20240312,19.100,19.480,19.010,7.5,12000\r\n");
        QCOMPARE(QString::fromLatin1(fileBytes(f.folder, exportFile)), expected);
        // One question covers both the file and the table; the poke asks nothing of its own.
        QCOMPARE(
            f.messenger.dialogs.questions,
            QStringList{texts::exportQuestion + QStringLiteral("\r\n\r\n") + texts::checkFirst});
        // Running it again gives the same bytes, since the file is replaced and no line is
        // doubled.
        f.exporter.RunClosingExport();
        QCOMPARE(QString::fromLatin1(fileBytes(f.folder, exportFile)), expected);
        QCOMPARE(f.messenger.messages.count(QStringLiteral("Dati salvati nel file 12032024.txt")),
                 2);
    }

    // The table drops trailing zeros, 19,100 giving 19.1, and has a closing price column that the
    // text file lacks. Num is the row's number in the grid, so skipped rows leave gaps: 1, 3, 5.
    void tableCarriesWholePrices()
    {
        ExportFixture f;
        f.messenger.dialogs.setDefaultAnswer(Dialogs::Yes);
        f.exporter.RunClosingExport();
        QCOMPARE(f.probed, QStringList{QStringLiteral("kevrorv.xls")});
        QCOMPARE(f.poked.size(), 1);
        QCOMPARE(f.poked.at(0).at(0), QStringLiteral("kevrorv.xls"));
        // The nine columns of the range match the nine headings of the table; the range is the
        // same however few rows are filled.
        QCOMPARE(f.poked.at(0).at(1), QStringLiteral("r1:r400c1:c9"));
        const QString table = f.poked.at(0).at(2);
        QCOMPARE(table, QStringLiteral(
                            "Num\tTitolo\tData\tApertura\tMax\tMin\tChius\tRifer\tVol eu\r\n"
                            "1\tALFA\t20240312\t19.1\t19.48\t19.01\t19.33\t19.352\t1234000\r\n"
                            "3\tBANCA DEL NORD\t20240312\t19.1\t19.48\t19.01\t19.33\t7.5\t12000\r\n"
                            "5\tKVX 30\t20240312\t0\t19.48\t19.01\t19.33\t19.352\t0\r\n"));
        // The number in the message is the length of the poked text in characters, tabs and line
        // ends included.
        QVERIFY(f.messenger.messages.contains(texts::sheetSaved + QStringLiteral(" ") +
                                              QString::number(table.size())));
    }

    void exportEndsEarly_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");
        // An empty message column stands for no message at all: the user who said No is told
        // nothing more.
        QTest::newRow("No") << closingHeading(QStringLiteral("12-03"), QStringLiteral("13-03"))
                            << int(Dialogs::No) << QString();
        QTest::newRow("no date") << quotes::padRight(QStringLiteral(" Nome"), 77)
                                 << int(Dialogs::Yes) << texts::noClosingData;
    }
    void exportEndsEarly()
    {
        QFETCH(QString, heading);
        QFETCH(int, answer);
        QFETCH(QString, message);
        ExportFixture f;
        // Row 0 holds the heading the export takes its date from; this replaces the one set by the
        // fixture.
        f.store.setCell(0, 1, heading);
        f.messenger.dialogs.queueAnswer(answer);
        f.exporter.RunClosingExport();
        QVERIFY(!f.folder.exists(exportFile));
        QVERIFY(f.poked.isEmpty());
        QCOMPARE(f.messenger.messages, message.isEmpty() ? QStringList() : QStringList{message});
    }

    void workbookMissingOrFailing()
    {
        ExportFixture f;
        f.messenger.dialogs.setDefaultAnswer(Dialogs::Yes);
        f.workbookOpen = false;
        f.exporter.RunClosingExport();
        // The text file does not depend on the workbook: it is written even when the probe fails.
        QVERIFY(f.folder.exists(exportFile));
        QVERIFY(f.poked.isEmpty());
        QCOMPARE(f.messenger.messages.last(), QStringLiteral("Non ho trovato kevrorv.xls"));

        f.workbookOpen = true;
        f.pokeError = 28;
        // Drops what the first run recorded, so that the checks below see the second call alone.
        f.messenger.clear();
        // Called directly, the table step needs no answer from the user. A failed poke shows its
        // number in a dialog and leaves out the saved message.
        f.exporter.SpreadsheetValues();
        QCOMPARE(f.messenger.dialogs.informations, QStringList{QStringLiteral("errore 28")});
        QVERIFY(f.messenger.messages.isEmpty());
    }

    void failedWriteSaysErrorNotSaved()
    {
        ExportFixture f;
        // The folder is never created, so opening the file for writing fails with ENOENT, whose
        // text and number the dialog has to carry.
        platform::WorkFolder gone(f.folder.path(QStringLiteral("missing")));
        storage::ClosingExport exporter{f.store, f.messenger, f.clock, gone};
        f.messenger.dialogs.setDefaultAnswer(Dialogs::Yes);
        exporter.RunClosingExport();
        QCOMPARE(f.messenger.dialogs.informations.size(), 1);
        QCOMPARE(f.messenger.dialogs.informations.at(0),
                 QStringLiteral("ERRORE ! Dati NON salvati nel file 12032024.txt: ") +
                     QString::fromLocal8Bit(std::strerror(ENOENT)) +
                     QStringLiteral(" (errore %1)").arg(ENOENT));
        QVERIFY(
            !f.messenger.messages.contains(QStringLiteral("Dati salvati nel file 12032024.txt")));
    }

    void companionSwitch()
    {
        StorageFixture f;
        // A reference to the string kept by the modes, so the later comparisons see each switch
        // without fetching the name again.
        const QString& historyInUse = f.state.modes.historyFile();
        storage::HistorySource source{f.state.modes, f.files, f.messenger, f.folder};
        int redraws = 0;
        QObject::connect(&source, &storage::HistorySource::sourceSwitched, [&] { ++redraws; });
        f.controls.Label7.setCaption(f.files.baseName);

        // A switch that finds no file changes nothing: caption, file in use and redraw count stay
        // as they were.
        source.SwitchHistorySource(); // no companion file
        QCOMPARE(f.controls.Label7.caption(), QStringLiteral("Divezu"));
        QCOMPARE(historyInUse, QStringLiteral("divezu.dax"));
        QCOMPARE(f.messenger.messages, QStringList{QStringLiteral("Non trovo Zuzar4az.dax !")});
        QCOMPARE(redraws, 0);

        // An empty file is enough, as the switch asks for its presence and not for records in it.
        QVERIFY(f.folder.rewrite(QStringLiteral("zuzar4az.dax"), QString()));
        source.SwitchHistorySource();
        QCOMPARE(f.controls.Label7.caption(), QStringLiteral("fon4j"));
        QCOMPARE(historyInUse, QStringLiteral("zuzar4az.dax"));
        source.SwitchHistorySource();
        QCOMPARE(f.controls.Label7.caption(), QStringLiteral("Divezu"));
        QCOMPARE(historyInUse, QStringLiteral("divezu.dax"));
        // One signal for each switch that took place, there and back; the refused one sent none.
        QCOMPARE(redraws, 2);
    }
};

// Runs under a QCoreApplication, so the tests may not create a QWidget.
QTEST_GUILESS_MAIN(TestExport)
#include "test_export.moc"

#include <cerrno>
#include <cstring>
