/*
 * Checks the text blocks that fill the workbooks by calling the functions that build them
 * directly, with no server or link involved. Rows end with CR LF and cells are parted by TABs, so
 * the tests cut a block the same way and compare the pieces. Numbers come in with decimal commas
 * and go out with a point. The sheet builders follow their records with rows of bare TABs, and a
 * chart sheet also reports its record count and the first row after the records.
 */
#include "SheetFixture.h"

#include <spreadsheet/SheetBlocks.h>

#include <QTest>

using namespace spreadsheet;

namespace {

// "a\r\nb\r\n" splits into a, b and an empty tail. Just that one tail is removed, so blank rows at
// the end of a block still count; an empty text stays one empty row.
QStringList rowsOf(const QString& text)
{
    QStringList rows = text.split(QStringLiteral("\r\n"));
    if (!text.isEmpty() && rows.last().isEmpty()) rows.removeLast();
    return rows;
}

const QDate day(2025, 3, 12);

} // namespace

// The text blocks of the feeds, cell by cell.
class TestSheetBlocks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void generalNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("minus zero") << -0.0 << "0";
        QTest::newRow("whole") << 5.0 << "5";
        QTest::newRow("decimals") << 12.345 << "12.345";
        QTest::newRow("negative") << -0.5 << "-0.5";
        QTest::newRow("small, no exponent") << 0.00001 << "0.00001";
        QTest::newRow("large, no separator") << 1234567.125 << "1234567.125";
    }

    void generalNumbers()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(GeneralNumber(value), text);
        // Whatever the regional settings, the stand-in reads it back as the same number.
        const sheets::Cell c = sheets::cellFromField(text);
        QCOMPARE(c.kind, sheets::Cell::Kind::Number);
        QCOMPARE(c.number, value);
    }

    // Padding and a plus sign go, a minus stays; a lone dash or a blank field becomes 0, not an
    // empty cell.
    void numberCellsReadDecimalCommas_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("cell");
        QTest::newRow("comma") << "  5,123"
                               << "5.123";
        QTest::newRow("sign") << "   +1,25"
                              << "1.25";
        QTest::newRow("minus") << "   -0,75"
                               << "-0.75";
        QTest::newRow("dash") << "      -"
                              << "0";
        QTest::newRow("blank") << "       "
                               << "0";
    }

    void numberCellsReadDecimalCommas()
    {
        QFETCH(QString, field);
        QFETCH(QString, cell);
        QCOMPARE(NumberCell(field), cell);
    }

    void listSheet()
    {
        quotes::PortfolioTable portfolio;
        using P = quotes::PortfolioTable;
        portfolio.set(1, P::linkedName, QStringLiteral("ENEL"));
        portfolio.set(1, P::linkedLine, fx::quoteLine(QStringLiteral("ENEL")));
        // Entry 2 is empty; entry 3 has a name whose line has not been captured yet.
        portfolio.set(3, P::linkedName, QStringLiteral("FIAT"));
        const QString heading =
            QStringLiteral(" Nome                 Var%  Ultimo  Ora   Apert.    Min    Max   "
                           "Uff.  Rifer.");
        const QStringList rows =
            rowsOf(ListSheetText(QStringLiteral("12-03"), day, heading, portfolio));
        // The heading and 250 entries; entry n is at index n, whether it is filled or not.
        QCOMPARE(rows.size(), 251);

        // The heading: blanks and the page date, then the grid heading from its 12th
        // character, with TABs at the fixed places.
        QString expected = QStringLiteral("   12/03/25") + heading.mid(11);
        // Positions count from 1, and each TAB overwrites a character, so the length stays. Three
        // blanks and 12/03/25 make 11 characters, hence the join at index 11.
        for (int p : {22, 28, 35, 40, 47, 57, 65, 71})
            expected[p - 1] = u'\t';
        QCOMPARE(rows.at(0), expected);

        // Name, change, last, time, open, low, high, official and reference come first, from the
        // LineValues defaults: "+1,25" gives 1.25 and "5,100" gives 5.1.
        QCOMPARE(rows.at(1).split(u'\t'), QStringList({"ENEL", "1.25", "5.123", "10:15", "5.1",
                                                       "5.05", "5.2", "5.11", "5.06", "60"}));
        QCOMPARE(rows.at(2), QString(8, u'\t'));
        QCOMPARE(rows.at(3).split(u'\t'),
                 QStringList({"FIAT", "0", "0", "", "0", "0", "0", "0", "0", ""}));
        for (int r = 4; r <= 250; ++r)
            QCOMPARE(rows.at(r), QString(8, u'\t'));
    }

    void listSheetPageDateThatIsNoDate()
    {
        // A proper page date takes its year from the day passed in; this one is kept as it stands.
        // The empty heading is not padded out to the TAB places.
        const QStringList rows = rowsOf(ListSheetText(QStringLiteral("xx-yy"), day, QString(), {}));
        QCOMPARE(rows.at(0), QStringLiteral("   xx-yy"));
    }

    void wholeGridSheet()
    {
        quotes::QuoteGridModel store;
        store.setGridRowCount(6);
        store.setLine(1, fx::quoteLine(QStringLiteral("A2A")));
        store.setLine(2, QStringLiteral(" ---- separator ----"));
        // Cut to exactly 70 characters, the longest line that is still left out.
        store.setLine(3, fx::quoteLine(QStringLiteral("ENEL")).left(70));
        fx::LineValues v;
        v.name = QStringLiteral("ZIGNAGO VETRO");
        v.last = QStringLiteral("-");
        store.setLine(4, fx::quoteLine(v));
        const QStringList rows = rowsOf(WholeGridText(QStringLiteral("Divezu 12-03"), store));

        QCOMPARE(rows.at(0), QStringLiteral("Divezu 12-03"));
        // The heading has 11 columns, the record rows 10. Unlike in the list sheet, the last price
        // precedes the change and the time closes the row.
        QCOMPARE(rows.at(1).split(u'\t').size(), 11);
        QCOMPARE(rows.at(1).split(u'\t').at(10), QStringLiteral("Ritardo"));
        // Rows of 70 characters or fewer are left out, so the numbers skip.
        QCOMPARE(rows.at(2).split(u'\t'), QStringList({"1", "A2A", "5.123", "1.25", "5.1", "5.05",
                                                       "5.2", "5.11", "5.06", "10:15"}));
        QCOMPARE(rows.at(3).split(u'\t').mid(0, 3), QStringList({"4", "ZIGNAGO VETRO", "0"}));
        QCOMPARE(rows.size(), 2 + 2 + 10);
        for (int r = 4; r < rows.size(); ++r)
            QCOMPARE(rows.at(r), QString(9, u'\t'));
    }

    void daySheet_data()
    {
        QTest::addColumn<int>("dataMode");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("recordRows");
        // Searched as "Enel", both ENEL and enel match, so case is ignored, and FIAT is dropped. A
        // price of 0 does not drop a record.
        const QStringList normal{
            fx::tickRecord(QStringLiteral("ENEL"), QStringLiteral("5,123"),
                           QStringLiteral("09:12")),
            fx::tickRecord(QStringLiteral("FIAT"), QStringLiteral("9,5"), QStringLiteral("09:12")),
            fx::tickRecord(QStringLiteral("enel"), QStringLiteral("0"), QStringLiteral("09:13"))};
        QTest::newRow("normal mode")
            << 0 << normal << QStringLiteral("Titolo: Enel 12-")
            << QStringList{"09:12\t5.123\t5.05\t5.2", "09:13\t0\t5.05\t5.2"};
        QTest::newRow("pre-opening: time and price")
            << 1
            << QStringList{fx::preOpeningRecord(QStringLiteral("ENEL"), QStringLiteral("5,1"),
                                                QStringLiteral("08:20"))}
            << QStringLiteral("Pre apertura Titolo: Enel 12-") << QStringList{"08:20\t5.1"};
        QTest::newRow("no record")
            << 0 << QStringList{} << QStringLiteral("Titolo: Enel 12-") << QStringList{};
    }

    void daySheet()
    {
        QFETCH(int, dataMode);
        QFETCH(QStringList, records);
        QFETCH(QString, title);
        QFETCH(QStringList, recordRows);
        const ChartSheet s = DaySheetText(QStringLiteral("Enel"), day, dataMode, records);
        const QStringList rows = rowsOf(s.text);
        QCOMPARE(rows.size(), 399); // rows 2..400
        // Only the ends of the date are compared, "12-" and "-25"; the month between them is left
        // open.
        QVERIFY2(rows.at(0).startsWith(title), qPrintable(rows.at(0)));
        QVERIFY(rows.at(0).endsWith(QStringLiteral("-25")));
        QCOMPARE(rows.at(1), QString());
        // Min and Max stay in the heading in pre-opening mode too, whose rows fill just time and
        // price.
        QCOMPARE(rows.at(2), QStringLiteral("\tFlash\tMin\tMax"));
        QCOMPARE(rows.mid(3, recordRows.size()), recordRows);
        QCOMPARE(s.records, recordRows.size());
        // Index 0 is sheet row 2, so the first record, at index 3, is in row 5, and lastRow is the
        // row after the records: two of them give 7.
        QCOMPARE(s.lastRow, 5 + recordRows.size());
        for (qsizetype r = 3 + recordRows.size(); r < rows.size(); ++r)
            QCOMPARE(rows.at(r), QStringLiteral("\t\t\t\t"));
    }

    void historySheet()
    {
        // A line starting with > dates the quotes after it, so 15,25 gets 11/03/2025. The FIAT
        // line takes no row.
        const QStringList lines{
            QStringLiteral(">10/03/2025"), QStringLiteral("ENEL              5,100"),
            QStringLiteral("FIAT              9,000"), QStringLiteral(">11/03/2025"),
            QStringLiteral("ENEL             15,25")};
        const ChartSheet s = HistorySheetText(QStringLiteral("ENEL"), day, lines);
        const QStringList rows = rowsOf(s.text);
        QCOMPARE(rows.size(), 399);
        QVERIFY(rows.at(0).startsWith(QStringLiteral("Storico titolo: ENEL 12-")));
        QCOMPARE(rows.at(2), QStringLiteral("\tQuotaz"));
        QCOMPARE(rows.mid(3, 2), QStringList({"10/03/2025\t5.1", "11/03/2025\t15.25"}));
        QCOMPARE(s.records, 2);
        QCOMPARE(s.lastRow, 7);
        QCOMPARE(rows.at(5), QStringLiteral("\t\t"));
    }

    void liveRows()
    {
        // The time passed in, 09:19, wins over the record's own 09:20, which lets a record without
        // a price show the time of the last priced one. Mode 0 adds minimum and maximum; mode 1
        // stops after the price.
        const QString r =
            fx::tickRecord(QStringLiteral("ENEL"), QStringLiteral("5,2"), QStringLiteral("09:20"));
        QCOMPARE(LiveRowText(QStringLiteral("09:19"), r, 0),
                 QStringLiteral("09:19\t5.2\t5.05\t5.2\r\n"));
        QCOMPARE(LiveRowText(QStringLiteral("09:19"), r, 1), QStringLiteral("09:19\t5.2\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestSheetBlocks)
#include "test_sheet_blocks.moc"
