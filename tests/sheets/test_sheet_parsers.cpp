/*
 * Checks, without a bus or a file, how client input becomes cells: range items are parsed into a
 * CellRange, poked blocks are split into rows and fields, and fields become numbers, texts or
 * empty cells. The Workbook tests then put these steps together through poke and request, and the
 * last ones cover which names are accepted and what file they map to. Most tests are tables, where
 * a function ending in _data supplies the rows for the one of the same name. Each test builds its
 * own objects, so their order does not matter.
 */
#include <Cell.h>
#include <CellRange.h>
#include <PokeBlock.h>
#include <Workbook.h>
#include <WorkbookFile.h>

#include <QTest>

using sheets::Cell;
using sheets::CellRange;

// Needed for a CellRange to be a column of a test table.
Q_DECLARE_METATYPE(sheets::CellRange)

// The readers of what a client sends: range items, poked blocks and the fields in them.
class TestSheetParsers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The four numbers of a CellRange are first row, last row, first column, last column.
    void rangeItems_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<CellRange>("range");
        auto ok = [](const char* name, const char* item, CellRange r) {
            QTest::newRow(name) << QString::fromLatin1(item) << true << r;
        };
        // Takes a QString, since some rows hold a NUL or a character outside Latin-1. The empty
        // range only fills the column; rangeItems() returns before comparing it.
        auto bad = [](const char* name, const QString& item) {
            QTest::newRow(name) << item << false << CellRange{};
        };
        ok("list sheet", "r1:r260c1:c9", {1, 260, 1, 9});
        ok("whole grid", "r1:r400c1:c10", {1, 400, 1, 10});
        ok("chart sheet", "r2:r400c2:c5", {2, 400, 2, 5});
        // One number without a colon stands for both ends: r5c2:c5 is rows 5 to 5, columns 2 to 5.
        ok("single row", "r5c2:c5", {5, 5, 2, 5});
        ok("single cell", "r7c3", {7, 7, 3, 3});
        ok("capitals", "R1:R2C3:C4", {1, 2, 3, 4});
        // The largest row and column accepted. The two "past the sheet" rows below go one further
        // and must fail.
        ok("last cell of a sheet", "r1048576c16384", {1048576, 1048576, 16384, 16384});
        ok("leading zeros", "r007c01", {7, 7, 1, 1});

        bad("empty", QString());
        bad("rows only", QStringLiteral("r1:r260"));
        bad("columns only", QStringLiteral("c1:c9"));
        bad("columns first", QStringLiteral("c1:c9r1:r2"));
        bad("row zero", QStringLiteral("r0c1"));
        bad("column zero", QStringLiteral("r1c0"));
        bad("rows reversed", QStringLiteral("r9:r1c1"));
        bad("columns reversed", QStringLiteral("r1c9:c1"));
        bad("row past the sheet", QStringLiteral("r1048577c1"));
        bad("column past the sheet", QStringLiteral("r1c16385"));
        // Twenty nines do not fit into 64 bits, so a parser that let the number wrap around could
        // take it for a valid row.
        bad("huge number", QStringLiteral("r99999999999999999999c1"));
        bad("negative", QStringLiteral("r-1c1"));
        bad("plus sign", QStringLiteral("r+1c1"));
        bad("blank inside", QStringLiteral("r1 c1"));
        bad("trailing text", QStringLiteral("r1c1x"));
        // A colon after the row must be followed by a second row number, not by the column part.
        bad("dangling colon", QStringLiteral("r1:c1"));
        bad("colon at the end", QStringLiteral("r1c1:"));
        bad("letter only", QStringLiteral("rc"));
        bad("A1 notation", QStringLiteral("A1:B2"));
        // A parser that stopped at the NUL would see a valid r1c1.
        bad("nul inside", QStringLiteral("r1c1") + QChar(0) + QStringLiteral("1"));
        // U+0661 is the Arabic-Indic digit one, which a Unicode-aware digit test would accept.
        bad("non-ASCII digits", QStringLiteral("r\u0661c1"));
        // The column number has 100001 digits; it must be refused like any other that is too
        // large.
        bad("very long", QStringLiteral("r1c1") + QString(100000, u'1'));
    }

    void rangeItems()
    {
        QFETCH(QString, item);
        QFETCH(bool, valid);
        QFETCH(CellRange, range);
        const std::optional<CellRange> parsed = sheets::parseCellRange(item);
        QCOMPARE(parsed.has_value(), valid);
        if (!valid) return;
        QCOMPARE(*parsed, range);
        // Compares ranges, not texts: r007c01 need not come back with its zeros.
        QCOMPARE(sheets::parseCellRange(sheets::rangeText(*parsed)), parsed);
    }

    // maxRows and maxColumns stand for the size of the target range. A row end closes a row and
    // does not open another, so "a\tb\r\nc\td\r\n" gives two rows, not three.
    void blocks_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<int>("maxRows");
        QTest::addColumn<int>("maxColumns");
        QTest::addColumn<QList<QStringList>>("rows");
        using Rows = QList<QStringList>;
        // A null QString compares equal to an empty one, so this matches an empty field in either
        // form.
        const QString s = QString();
        QTest::newRow("two rows") << QStringLiteral("a\tb\r\nc\td\r\n") << 9 << 9
                                  << Rows{{"a", "b"}, {"c", "d"}};
        QTest::newRow("no final row end") << QStringLiteral("a\tb") << 9 << 9 << Rows{{"a", "b"}};
        QTest::newRow("empty fields kept")
            << QStringLiteral("\t\t\r\n") << 9 << 9 << Rows{{s, s, s}};
        // A row with nothing in it still has one field, an empty one; only an empty block gives no
        // rows.
        QTest::newRow("empty row") << QStringLiteral("\r\nx\r\n") << 9 << 9 << Rows{{s}, {"x"}};
        // CR LF together count as one row end, but each of the two alone ends a row as well.
        QTest::newRow("lone LF and CR end rows")
            << QStringLiteral("a\nb\rc") << 9 << 9 << Rows{{"a"}, {"b"}, {"c"}};
        QTest::newRow("fields past the range dropped")
            << QStringLiteral("1\t2\t3\t4\r\n") << 9 << 2 << Rows{{"1", "2"}};
        QTest::newRow("rows past the range dropped")
            << QStringLiteral("1\r\n2\r\n3\r\n") << 2 << 9 << Rows{{"1"}, {"2"}};
        QTest::newRow("empty block") << QString() << 9 << 9 << Rows{};
        // 100000 tabs separate 100001 fields, of which the 10 that fit are kept. The next row does
        // the same with row ends.
        QTest::newRow("only tabs, wide")
            << QString(100000, u'\t') << 5 << 10 << Rows{QStringList(10, QString())};
        QTest::newRow("only row ends") << QString(100000, u'\n') << 3 << 10 << Rows{{s}, {s}, {s}};
    }

    void blocks()
    {
        QFETCH(QString, block);
        QFETCH(int, maxRows);
        QFETCH(int, maxColumns);
        QFETCH(QList<QStringList>, rows);
        QCOMPARE(sheets::splitBlock(block, maxRows, maxColumns), rows);
    }

    // The kind travels as an int, so the enum needs no registration. The 0.0 beside texts and
    // empty fields is only a filler that fields() does not compare.
    void fields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("number");
        const int n = static_cast<int>(Cell::Kind::Number);
        const int t = static_cast<int>(Cell::Kind::Text);
        const int e = static_cast<int>(Cell::Kind::Empty);
        QTest::newRow("integer") << QStringLiteral("42") << n << 42.0;
        QTest::newRow("decimal point") << QStringLiteral("12.345") << n << 12.345;
        QTest::newRow("leading blank") << QStringLiteral(" 1.5") << n << 1.5;
        QTest::newRow("padded both sides") << QStringLiteral("   7   ") << n << 7.0;
        QTest::newRow("negative") << QStringLiteral("-0.25") << n << -0.25;
        QTest::newRow("plus") << QStringLiteral("+3") << n << 3.0;
        QTest::newRow("no integer part") << QStringLiteral(".5") << n << 0.5;
        QTest::newRow("point at the end") << QStringLiteral("5.") << n << 5.0;
        QTest::newRow("exponent") << QStringLiteral("1.5E+15") << n << 1.5e15;
        QTest::newRow("small exponent") << QStringLiteral("1e-05") << n << 1e-5;
        // 0.0 and -0.0 compare equal, so the sign is checked separately in fields().
        QTest::newRow("minus zero") << QStringLiteral("-0") << n << 0.0;
        // Only a point is a decimal separator; a comma of either use leaves the field a text.
        QTest::newRow("decimal comma") << QStringLiteral("12,5") << t << 0.0;
        QTest::newRow("thousands") << QStringLiteral("1,234.5") << t << 0.0;
        QTest::newRow("time") << QStringLiteral("09:10") << t << 0.0;
        QTest::newRow("dash") << QStringLiteral("-") << t << 0.0;
        QTest::newRow("name") << QStringLiteral("ENEL") << t << 0.0;
        // Blanks alone are a text, while a field of no characters is an empty cell.
        QTest::newRow("blanks only") << QStringLiteral("   ") << t << 0.0;
        QTest::newRow("two points") << QStringLiteral("1.2.3") << t << 0.0;
        QTest::newRow("exponent without digits") << QStringLiteral("1e") << t << 0.0;
        // Too large for a double. It stays a text, as do "inf" and "nan" below, so that a number
        // cell is always finite.
        QTest::newRow("overflow") << QStringLiteral("1e999") << t << 0.0;
        QTest::newRow("inf") << QStringLiteral("inf") << t << 0.0;
        QTest::newRow("nan") << QStringLiteral("nan") << t << 0.0;
        QTest::newRow("hex") << QStringLiteral("0x10") << t << 0.0;
        QTest::newRow("tab-free blank inside") << QStringLiteral("1 2") << t << 0.0;
        QTest::newRow("empty") << QString() << e << 0.0;
    }

    void fields()
    {
        QFETCH(QString, field);
        QFETCH(int, kind);
        QFETCH(double, number);
        const Cell c = sheets::cellFromField(field);
        QCOMPARE(static_cast<int>(c.kind), kind);
        if (c.kind == Cell::Kind::Number) {
            QCOMPARE(c.number, number);
            // The sign bit may be set only for numbers below zero, which rules out a minus zero.
            QVERIFY(!std::signbit(c.number) || c.number < 0);
            // The request gives the number back in a form that reads as the same number.
            QCOMPARE(sheets::cellFromField(sheets::fieldFromCell(c)), c);
        }
        // Blanks are ignored in reading a number but kept in a text: three blanks stay three
        // blanks.
        if (c.kind == Cell::Kind::Text) QCOMPARE(c.text, field);
    }

    void longTextIsCutToTheCellLimit()
    {
        // The text is shortened to exactly the limit instead of being refused.
        const Cell c = sheets::cellFromField(QString(40000, u'x'));
        QCOMPARE(c.text.size(), sheets::maxCellText);
    }

    void pokeFillsFromTheTopLeftCell()
    {
        sheets::Workbook book(QStringLiteral("b.xls"));
        // Ten columns of a wider row reach the sheet; cells the block does not reach stay.
        book.poke({1, 1, 1, 12}, QStringLiteral("keep\tkeep\tkeep"));
        // The range is rows 1 to 3, columns 1 to 2. "out" is a third field and is dropped, so
        // "keep" stays in column 3; the second row leaves column 1 empty and puts 2 in column 2;
        // row 3 gets nothing.
        book.poke({1, 3, 1, 2}, QStringLiteral("a\t 1.5\tout\r\n\t2\r\n"));
        QCOMPARE(book.cell(1, 1).text, QStringLiteral("a"));
        QCOMPARE(book.cell(1, 2).number, 1.5);
        QCOMPARE(book.cell(1, 3).text, QStringLiteral("keep"));
        QVERIFY(book.cell(2, 1).isEmpty());
        QCOMPARE(book.cell(2, 2).number, 2.0);
        // A request always returns the full range: 3 columns give two tabs in each row, and row 3
        // comes back as "\t\t" although nothing was written there.
        QCOMPARE(book.request({1, 3, 1, 3}), QStringLiteral("a\t1.5\tkeep\r\n\t2\t\r\n\t\t\r\n"));

        // A range away from the corner lands where it names.
        book.poke({5, 5, 2, 5}, QStringLiteral("09:10\t 3.25\r\n"));
        // {5, 5, 2, 5} starts at row 5, column 2, so the second field falls in column 3.
        QCOMPARE(book.cell(5, 2).text, QStringLiteral("09:10"));
        QCOMPARE(book.cell(5, 3).number, 3.25);
    }

    // A workbook becomes dirty through a change of content, not through the poke itself. The
    // block's second row has only empty fields, so writing nothing over empty cells must not count
    // as a change either.
    void samePokeTwiceLeavesTheWorkbookSaved()
    {
        sheets::Workbook book(QStringLiteral("b.xls"));
        const QString block = QStringLiteral("x\t1\r\n\t\r\n");
        book.poke({1, 2, 1, 2}, block);
        QVERIFY(book.isDirty());
        book.markSaved();
        book.poke({1, 2, 1, 2}, block);
        QVERIFY(!book.isDirty());
    }

    void workbookNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::addColumn<QString>("file");
        // Three cases for the file name: .xls is replaced by .xlsx, another ending such as .aza is
        // kept and .xlsx added, and .xlsx in any case of letters stays as it is.
        QTest::newRow("list workbook") << "Divezu0.xls" << true << "Divezu0.xlsx";
        QTest::newRow("whole grid") << "dazorez.aza" << true << "dazorez.aza.xlsx";
        QTest::newRow("already xlsx") << "book.XLSX" << true << "book.XLSX";
        QTest::newRow("blank inside") << "my book.xls" << true << "my book.xlsx";
        QTest::newRow("accented") << QStringLiteral("perché.xls") << true
                                  << QStringLiteral("perché.xlsx");
        QTest::newRow("parent") << "../x" << false << "";
        QTest::newRow("dot dot") << ".." << false << "";
        QTest::newRow("absolute") << "/etc/passwd" << false << "";
        QTest::newRow("hidden") << ".hidden" << false << "";
        QTest::newRow("subfolder") << "a/b.xls" << false << "";
        QTest::newRow("backslash") << "a\\b.xls" << false << "";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("control character") << "a\nb.xls" << false << "";
        // On Windows "c:x.xls" names a file on another drive, so a colon is refused as a path
        // separator is.
        QTest::newRow("colon") << "c:x.xls" << false << "";
        // Common file systems allow 255 bytes for a name.
        QTest::newRow("too long") << QString(300, u'a') << false << "";
    }

    void workbookNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QFETCH(QString, file);
        QCOMPARE(sheets::isPlainFileName(name), plain);
        // A refused name has no file name to expect, so its empty column is not compared.
        if (plain) QCOMPARE(sheets::workbookFileName(name), file);
    }
};

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSheetParsers)
#include "test_sheet_parsers.moc"
