/*
 * Checks the workbook file reader by making .xlsx files in three ways: with the program's own
 * writer, with a Python script, and as zip archives put together by hand. Each test writes a file
 * into a temporary folder, reads it with readWorkbookFile and compares the cells and the notKept
 * list, or expects no result and an error text. The folder lasts for the whole run and the rows of
 * a data table reuse one file name, so each row must replace the file whole before reading it.
 * Most cases come from the _data slot that Qt Test runs before the test of the same name.
 */
#include <Workbook.h>
#include <WorkbookFile.h>
#include <WorkbookFileReader.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

#include <sys/stat.h>

using sheets::Cell;
using sheets::Workbook;
using Cells = Workbook::Cells;

// Lets a data table column hold the whole cell map, for addColumn and QFETCH. The macro
// specialises a Qt template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Cells)

namespace {

// Sets only the kind and the number, so the text stays at its default and the cell can equal one
// the reader made.
Cell number(double v)
{
    Cell c;
    c.kind = Cell::Kind::Number;
    c.number = v;
    return c;
}

Cell text(const QString& t)
{
    Cell c;
    c.kind = Cell::Kind::Text;
    c.text = t;
    return c;
}

// Turns the cells into one line each, as in `r1c2 -0.5`, so that a failed comparison shows where
// the maps differ. Seventeen digits tell any two different doubles apart. Texts are cut to 40
// characters to keep the message short, so equal descriptions do not prove equal cells.
QString described(const Cells& cells)
{
    QStringList out;
    for (const auto& [at, cell] : cells)
        out.append(QStringLiteral("r%1c%2 %3").arg(at.first).arg(at.second).arg(
            cell.kind == Cell::Kind::Number ? QString::number(cell.number, 'g', 17)
                                            : u'"' + cell.text.left(40) + u'"'));
    return out.join(u'\n');
}

// A zip archive of the given parts, as another program might write one.
bool writePackage(const QString& path, const QList<std::pair<QString, QByteArray>>& parts)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    bool ok = true;
    for (const auto& [name, data] : parts) {
        zip_fileinfo info = {};
        // Once a step fails, the && skips the zip calls for the parts that remain, and ok stays
        // false.
        ok = ok &&
             zipOpenNewFileInZip64(zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0,
                                   nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0) == ZIP_OK &&
             zipWriteInFileInZip(zip, data.constData(), unsigned(data.size())) == ZIP_OK &&
             zipCloseFileInZip(zip) == ZIP_OK;
    }
    // The archive is closed before ok is looked at, so the handle is released after a failed part
    // too. Closing also writes the central directory, without which the file is no archive.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// The list of types is empty, yet readsWhatOtherMakersWrite expects a package with it to be read.
const QByteArray contentTypes =
    R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)";
const QByteArray rootRelationships =
    R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
// The sheet names no file. Its r:id of rId7 leads to the relationship of that Id in
// sheetAndStrings, which gives the path.
const QByteArray oneSheet =
    R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Dati" sheetId="1" r:id="rId7"/></sheets></workbook>)";
// The two targets are written in different forms on purpose of coverage: `fogli/dati.xml` is
// relative to the folder of the workbook part, giving `xl/fogli/dati.xml`, while `/xl/testi.xml`
// starts at the root of the package.
const QByteArray sheetAndStrings =
    R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="fogli/dati.xml"/><Relationship Id="rId8" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="/xl/testi.xml"/></Relationships>)";

QByteArray worksheet(const QByteArray& sheetData)
{
    return R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
           sheetData + "</sheetData></worksheet>";
}

QByteArray sharedStrings(const QByteArray& items)
{
    return R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" +
           items + "</sst>";
}

// A workbook of another maker: the sheet and its texts under names of their own.
QList<std::pair<QString, QByteArray>> package(const QByteArray& sheetData,
                                              const QByteArray& strings = {})
{
    // The part names must agree with the targets in the relationships above. With no strings
    // given, the shared text part is still there but holds no items.
    return {{QStringLiteral("[Content_Types].xml"), contentTypes},
            {QStringLiteral("_rels/.rels"), rootRelationships},
            {QStringLiteral("xl/workbook.xml"), oneSheet},
            {QStringLiteral("xl/_rels/workbook.xml.rels"), sheetAndStrings},
            {QStringLiteral("xl/fogli/dati.xml"), worksheet(sheetData)},
            {QStringLiteral("xl/testi.xml"), sharedStrings(strings)}};
}

} // namespace

