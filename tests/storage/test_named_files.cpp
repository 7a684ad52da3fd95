/*
 * Runs the windowed program over a temporary folder whose files carry names in unexpected letter
 * case, and checks that it reads and writes those very files. A test lays down its starting files
 * first, then calls start, drives the program through clicks or direct calls, and looks at the
 * messages collected in shown and at the bytes left on disk. Comparing sorted folder listings
 * shows that no second file appeared beside the first. The last two tests cover names that differ
 * only in case, and the leftover of an interrupted rewrite among the user's own copies.
 */
#include "WindowedProgram.h"

#include <QDir>
#include <QPushButton>
#include <QtTest>

#include <functional>

namespace {

const QDate marketDay(2024, 3, 13);

// Hidden entries are asked for because the crash leftover and one of the user's copies begin with
// a dot. The explicit sort gives the order of QStringList::sort, so an expected list sorted the
// same way can be compared directly.
QStringList folderFiles(const QString& dir)
{
    QStringList l = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    l.sort();
    return l;
}

// The program over a folder of its own, at 18:30 of the market day.
struct FolderOwner {
    TempFolder temp;
};
// FolderOwner has to stay the first base: bases are built in order, so the folder exists when its
// path goes to WindowedProgram, and it is destroyed only after the program. As a member of Started
// it would be built too late.
struct Started : FolderOwner, WindowedProgram {
    Started() : WindowedProgram(QDateTime(marketDay, QTime(18, 30)), temp.dir.path(), 12) {}
    QString path(const QString& name) const { return temp.dir.filePath(name); }
};

const QByteArray oldHistory = ">11/03/2024\r\nALFA              19,352\r\n";

struct NamedFile {
    const char* row;
    const char* onDisk;
    QByteArray content;
    // What the program does with the file, and checks that it was the file on disk it used.
    std::function<void(Started&)> use;
};

// Built once, on the first call. The data function hands out indexes and the test looks them up
// here again, so both must see the same list in the same order.
const QList<NamedFile>& namedFiles()
{
    static const QList<NamedFile> all{
        {"settings", "DIVEZU.CFG", "#RAI_1\r\n",
         [](Started& s) {
             s.start();
             QCOMPARE(s.kevro.controls.Text2.text(), QStringLiteral("RAI_1"));
             s.click("Command3");
             // The ">" can only come from the click, since the file held nothing after its first
             // line; Text2 above has already shown the read.
             QVERIFY(readFile(s.path(QStringLiteral("DIVEZU.CFG"))).startsWith("#RAI_1\r\n>"));
         }},
        {"portfolio 1", "divezu1.CFG", ">3728\r\nENEL*****1*100*5*********\r\n",
         [](Started& s) {
             s.start();
             QCOMPARE(s.kevro.portfolioView.Grid2.cell(2, 1), QStringLiteral("ENEL"));
         }},
        {"foreign list", "KEVRO.TLX", "  NOKIA\r\n  SIEMENS\r\n",
         [](Started& s) {
             s.start();
             QCOMPARE(s.kevro.controls.List3.caption(), QStringLiteral("  NOKIA\r\n  SIEMENS\r\n"));
             // The index counts from zero, so NOKIA goes and SIEMENS stays with its two leading
             // spaces.
             s.kevro.securities.RemoveListedSecurity(0);
             QCOMPARE(readFile(s.path(QStringLiteral("KEVRO.TLX"))), QByteArray("  SIEMENS\r\n"));
         }},
        {"decoder script", "DIVEZU.VTS", "old\r\n",
         [](Started& s) {
             s.start();
             s.click("Command8");
             QVERIFY(readFile(s.path(QStringLiteral("DIVEZU.VTS"))).startsWith("VTPLUS SCRIPT"));
             QVERIFY(s.shown.contains(QStringLiteral("File script DIVEZU.VTS creato !")));
         }},
        {"day export", "12032024.TXT", "old\r\n",
         [](Started& s) {
             s.start();
             s.setClosingGrid();
             // With the clock at 13 March the export goes to the file named for 12 March. The file
             // has to begin with the title line, so the old text is replaced and not appended to.
             s.kevro.closingExport.RunClosingExport();
             QVERIFY(readFile(s.path(QStringLiteral("12032024.TXT"))).startsWith("TITOLO.00,"));
             QVERIFY(s.shown.contains(QStringLiteral("Dati salvati nel file 12032024.TXT")));
         }},
        {"quote file", "divezu.TXT", "ALFA             19,352   +1,25 10:15   19,010  19,480\r\n",
         [](Started& s) {
             s.start();
             // The record is asked for under a third spelling, Divezu.txt, while the disk has
             // divezu.TXT. It is the only line, so the file ends up empty but must still exist:
             // the folder listing is compared afterwards.
             s.kevro.deletion.DeleteRecord(
                 QStringLiteral("Divezu.txt"),
                 QStringLiteral("ALFA             19,352   +1,25 10:15   19,010  19,480"),
                 QString());
             QCOMPARE(readFile(s.path(QStringLiteral("divezu.TXT"))), QByteArray());
         }},
        {"companion history", "Zuzar4az.DAX", oldHistory,
         [](Started& s) {
             s.start();
             s.kevro.historySource.SwitchHistorySource();
             QCOMPARE(s.kevro.controls.Label7.caption(), QStringLiteral("fon4j"));
         }},
    };
    return all;
}

} // namespace

