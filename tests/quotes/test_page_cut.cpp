/*
 * Checks how page text is cut into grid lines, headings and blocks, column by column. Helpers
 * place values at known columns of a Subpage and return the rows as text; BuildCandidate,
 * BuildSpecialLine or ClosingHeading turns such text into a line, whose fields are then compared.
 * KeptBlock is tested for the part of a slot text that it keeps. Odd inputs show that lines keep
 * to their permitted lengths and carry no line breaks, whatever the page contains.
 */
#include "QuotesFixture.h"

#include <quotes/PageParser.h>
#include <quotes/SpecialPages.h>

#include <QTest>

using namespace quotes;
using fx::Subpage;

namespace {

// Rows r and r+1 of a subpage as one entry.
QString entryAt(const Subpage& p, int row, int length = 84)
{
    // Row 11, for example, starts at offset 10 * 42 = 420. A length of 42 gives a single row.
    return p.text().mid((row - 1) * 42, length);
}

// Sets the two name parts directly instead of splitting a name, so hyphens, leading blanks and
// overlong parts reach the page as the test gives them.
QString nameEntry(const QString& part1, const QString& part2)
{
    Subpage p;
    fx::SecurityQuote q = fx::sec(QStringLiteral("X"));
    q.namePart1 = part1;
    q.namePart2 = part2;
    teletext::putDayEntry(p, 7, q);
    return entryAt(p, 7);
}

// An index-page row: name, change ending at 15, last value ending at 25, low and high.
Subpage indexRow(const QString& change, const QString& last)
{
    // Row 11 is where the block kept from an index page starts. The row has no time and no
    // reference, so a line built from it must get them elsewhere.
    Subpage p;
    p.put(11, 2, QStringLiteral("FTSE MIB"));
    p.putRight(11, 15, 6, change);
    p.putRight(11, 25, 6, last);
    p.putRight(11, 32, 7, QStringLiteral("198,50"));
    p.putRight(11, 39, 7, QStringLiteral("201,25"));
    return p;
}

// A foreign-market row: name, price ending at 26, change ending at 33, time at 36.
QString foreignRow(const QString& price, const QString& time = QStringLiteral("15:42"),
                   const QString& change = QStringLiteral("+0,53"))
{
    Subpage p;
    p.put(8, 2, QStringLiteral("DOW JONES"));
    p.putRight(8, 26, 9, price);
    p.putRight(8, 33, 6, change);
    p.put(8, 36, time);
    return entryAt(p, 8, 42);
}

// The first row carries last price, change, reference and low, the second one time, opening price
// and high. Apart from the name the values differ, so a mix-up of the two rows is visible.
QString futuresEntry()
{
    Subpage p;
    p.put(9, 2, QStringLiteral("FIB MAR"));
    p.putRight(9, 17, 6, QStringLiteral("33150"));
    p.putRight(9, 26, 6, QStringLiteral("+0,42"));
    p.putRight(9, 33, 7, QStringLiteral("33010"));
    p.putRight(9, 40, 7, QStringLiteral("32980"));
    p.put(10, 22, QStringLiteral("15:40"));
    p.putRight(10, 32, 6, QStringLiteral("33020"));
    p.putRight(10, 40, 7, QStringLiteral("33200"));
    return entryAt(p, 9);
}

} // namespace