// The workbook files of kevro-sheets read back: what its writer wrote, what openpyxl and
// other makers write, and files that cannot be read.
class TestWorkbookFile : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }

    // Runs the writer script with the file and the extra as arguments and the cells on its
    // standard input: one line a cell, with row, column, `s` for text or `n` for number, and
    // value, parted by tabs. The error gets whatever the script printed on its error channel, even
    // when it succeeds.
    bool writeWithOpenpyxl(const QString& file, const QString& extra, const QByteArray& cells,
                           QString* error)
    {
        QProcess writer;
        writer.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(XLSX_WRITER), file, extra});
        writer.write(cells);
        // Gives the script its end of input; a script that reads to the end would otherwise wait
        // until the timeout.
        writer.closeWriteChannel();
        // waitForFinished is false if the script did not start or is still running after 60
        // seconds; the exit code counts only once it has ended.
        const bool ok = writer.waitForFinished(60000) && writer.exitCode() == 0;
        *error = QString::fromUtf8(writer.readAllStandardError());
        return ok;
    }

private Q_SLOTS:
    void readsBackWhatTheWriterWrote_data()
    {
        QTest::addColumn<Cells>("cells");
        QTest::newRow("nothing") << Cells{};
        // Values must come back exactly, whatever notation the file uses. 2147483648 is one more
        // than a signed 32-bit integer can hold.
        QTest::newRow("numbers") << Cells{
            {{1, 1}, number(1.5)},          {{1, 2}, number(-0.5)},
            {{1, 3}, number(0)},            {{2, 1}, number(2147483648.0)},
            {{2, 2}, number(1e15)},         {{2, 3}, number(1e-7)},
            {{2, 4}, number(123456789.125)}, {{3, 1}, number(-1e300)},
            {{3, 2}, number(4.9)},          {{3, 3}, number(12.345)}};
        // Texts that look like numbers or times stay texts, and leading or trailing spaces
        // survive. XML 1.0 cannot hold characters such as \x01 directly, so they need an escape,
        // and a text that already looks like one, such as `_x0041_`, must not come back as `A`.
        // The literal is split after each \x escape because a following letter such as b would be
        // read as another hex digit.
        QTest::newRow("texts") << Cells{
            {{1, 1}, text(QStringLiteral("ENEL"))},
            {{1, 2}, text(QStringLiteral("   12/03/25"))},
            {{1, 3}, text(QStringLiteral("Società"))},
            {{1, 4}, text(QStringLiteral("09:10"))},
            {{1, 5}, text(QStringLiteral("12,5"))},
            {{2, 1}, text(QStringLiteral("<&>\"' fine "))},
            {{2, 2}, text(QStringLiteral("a\x01" "b\x1f" "c\x7f" "d\u0085"))},
            {{2, 3}, text(QStringLiteral("_x0041_ as it stands, _x005F_ too"))},
            {{2, 5}, text(QStringLiteral("_x0000_ _xD800_ _xFFFF_ _x12_"))},
            {{2, 4}, text(QString(sheets::maxCellText, u'x'))},
            {{3, 1}, text(QStringLiteral("ENEL"))}}; // a text twice
        QTest::newRow("empty cells between") << Cells{{{1, 1}, number(1)},
                                                      {{1, 5}, text(QStringLiteral("e"))},
                                                      {{7, 2}, number(7)},
                                                      {{300, 3}, text(QStringLiteral("09:11"))}};
        // The last row is 1048576 and the last column 16384, which is XFD in letters.
        QTest::newRow("the far corners") << Cells{{{1, 16384}, number(2)},
                                                  {{1048576, 1}, text(QStringLiteral("ultima"))},
                                                  {{1048576, 16384}, number(-3)},
                                                  {{400, 5}, number(4)}};
    }

    void readsBackWhatTheWriterWrote()
    {
        QFETCH(Cells, cells);
        const QString file = path(QStringLiteral("Divezu.xlsx"));
        QString error;
        QVERIFY2(sheets::writeWorkbookFile(Workbook(QStringLiteral("Divezu.xls"), cells), file,
                                           &error),
                 qPrintable(error));
        const std::optional<sheets::WorkbookFileContents> read =
            sheets::readWorkbookFile(file, &error);
        QVERIFY2(read, qPrintable(error));
        QCOMPARE(described(read->cells), described(cells));
        // Compares the cells in full, since the descriptions above cut long texts at 40
        // characters.
        QVERIFY(read->cells == cells);
        // A file of the program's own holds nothing that a rewrite would lose.
        QCOMPARE(read->notKept, QStringList());
    }

    void readsAFileOpenpyxlWrote_data()
    {
        // The extra is what the script adds to the sheet or book; notKept is the reader's list
        // joined with commas, so the second sheet gives two entries.
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("notKept");
        QTest::newRow("numbers and texts") << QStringLiteral("none") << QString();
        QTest::newRow("a formula") << QStringLiteral("formula") << QStringLiteral("formulas");
        QTest::newRow("a second sheet") << QStringLiteral("sheet")
                                        << QStringLiteral("2 worksheets,xl/worksheets/sheet2.xml");
        QTest::newRow("a bold cell") << QStringLiteral("format") << QStringLiteral("cell formats");
        QTest::newRow("merged cells") << QStringLiteral("merged") << QStringLiteral("mergeCells");
    }

    // openpyxl writes texts inline in the worksheet and whole numbers as integers.
    void readsAFileOpenpyxlWrote()
    {
        QFETCH(QString, extra);
        QFETCH(QString, notKept);
        const QString file = path(QStringLiteral("openpyxl.xlsx"));
        QString error;
        QVERIFY2(writeWithOpenpyxl(file, extra,
                                   "1\t1\ts\tENEL\n1\t3\tn\t1.5\n1\t4\tn\t2147483648\n"
                                   "1\t5\tn\t-0.5\n3\t1\ts\t  x \n5\t2\ts\tSocietà\n"
                                   "1048576\t16384\ts\tfine\n1048576\t1\tn\t1e15\n",
                                   &error),
                 qPrintable(error));
        const std::optional<sheets::WorkbookFileContents> read =
            sheets::readWorkbookFile(file, &error);
        QVERIFY2(read, qPrintable(error));
        // One set of cells serves every row of the table: an extra may show up in notKept but must
        // not change the cells.
        const Cells expected{{{1, 1}, text(QStringLiteral("ENEL"))},
                             {{1, 3}, number(1.5)},
                             {{1, 4}, number(2147483648.0)},
                             {{1, 5}, number(-0.5)},
                             {{3, 1}, text(QStringLiteral("  x "))},
                             {{5, 2}, text(QStringLiteral("Società"))},
                             {{1048576, 16384}, text(QStringLiteral("fine"))},
                             {{1048576, 1}, number(1e15)}};
        QCOMPARE(described(read->cells), described(expected));
        QCOMPARE(read->notKept.join(u','), notKept);
    }

    // Shared texts in runs with phonetic hints, escaped characters, cells and rows without
    // their numbers, a formula's text, and parts under names of the maker's own.
    void readsWhatOtherMakersWrite()
    {
        const QString file = path(QStringLiteral("other.xlsx"));
        // A cell without a reference follows the one before it, so after B2 come C2 and D2, and
        // the row without a number after row 2 is row 3. Shared text 1 joins its runs `Soc` and
        // `ietà` and leaves out the phonetic `fonetica`. C3 has an empty value and D3 points to an
        // empty text, so neither becomes a cell. AA9 is column 26 + 1 = 27.
        QVERIFY(writePackage(
            file, package(R"(<row r="2"><c r="B2" t="s"><v>0</v></c><c t="s"><v>1</v></c><c s="0"><v> 7.25 </v></c></row>)"
                          R"(<row><c r="A3" t="str"><v>da formula_x000D_</v></c><c r="B3" t="n"><v>-0</v></c><c r="C3"><v/></c><c r="D3" t="s"><v>2</v></c></row>)"
                          R"(<row r="9" ht="30" customHeight="1"><c r="AA9" t="inlineStr"><is><r><t>in</t></r><r><rPr><b/></rPr><t xml:space="preserve"> linea</t></r></is></c></row>)"
                          R"(<row r="10"><c r="A10" t="inlineStr"><is><t>_x0000_ _xd800_ _x00G1_ _x0041</t></is></c></row>)",
                          R"(<si><t>semplice</t></si><si><r><t>Soc</t></r><r><rPr><i/></rPr><t>ietà</t></r><rPh sb="0" eb="1"><t>fonetica</t></rPh></si><si><t/></si>)")));
        QString error;
        const std::optional<sheets::WorkbookFileContents> read =
            sheets::readWorkbookFile(file, &error);
        QVERIFY2(read, qPrintable(error));
        const Cells expected{{{2, 2}, text(QStringLiteral("semplice"))},
                             {{2, 3}, text(QStringLiteral("Società"))},
                             {{2, 4}, number(7.25)},
                             {{3, 1}, text(QStringLiteral("da formula\r"))},
                             {{3, 2}, number(0)},
                             {{9, 27}, text(QStringLiteral("in linea"))},
                             // escapes of no character of a text stay as they stand
                             {{10, 1}, text(QStringLiteral("_x0000_ _xd800_ _x00G1_ _x0041"))}};
        QCOMPARE(described(read->cells), described(expected));
        // Formatting inside a text, a row height and phonetic hints do not count as something
        // lost.
        QCOMPARE(read->notKept, QStringList());
    }

    void refusesWhatCannotBeRead_data()
    {
        QTest::addColumn<QByteArray>("sheetData"); // empty: the file is `bytes`
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not a zip archive") << QByteArray() << QByteArray("before");
        QTest::newRow("an empty file") << QByteArray() << QByteArray("");
        // The cell element is never closed.
        QTest::newRow("broken XML")
            << QByteArray(R"(<row r="1"><c r="A1"><v>1</v></row>)") << QByteArray();
        // The package made for these rows has one shared text, number 0, so index 3 points past
        // the end.
        QTest::newRow("a text that is not there")
            << QByteArray(R"(<row r="1"><c r="A1" t="s"><v>3</v></c></row>)") << QByteArray();
        // XFE is 24 × 676 + 6 × 26 + 5 = 16385, one past the last column.
        QTest::newRow("a cell past the last column")
            << QByteArray(R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)") << QByteArray();
        QTest::newRow("a row past the last row")
            << QByteArray(R"(<row r="1048577"><c><v>1</v></c></row>)") << QByteArray();
        // A decimal comma is not accepted in a number cell.
        QTest::newRow("no number in a number cell")
            << QByteArray(R"(<row r="1"><c r="A1"><v>1,5</v></c></row>)") << QByteArray();
        QTest::newRow("a cell of no known type")
            << QByteArray(R"(<row r="1"><c r="A1" t="q"><v>1</v></c></row>)") << QByteArray();
    }

    void refusesWhatCannotBeRead()
    {
        QFETCH(QByteArray, sheetData);
        QFETCH(QByteArray, bytes);
        const QString file = path(QStringLiteral("damaged.xlsx"));
        if (sheetData.isEmpty()) {
            // Truncate drops what an earlier row left under this name. The file object ends with
            // this block, which writes its buffer out before the reader opens the file.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        } else {
            QVERIFY(writePackage(file, package(sheetData, "<si><t>x</t></si>")));
        }
        QString error;
        QVERIFY(!sheets::readWorkbookFile(file, &error));
        QVERIFY(!error.isEmpty());
        qInfo("%s", qPrintable(error));
    }

    // Neither a folder nor a pipe of that name keeps the reader waiting.
    void refusesWhatIsNoRegularFile()
    {
        const QString folder = path(QStringLiteral("folder.xlsx"));
        const QString pipe = path(QStringLiteral("pipe.xlsx"));
        QVERIFY(QDir().mkdir(folder));
        // Opening a pipe for reading normally blocks until someone opens it for writing, and
        // nobody does here. The reader must find out the kind of file without such an open, or the
        // test would hang.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        for (const QString& file : {folder, pipe}) {
            QString error;
            QVERIFY(!sheets::readWorkbookFile(file, &error));
            QCOMPARE(error, QStringLiteral("it is no regular file"));
        }
    }

    void refusesAPackageWithoutItsParts_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("the package's relationships") << QStringLiteral("_rels/.rels");
        QTest::newRow("the workbook") << QStringLiteral("xl/workbook.xml");
        QTest::newRow("the workbook's relationships") << QStringLiteral("xl/_rels/workbook.xml.rels");
        QTest::newRow("the worksheet") << QStringLiteral("xl/fogli/dati.xml");
    }

    void refusesAPackageWithoutItsParts()
    {
        QFETCH(QString, missing);
        // The one cell is a number and needs no shared text, so the part taken out below is the
        // only thing wrong with the package.
        auto parts = package(R"(<row r="1"><c r="A1"><v>1</v></c></row>)");
        parts.removeIf([&](const auto& p) { return p.first == missing; });
        const QString file = path(QStringLiteral("partial.xlsx"));
        QVERIFY(writePackage(file, parts));
        QString error;
        QVERIFY(!sheets::readWorkbookFile(file, &error));
        QVERIFY(!error.isEmpty());
    }

    // A file cut short, or changed in its packed worksheet, as a disk or a copy may leave it.
    void refusesADamagedFile_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::newRow("cut in half") << true;
        QTest::newRow("a byte of the worksheet changed") << false;
    }

    void refusesADamagedFile()
    {
        QFETCH(bool, cut);
        Cells cells;
        // Two thousand different numbers make the packed worksheet long enough for the byte
        // changed below, 200 into its data, to lie within it.
        for (int r = 1; r <= 2000; ++r)
            cells.emplace(std::pair{r, 2}, number(r * 1.25));
        const QString file = path(QStringLiteral("Divezu.xlsx"));
        QString error;
        QVERIFY(sheets::writeWorkbookFile(Workbook(QStringLiteral("Divezu.xls"), cells), file,
                                          &error));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        if (cut) {
            // A zip archive has its central directory at the end, so the first half alone has lost
            // it.
            bytes.truncate(bytes.size() / 2);
        } else {
            // The worksheet's data follow its local header: 30 bytes, the name, the extra field.
            const QByteArray name("xl/worksheets/sheet1.xml");
            // The name stands in the local header and again in the central directory at the end;
            // the first match is the local one.
            const qsizetype at = bytes.indexOf(name);
            // Also fails when the name is not found, as indexOf then gives -1, and so keeps the
            // reads before it inside the array.
            QVERIFY(at >= 30);
            // The last two bytes of the fixed header, just before the name, hold the length of the
            // extra field, low byte first: 20 and 0 mean 20 bytes.
            const int extra = uchar(bytes[at - 2]) | uchar(bytes[at - 1]) << 8;
            // With the name at offset 30 and no extra field, the data start at 30 + 24 = 54, and
            // the byte changed is at 254.
            const qsizetype data = at + name.size() + extra;
            // XOR with a value other than zero is sure to change the byte. The headers and the
            // directory stay whole, so only the worksheet's data can give the damage away.
            bytes[data + 200] = char(bytes[data + 200] ^ 0x55);
        }
        // Reading left the position at the end of the file. Without going back to the start, the
        // write would leave a gap before the bytes.
        f.resize(0);
        f.seek(0);
        f.write(bytes);
        // Writes out what is buffered, so that the reader sees the whole damaged file.
        f.close();
        QVERIFY(!sheets::readWorkbookFile(file, &error));
        QVERIFY(!error.isEmpty());
        qInfo("%s", qPrintable(error));
    }
};

// Runs the slots under a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestWorkbookFile)
#include "test_workbook_file.moc"