// The program's files found whatever the letter case of their names on disk: read and
// written there, named as they are, and no second file beside them.
class TestNamedFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void historyNamedInCapitals()
    {
        Started s;
        writeFile(s.path(QStringLiteral("Divezu.dax")), oldHistory);
        s.start();
        QVERIFY2(!s.shown.join(u'\n').contains(u"Non trovo"_qs), qPrintable(s.shown.join(u'\n')));
        s.setClosingGrid();
        s.click("Command14");
        QVERIFY(s.shown.contains(QStringLiteral("Dati salvati")));
        const QByteArray after = readFile(s.path(QStringLiteral("Divezu.dax")));
        // The old bytes must still lead the file: the days 12 and 13 March are added behind them.
        QVERIFY(after.startsWith(oldHistory));
        QVERIFY(after.contains(">13/03/2024\r\n"));
        QVERIFY(after.contains(">12/03/2024\r\n"));
        QCOMPARE(folderFiles(s.temp.dir.path()), QStringList{QStringLiteral("Divezu.dax")});
        // And the second "S" of the evening finds the day in it.
        s.shown.clear();
        s.click("Command14");
        QVERIFY(s.shown.contains(QStringLiteral("I dati del 13/03/2024 sono gia' nel file !")));
    }

    void programFindsItsFilesWhateverTheirCase_data()
    {
        QTest::addColumn<int>("file");
        for (int i = 0; i < namedFiles().size(); ++i)
            QTest::newRow(namedFiles().at(i).row) << i;
    }
    void programFindsItsFilesWhateverTheirCase()
    {
        QFETCH(int, file);
        const NamedFile& n = namedFiles().at(file);
        Started s;
        const QString onDisk = QString::fromLatin1(n.onDisk);
        writeFile(s.path(onDisk), n.content);
        // Taken after the write and before the use, so it holds just the one name. An equal
        // listing later rules out a new file and a rename, while the content is free to change.
        const QStringList before = folderFiles(s.temp.dir.path());
        n.use(s);
        QCOMPARE(folderFiles(s.temp.dir.path()), before);
        // Nothing said of a second file: there is none.
        QVERIFY(!s.shown.join(u'\n').contains(u"esiste anche"_qs));
    }

    // Needs a file system that tells upper from lower case; elsewhere the second write of a pair
    // would replace the first.
    void twinsOfANameAreToldOnce()
    {
        Started s;
        writeFile(s.path(QStringLiteral("divezu.dax")), oldHistory);
        writeFile(s.path(QStringLiteral("Divezu.dax")), "theirs\r\n");
        writeFile(s.path(QStringLiteral("DIVEZU1.CFG")), ">3728\r\nENEL*****1*100*5*********\r\n");
        writeFile(s.path(QStringLiteral("Divezu1.Cfg")), ">3728\r\nFIAT*****1*100*5*********\r\n");
        writeFile(s.path(QStringLiteral("NOTES.txt")), "a");
        writeFile(s.path(QStringLiteral("notes.txt")), "b");
        s.start();
        // The list must match exactly and in this order, so the NOTES.txt pair, which is not the
        // program's, has to pass without a message.
        QCOMPARE(
            s.shown.filter(u"esiste anche"_qs),
            (QStringList{QStringLiteral("Uso il file DIVEZU1.CFG, esiste anche Divezu1.Cfg !"),
                         QStringLiteral("Uso il file divezu.dax, esiste anche Divezu.dax !")}));
        // ENEL stands in DIVEZU1.CFG and FIAT in its twin, so the cell tells which of the two was
        // read.
        QCOMPARE(s.kevro.portfolioView.Grid2.cell(2, 1), QStringLiteral("ENEL"));
        s.setClosingGrid();
        s.click("Command14");
        QVERIFY(readFile(s.path(QStringLiteral("divezu.dax"))).contains(">13/03/2024\r\n"));
        QCOMPARE(readFile(s.path(QStringLiteral("Divezu.dax"))), QByteArray("theirs\r\n"));
        // Said at the start only.
        QVERIFY(s.shown.filter(u"esiste anche"_qs).size() == 2);
    }

    // The user's own copies, whatever their names, survive a start, a crash of a rewrite and
    // the next start, byte for byte; what the crash left is removed and named.
    void userCopiesSurviveStarts()
    {
        Started s;
        // Several of these end in six characters, as temporary files often do, and one also starts
        // with a dot. They must not be taken for leftovers, which carry the .kevro-tmp- prefix.
        const QStringList copies{
            QStringLiteral("divezu.dax.backup"),  QStringLiteral("divezu.dax.202403"),
            QStringLiteral("Divezu1.cfg.backup"), QStringLiteral("DIVEZU.DAX.OLD123"),
            QStringLiteral("divezu.dax.ABC123"),  QStringLiteral("divezu.dax.bak"),
            QStringLiteral("Divezu.cfg.aB3xY9"),  QStringLiteral("Divezu.lst.123456"),
            QStringLiteral(".divezu.dax.Qw12Er"), QStringLiteral("13032024.txt.Zx98Cv"),
            QStringLiteral("Divezu0.cfg.000000"), QStringLiteral("kevro.tlx.orig"),
            QStringLiteral("divezu.tmp"),         QStringLiteral("kevro.tmp")};
        for (const QString& c : copies)
            writeFile(s.path(c), "copy of " + c.toLatin1());
        writeFile(s.path(QStringLiteral("divezu.dax")), oldHistory);
        s.start();
        // What a rewrite killed before its rename leaves.
        writeFile(s.path(QStringLiteral(".kevro-tmp-divezu.dax-Ab12Cd")), "half a history");
        s.shown.clear();
        // A second LoadWindow on the same object plays the next start. The messages were cleared
        // just before, so the one about the removal must come from this call.
        s.kevro.program.LoadWindow();
        QVERIFY(s.shown.contains(
            QStringLiteral("Rimosso il file temporaneo .kevro-tmp-divezu.dax-Ab12Cd !")));
        QStringList expected = copies + QStringList{QStringLiteral("divezu.dax")};
        expected.sort();
        QCOMPARE(folderFiles(s.temp.dir.path()), expected);
        for (const QString& c : copies)
            QCOMPARE(readFile(s.path(c)), "copy of " + c.toLatin1());
        QCOMPARE(readFile(s.path(QStringLiteral("divezu.dax"))), oldHistory);
    }
};

QTEST_MAIN(TestNamedFiles)
#include "test_named_files.moc"