class TestPageCut : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void candidateName_data()
    {
        QTest::addColumn<QString>("part1");
        QTest::addColumn<QString>("part2");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("length");
        QTest::newRow("two words joined by a blank")
            << QStringLiteral("ABCD") << QStringLiteral("XYZ") << QStringLiteral(" ABCD XYZ") << 77;
        // The hyphen marks a word broken across the two rows, so it is dropped and the parts are
        // joined.
        QTest::newRow("hyphen joins without a blank")
            << QStringLiteral("ASSICUR-") << QStringLiteral("AZIONI")
            << QStringLiteral(" ASSICURAZIONI") << 77;
        // The text from the first hyphen on is lost, including the B: "A-B-" and "CD" give "ACD".
        QTest::newRow("cut at the first hyphen")
            << QStringLiteral("A-B-") << QStringLiteral("CD") << QStringLiteral(" ACD") << 77;
        QTest::newRow("leading blanks trimmed")
            << QStringLiteral("  ENI") << QString() << QStringLiteral(" ENI") << 77;
        // A first part of eight letters fills its place, so the second part follows without a
        // blank.
        QTest::newRow("eight letters: no blank")
            << QStringLiteral("ABCDEFGH") << QStringLiteral("XY") << QStringLiteral(" ABCDEFGHXY")
            << 77;
        // The ninth letter is kept and pushes the fields along, so the line grows from 77 to 78
        // characters.
        QTest::newRow("nine letters: one column to the right")
            << QStringLiteral("ABCDEFGHI") << QStringLiteral("XY") << QStringLiteral(" ABCDEFGHIXY")
            << 78;
    }
    void candidateName()
    {
        QFETCH(QString, part1);
        QFETCH(QString, part2);
        QFETCH(QString, name);
        QFETCH(int, length);
        const QString l = BuildCandidate(nameEntry(part1, part2));
        QCOMPARE(l.size(), length);
        // The last 60 characters are left out of the comparison. What remains is 17 columns for a
        // line of 77 and 18 for one of 78, filled with the name and blanks.
        QCOMPARE(l.left(length - 60), padRight(name, length - 60));
    }

    void candidateFields()
    {
        // The expected values are the defaults of sec, right-aligned in their fields; the change,
        // for instance, is padded to eight characters.
        const QString l = BuildCandidate(fx::entryText(fx::sec(QStringLiteral("ENEL"))));
        QCOMPARE(l.size(), 77);
        QCOMPARE(cut(l, line::changePct), QStringLiteral("   +1,25"));
        QCOMPARE(cut(l, line::lastPrice), QStringLiteral("  2,345"));
        QCOMPARE(cut(l, line::quoteTime), QStringLiteral(" 10:15"));
        QCOMPARE(cut(l, line::openPrice), QStringLiteral("  2,300"));
        QCOMPARE(cut(l, line::lowPrice), QStringLiteral("  2,290"));
        QCOMPARE(cut(l, line::highPrice), QStringLiteral("  2,350"));
        QCOMPARE(cut(l, line::officialPrice), QStringLiteral("  2,310"));
        QCOMPARE(cut(l, line::referencePrice), QStringLiteral("  2,316"));
        QVERIFY(IsPricedLine(l));
        QVERIFY(IsAligned(l, dayAlignColumns, defaultValidPairs));
        // The nine-letter name shifts the fields: the probes see it.
        const QString shifted = BuildCandidate(nameEntry(QStringLiteral("ABCDEFGHI"), QString()));
        QVERIFY(!IsAligned(shifted, dayAlignColumns, defaultValidPairs));
    }

    void candidateFromOddInput_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("empty") << QString();
        QTest::newRow("two characters") << QStringLiteral("AB");
        QTest::newRow("line breaks everywhere") << QString(84, u'\n');
        QTest::newRow("CR LF inside the name") << QStringLiteral("AB\r\nCD") + QString(80, u'7');
        QTest::newRow("only hyphens") << QString(84, u'-');
    }
    void candidateFromOddInput()
    {
        QFETCH(QString, entry);
        const QString l = BuildCandidate(entry);
        QVERIFY(l.size() >= line::name.last);
        // The one character above the normal length allows for a name part of nine letters. The
        // lower bound keeps the name field complete even for an empty entry.
        QVERIFY(l.size() <= line::length + 1);
        // A line break taken over from the page would split a grid row or a record ended by CR LF.
        QVERIFY(!l.contains(u'\r') && !l.contains(u'\n'));
        QCOMPARE(MakeTickRecord(l).size(), tick::length);
    }

    void computedReference_data()
    {
        QTest::addColumn<QString>("v");
        QTest::addColumn<QString>("p");
        QTest::addColumn<QString>("r");
        // The change is read as 1, not 1.5: 200 / 1.01 = 198.02, shown as 198. With 1.5 the result
        // would be 197.
        QTest::newRow("200 at +1,5: the comma ends the change")
            << QStringLiteral("   200") << QStringLiteral("  +1,5") << QStringLiteral("    198");
        QTest::newRow("no change")
            << QStringLiteral("100") << QStringLiteral("0") << QStringLiteral("    100");
        QTest::newRow("negative value")
            << QStringLiteral("-50") << QStringLiteral("0") << QStringLiteral("    -50");
        // The divisor 1 + change / 100 becomes zero here, so a dash stands in for the number.
        QTest::newRow("change of -100 has no value")
            << QStringLiteral("100") << QStringLiteral("-100") << QStringLiteral("      -");
        // A divisor of 0.01 gives 999999900, nine digits for a field of seven columns, so the dash
        // is used rather than a cut number.
        QTest::newRow("too wide for the field")
            << QStringLiteral("9999999") << QStringLiteral("-99") << QStringLiteral("      -");
        QTest::newRow("widest that fits")
            << QStringLiteral("999999") << QStringLiteral("0") << QStringLiteral(" 999999");
        // Dividing 1e308 by 0.0001 exceeds the range of a double; the result must still be the
        // dash.
        QTest::newRow("overflow") << QStringLiteral("1e308") << QStringLiteral("-99.99")
                                  << QStringLiteral("      -");
        // Empty texts count as zero, so the result is 0 and not a dash.
        QTest::newRow("nothing") << QString() << QString() << QStringLiteral("      0");
    }
    void computedReference()
    {
        QFETCH(QString, v);
        QFETCH(QString, p);
        QFETCH(QString, r);
        QCOMPARE(ComputedReference(v, p), r);
    }

    void indexLine()
    {
        const QString e = entryAt(indexRow(QStringLiteral("+1,5"), QStringLiteral("200")), 11);
        // The time is passed in because an index row does not show one; it turns up unchanged in
        // the time field.
        const QString l = BuildSpecialLine(slots::index, e, false, QStringLiteral(" 14:23"));
        QCOMPARE(l.size(), 77);
        QCOMPARE(l.left(9), QStringLiteral(" FTSE MIB"));
        // The bounds of cut are columns counted from 1, both included, so 10 to 21 are twelve
        // columns.
        QCOMPARE(cut(l, 10, 21), QString(12, u' '));
        QCOMPARE(cut(l, 22, 27), QStringLiteral("  +1,5"));
        QCOMPARE(cut(l, line::lastPrice), QStringLiteral("    200"));
        QCOMPARE(cut(l, line::quoteTime), QStringLiteral(" 14:23"));
        QCOMPARE(cut(l, line::openPrice), QStringLiteral("      -"));
        QCOMPARE(cut(l, line::lowPrice), QStringLiteral(" 198,50"));
        QCOMPARE(cut(l, line::highPrice), QStringLiteral(" 201,25"));
        // The page gives no reference, so this is the computed one: 200 at +1,5 yields 198, used
        // as official price and as reference.
        QCOMPARE(cut(l, line::officialPrice), QStringLiteral("    198"));
        QCOMPARE(cut(l, line::referencePrice), QStringLiteral("    198"));
        QVERIFY(IsPricedLine(l));
        QVERIFY(IsAligned(l, dayAlignColumns, defaultValidPairs));
    }

    void indexClosingLine()
    {
        const QString e = entryAt(indexRow(QStringLiteral("+1,5"), QStringLiteral("200")), 11);
        const QString l = BuildSpecialLine(slots::index, e, true, QStringLiteral(" 17:45"));
        QCOMPARE(l.size(), 77);
        // The comparisons from here on cover columns 1 to 77 without a gap. The time that was
        // passed in therefore appears nowhere in a closing line.
        QCOMPARE(l.left(18), QStringLiteral(" FTSE MIB") + QString(9, u' '));
        QCOMPARE(cut(l, 19, 26), QStringLiteral("     200"));
        QCOMPARE(cut(l, 27, 33), QStringLiteral("   +1,5"));
        QCOMPARE(cut(l, 34, 48), QStringLiteral("      -  ") + QStringLiteral("201,25"));
        QCOMPARE(cut(l, 49, 55), QStringLiteral("    198"));
        QCOMPARE(cut(l, 56, 62), QStringLiteral("      -"));
        QCOMPARE(cut(l, 63, 69), QStringLiteral("    198"));
        QCOMPARE(cut(l, 70, 77), QStringLiteral("  198,50"));
        QVERIFY(IsAligned(l, closingAlignColumns, defaultValidPairs));
    }

    void foreignPrice_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("shown");
        // The price has six columns. A point left at the end is dropped and the digits move right
        // to fill the place.
        QTest::newRow("five digits and a point")
            << QStringLiteral("12345.") << QStringLiteral(" 12345");
        // Longer prices are cut after six characters, so the last digit goes. The nine-character
        // case loses its decimals in the same way and becomes 10.234.
        QTest::newRow("seven digits") << QStringLiteral("1234567") << QStringLiteral("123456");
        QTest::newRow("short price padded") << QStringLiteral("1,5") << QStringLiteral("   1,5");
        QTest::newRow("nine characters") << QStringLiteral("10.234,56") << QStringLiteral("10.234");
    }
    void foreignPrice()
    {
        QFETCH(QString, price);
        QFETCH(QString, shown);
        const QString l = BuildSpecialLine(slots::foreign, foreignRow(price), false, QString());
        QCOMPARE(l.size(), 77);
        QCOMPARE(cut(l, 28, 35), u' ' + shown + u' ');
        QCOMPARE(cut(l, line::quoteTime), QStringLiteral(" 15:42"));
        // The plus sign is removed from the change, so +0,53 on the page becomes 0,53 in the line.
        // A minus sign is not covered here.
        QVERIFY(!l.contains(u'+'));
        QCOMPARE(cut(l, 22, 27), QStringLiteral("  0,53"));
        QVERIFY(IsPricedLine(l));
        // A foreign row has no official price or reference of its own, but both fields must still
        // agree.
        QCOMPARE(cut(l, line::officialPrice), cut(l, line::referencePrice));
    }

    void foreignRowWithoutTime()
    {
        const QString l = BuildSpecialLine(
            slots::foreign, foreignRow(QStringLiteral("100"), QString()), false, QString());
        // The time decides whether the row counts as an entry: a price and a change alone give
        // seven blanks, in the day layout and in the closing layout alike.
        QCOMPARE(l, QString(7, u' '));
        QCOMPARE(BuildSpecialLine(slots::foreign, foreignRow(QStringLiteral("100"), QString()),
                                  true, QString()),
                 QString(7, u' '));
    }

    void foreignClosingLine()
    {
        const QString l =
            BuildSpecialLine(slots::foreign, foreignRow(QStringLiteral("12345.")), true, QString());
        QCOMPARE(l.size(), 77);
        QCOMPARE(cut(l, 20, 26), QStringLiteral("  12345"));
        // A foreign row has neither an opening price nor a high, so dashes hold these places and
        // keep the later columns in position.
        QCOMPARE(cut(l, 34, 48), QStringLiteral("      -       -"));
        QCOMPARE(cut(l, 49, 55), QStringLiteral("  12345"));
        QCOMPARE(cut(l, 71, 77), QStringLiteral("      -"));
        QVERIFY(!l.contains(u'+'));
    }

    void futuresLines()
    {
        const QString day = BuildSpecialLine(slots::futures, futuresEntry(), false, QString());
        QCOMPARE(day.size(), 77);
        QCOMPARE(day.left(9), QStringLiteral(" FIB MAR "));
        QCOMPARE(cut(day, line::changePct), QStringLiteral("   +0,42"));
        QCOMPARE(cut(day, line::lastPrice), QStringLiteral("  33150"));
        QCOMPARE(cut(day, line::quoteTime), QStringLiteral(" 15:40"));
        QCOMPARE(cut(day, line::openPrice), QStringLiteral("  33020"));
        QCOMPARE(cut(day, line::lowPrice), QStringLiteral("  32980"));
        QCOMPARE(cut(day, line::highPrice), QStringLiteral("  33200"));
        // The page has one value, 33010, for both fields, so it is written to the official price
        // and to the reference.
        QCOMPARE(cut(day, line::officialPrice), QStringLiteral("  33010"));
        QCOMPARE(cut(day, line::referencePrice), QStringLiteral("  33010"));
        QVERIFY(IsPricedLine(day));

        const QString closing = BuildSpecialLine(slots::futures, futuresEntry(), true, QString());
        QCOMPARE(closing.size(), 77);
        // The closing layout puts the same price in other columns, with the low of 32980 at the
        // end of the line. The field in columns 63 to 69 has no source in the entry and gets a
        // dash.
        QCOMPARE(cut(closing, 21, 26), QStringLiteral(" 33150"));
        QCOMPARE(cut(closing, 63, 69), QStringLiteral("      -"));
        QCOMPARE(cut(closing, 71, 77), QStringLiteral("  32980"));
        // The one-character rest of the block is a blank entry in the day layout.
        QVERIFY(
            IsBlankLine(BuildSpecialLine(slots::futures, QStringLiteral(" "), false, QString())));
    }

    void specialLinesFromOddInput_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<bool>("closing");
        for (int slot : {15, 16, 17})
            for (bool closing : {false, true})
                QTest::addRow("slot %d %s", slot, closing ? "closing" : "day") << slot << closing;
    }
    void specialLinesFromOddInput()
    {
        QFETCH(int, slot);
        QFETCH(bool, closing);
        // The 37 digits put the colon in column 38, where the time of a foreign row has its own,
        // and line breaks follow it. The time argument below brings in line breaks by a second
        // way.
        const QString odd[] = {QString(), QStringLiteral("\r\n"), QString(84, u'\r'),
                               QString(37, u'9') + u':' + QString(46, u'\n'), QString(84, u'+')};
        for (const QString& e : odd) {
            const QString l = BuildSpecialLine(slot, e, closing, QStringLiteral("\r\n"));
            // Two lengths are allowed: the full line of 77 or the seven blanks of a foreign row
            // without a time.
            QVERIFY(l.size() == 77 || l == QString(7, u' '));
            QVERIFY(!l.contains(u'\r') && !l.contains(u'\n'));
        }
    }

    void closingHeading()
    {
        Subpage p;
        // The letters x and y fill the columns in front of the headings; none of them may appear
        // in the result.
        p.put(6, 1, QStringLiteral("xxRif.12/03 Var% Apert.   Max."));
        p.put(7, 1, QStringLiteral("yyyyyyyyyyyRif.11/03  Vol.  Uff.   Min."));
        const QString h = ClosingHeading(p.text());
        QCOMPARE(h.size(), 77);
        // The parts add up to the line width: 10 for the name, 38 for the first heading row and 29
        // for the second.
        QCOMPARE(h, QStringLiteral(" Nome     ") +
                        padRight(QStringLiteral("Rif.12/03 Var% Apert.   Max."), 38) +
                        padRight(QStringLiteral("Rif.11/03  Vol.  Uff.   Min."), 29));
        // Without any page text the heading is still 77 columns wide, so the grid keeps its width.
        QCOMPARE(ClosingHeading(QString()).size(), 77);
        QCOMPARE(DayHeading().size(), 77);
    }

    void keptBlocks_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<bool>("closing");
        QTest::addColumn<int>("textLength");
        QTest::addColumn<int>("subpage");
        QTest::addColumn<int>("blockLength");
        // 587 is 14 rows of 42 characters less the last one, which is room for seven entries of
        // two rows.
        QTest::newRow("single page") << 1 << false << 1008 << 1 << 587;
        QTest::newRow("multi page day") << 7 << false << 2016 << 2 << 587;
        // The closing layout has six entries, so 12 * 42 - 1 = 503 characters are kept.
        QTest::newRow("multi page closing") << 7 << true << 2016 << 2 << 503;
        // The third subpage has just 500 of its 1008 characters, so nothing is kept until the rest
        // has arrived.
        QTest::newRow("unfinished subpage is not cut") << 7 << false << 2016 + 500 << 3 << 0;
        QTest::newRow("short text has no subpage") << 1 << false << 1007 << 1 << 0;
        // 334 is eight rows of 42 characters without the final two.
        QTest::newRow("index page, second subpage") << 15 << false << 2016 << 2 << 334;
        QTest::newRow("foreign page") << 16 << false << 1008 << 1 << 713;
        QTest::newRow("futures need a second subpage") << 17 << false << 1008 << 1 << 0;
        // 337 is four entries of 84 characters and one character over; that rest is what the
        // futures test above feeds in as a single blank.
        QTest::newRow("futures read once") << 17 << false << 3024 << 1 << 337;
        // The block is delivered for subpage 1 alone, so a walk over three subpages does not enter
        // the same futures again.
        QTest::newRow("futures not again") << 17 << false << 3024 << 2 << 0;
        QTest::newRow("no such slot") << 18 << false << 3024 << 1 << 0;
    }
    void keptBlocks()
    {
        QFETCH(int, slot);
        QFETCH(bool, closing);
        QFETCH(int, textLength);
        QFETCH(int, subpage);
        QFETCH(int, blockLength);
        QCOMPARE(KeptBlock(slot, closing, QString(textLength, u'x'), subpage).size(), blockLength);
    }

    void keptBlockStartsAtItsRow()
    {
        // The two words sit on different subpages, so the start of a block tells which subpage it
        // came from as well as which row.
        QList<Subpage> pages(2);
        pages[1].put(8, 1, QStringLiteral("SECOND"));
        pages[0].put(11, 1, QStringLiteral("INDEX"));
        const QString text = teletext::pageText(pages);
        QVERIFY(KeptBlock(7, false, text, 2).startsWith(QStringLiteral("SECOND")));
        // For slot 15 the subpage number 2 yields row 11 of the first subpage, where INDEX was
        // put; slot 7 with the same number yields row 8 of the second.
        QVERIFY(KeptBlock(15, false, text, 2).startsWith(QStringLiteral("INDEX")));
        // Rows end in CR LF and the block stops one character early, so the CR is the last one
        // left.
        QVERIFY(KeptBlock(1, false, text, 1).endsWith(u'\r'));
    }
};

// The class with Q_OBJECT is declared in a source file, so the moc output has to be included after
// it or its meta-object would be undefined at link time.
QTEST_GUILESS_MAIN(TestPageCut)
#include "test_page_cut.moc"
