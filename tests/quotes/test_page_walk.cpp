/*
 * Runs PageParser::CapturePages over made-up teletext pages and checks what it leaves in the grid,
 * the capture buffers, the window title and the messages. Each test builds its own WalkFixture, so
 * no state passes from one test to another. A test puts page texts into numbered slots, may seed
 * grid lines or state first, walks the pages once or several times and then compares. Seeding has
 * to come before the walk, because old grid text decides some results, such as the order check and
 * whether a price change is recorded. Expected row numbers follow from the slot order and from how
 * many places each page takes.
 */
#include "QuotesFixture.h"

#include <platform/TextForms.h>
#include <quotes/SpecialPages.h>

#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

using namespace quotes;
using fx::sec;
using fx::Subpage;
using fx::WalkFixture;

namespace {

// An index into the fixture's slots, not a page number. Rows are given out in rising slot order,
// so page 339 in slot 6 gets its rows before page 305 in slot 9.
constexpr int slot305 = 9;
constexpr int slot339 = 6;

// Gives a 77-character line: one space, the letter four times, then blanks. Tests seed rows with
// it, so old text can be told from anything the walk writes.
QString nameLine(QChar initial)
{
    return QStringLiteral(" ") + QString(4, initial) + QString(72, u' ');
}

// Three padded digits keep the names in alphabetical order past nine: TIT009 sorts before TIT010.
QList<fx::SecurityQuote> many(int n)
{
    QList<fx::SecurityQuote> l;
    for (int i = 0; i < n; ++i)
        l << sec(QStringLiteral("TIT%1").arg(i, 3, 10, QLatin1Char('0')));
    return l;
}

// Only the first subpage is filled, with names on rows 11, 13, 15 and 17. The others stay blank,
// so any line they yield must come from the first one's content. At least one subpage is needed,
// since pages[0] is written without a check.
QString indexPage(int subpages)
{
    QList<Subpage> pages(subpages);
    for (int i = 0; i < 4; ++i) {
        pages[0].put(11 + 2 * i, 2, QStringLiteral("INDICE %1").arg(i));
        pages[0].putRight(11 + 2 * i, 15, 6, QStringLiteral("+1,5"));
        pages[0].putRight(11 + 2 * i, 25, 6, QStringLiteral("200"));
        pages[0].putRight(11 + 2 * i, 32, 7, QStringLiteral("198,50"));
        pages[0].putRight(11 + 2 * i, 39, 7, QStringLiteral("201,25"));
    }
    return teletext::pageText(pages);
}

// A future takes two text rows, the name and prices on the first, the time and one more price on
// the second. They all sit on the second subpage.
QString futuresPage(int subpages)
{
    QList<Subpage> pages(subpages);
    // The subpage test in the loop condition keeps pages[1] from being touched when there is only
    // one subpage.
    for (int i = 0; i < 4 && subpages > 1; ++i) {
        const int row = 9 + 2 * i;
        pages[1].put(row, 2, QStringLiteral("FIB %1").arg(i));
        pages[1].putRight(row, 17, 6, QStringLiteral("33150"));
        pages[1].putRight(row, 26, 6, QStringLiteral("+0,42"));
        pages[1].putRight(row, 40, 7, QStringLiteral("32980"));
        pages[1].put(row + 1, 22, QStringLiteral("15:40"));
        pages[1].putRight(row + 1, 40, 7, QStringLiteral("33200"));
    }
    return teletext::pageText(pages);
}

// The page with every entry row shifted one column to the right, as a decoder that lost a
// character of each row delivers it.
QString shiftedRows(QString text, int firstRow, int lastRow)
{
    for (qsizetype k = 0; k < text.size() / Subpage::textLength; ++k)
        for (int r = firstRow; r <= lastRow; ++r) {
            // Rows count from 1 and take 42 characters, of which 40 are text. Row 7 of the first
            // subpage therefore starts at 6 * 42 = 252.
            const qsizetype at = k * Subpage::textLength + (r - 1) * 42;
            // The added blank pushes out the row's last character, so the row keeps its 40
            // characters and the offsets of later rows and subpages stay right.
            text.replace(at, 40, (u' ' + text.mid(at, 40)).left(40));
        }
    return text;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, and each QFETCH must use a column's exact name and type.
class TestPageWalk : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void entriesFillRowsInSlotOrder()
    {
        WalkFixture f;
        f.slots.texts[1] =
            fx::securityPage(334, {sec(QStringLiteral("A2A")), sec(QStringLiteral("ACEA"))});
        // Nine entries need a second subpage, so this page takes 14 rows, filled or not.
        f.slots.texts[7] = fx::securityPage(303, many(9));
        f.parser.CapturePages();
        QCOMPARE(f.line(1), BuildCandidate(fx::entryText(sec(QStringLiteral("A2A")))));
        QCOMPARE(f.line(2), BuildCandidate(fx::entryText(sec(QStringLiteral("ACEA")))));
        // Page 334's five blank places keep their rows; 303 has two subpages of seven places.
        QVERIFY(f.line(3).isEmpty());
        QCOMPARE(f.grid.cell(3, 0), QStringLiteral("3"));
        QCOMPARE(f.line(8), BuildCandidate(fx::entryText(sec(QStringLiteral("TIT000")))));
        // The count includes blank places: 7 for page 334 plus 14 for page 303. The next free row
        // is then 22, and the trimmed grid keeps three rows beyond that number.
        QCOMPARE(f.controls.Label2.caption(), QStringLiteral("21"));
        QCOMPARE(f.grid.gridRowCount(), 22 + 3);
        QCOMPARE(f.grid.heading(), DayHeading());
        QCOMPARE(f.state.pageDate, QStringLiteral("12-03"));
        QCOMPARE(f.state.pageClock, QStringLiteral(" 14:23"));
        QVERIFY(f.messenger.messages.isEmpty());
        // Every priced line went to the row capture and to the rises.
        QCOMPARE(f.state.tickBuffer.size(), 11 * 56);
        // Eleven is the 2 entries of page 334 plus the 9 of page 303; the ten blank places add
        // neither records nor rises.
        QCOMPARE(f.movers.rises().size(), 11);
    }

    // Time, alignment and price decide together. At 09:07 the misaligned line is refused only if
    // it has a price; at 09:04 even an aligned line is refused if it has one; at 09:12 an unpriced
    // line still has to be aligned.
    void gridWriteRules_data()
    {
        QTest::addColumn<QTime>("at");
        QTest::addColumn<bool>("aligned");
        QTest::addColumn<bool>("priced");
        QTest::addColumn<bool>("written");
        QTest::newRow("09:07 aligned") << QTime(9, 7) << true << true << true;
        QTest::newRow("09:07 misaligned") << QTime(9, 7) << false << true << false;
        QTest::newRow("09:07 misaligned without price") << QTime(9, 7) << false << false << true;
        QTest::newRow("09:04 aligned") << QTime(9, 4) << true << true << false;
        QTest::newRow("09:04 aligned without price") << QTime(9, 4) << true << false << true;
        QTest::newRow("09:12 misaligned without price") << QTime(9, 12) << false << false << false;
        QTest::newRow("09:12 aligned without price") << QTime(9, 12) << true << false << true;
    }
    void gridWriteRules()
    {
        QFETCH(QTime, at);
        QFETCH(bool, aligned);
        QFETCH(bool, priced);
        QFETCH(bool, written);
        WalkFixture f(at);
        fx::SecurityQuote q =
            priced ? sec(QStringLiteral("ENEL")) : fx::unpriced(QStringLiteral("ENEL"));
        // A maximum that fills its field runs into the minimum's probe.
        if (!aligned) q.high = QStringLiteral("1234,56");
        // The seeded line makes a refusal visible: a refused write must leave exactly this text,
        // not an empty row.
        f.grid.setLine(1, nameLine(u'Q'));
        f.slots.texts[slot305] = fx::securityPage(305, {q});
        f.parser.CapturePages();
        QCOMPARE(f.line(1) == BuildCandidate(fx::entryText(q)), written);
        if (!written) QCOMPARE(f.line(1), nameLine(u'Q'));
    }

    void shiftedRowsGiveNoRecords_data()
    {
        QTest::addColumn<QTime>("at");
        QTest::addColumn<bool>("traded");
        QTest::addColumn<bool>("shifted");
        QTest::newRow("pre-opening 09:00") << QTime(9, 0) << false << false;
        QTest::newRow("pre-opening 09:00, shifted") << QTime(9, 0) << false << true;
        QTest::newRow("pre-opening 10:00, shifted") << QTime(10, 0) << false << true;
        QTest::newRow("traded 11:00") << QTime(11, 0) << true << false;
        QTest::newRow("traded 11:00, shifted") << QTime(11, 0) << true << true;
    }
    void shiftedRowsGiveNoRecords()
    {
        QFETCH(QTime, at);
        QFETCH(bool, traded);
        QFETCH(bool, shifted);
        WalkFixture f(at);
        QList<fx::SecurityQuote> entries;
        for (const char* name : {"BANCA ESPERIA", "BENI STABILI", "BPER BANCA"})
            entries << (traded ? sec(QString::fromLatin1(name))
                               : fx::unpriced(QString::fromLatin1(name)));
        const QString page = fx::securityPage(336, entries);
        f.slots.texts[3] = shifted ? shiftedRows(page, 7, 20) : page;
        // Two cycles: a row kept out of the grid must not be recorded the second time either.
        int records = 0;
        for (int cycle = 0; cycle < 2; ++cycle) {
            f.parser.CapturePages();
            // Each size is divided by its record length including the line end: 54 + 2 for a
            // priced record, 36 + 2 for a pre-opening one.
            records += static_cast<int>((f.state.tickBuffer.size() / 56) +
                                        (f.state.preOpeningBuffer.size() / 38));
            // The buffers are handed on only after they are counted, so the second cycle has the
            // first one's records as its previous ones.
            f.state.previousTickBuffer = f.state.tickBuffer;
            f.state.previousPreOpeningBuffer = f.state.preOpeningBuffer;
        }
        // Three, not six, for the unshifted page: the second cycle sees the same entries and must
        // add nothing.
        QCOMPARE(records, shifted ? 0 : 3);
    }

    // A first name part of nine letters is treated like the misaligned priced line in
    // gridWriteRules: at 09:07 the row stays empty.
    void nineLetterNameIsNotWrittenAt0907()
    {
        WalkFixture f(QTime(9, 7));
        fx::SecurityQuote q = sec(QStringLiteral("X"));
        q.namePart1 = QStringLiteral("ABCDEFGHI");
        f.slots.texts[slot305] = fx::securityPage(305, {q});
        f.parser.CapturePages();
        QVERIFY(f.line(1).isEmpty());
    }

    void blankEntries()
    {
        WalkFixture f;
        const QString old = nameLine(u'Z');
        f.grid.setLine(4, old);
        // On page 339 a blank place takes no row, so BBB directly follows AAA.
        f.slots.texts[slot339] = fx::securityPage(
            339, {sec(QStringLiteral("AAA")), fx::blank(), sec(QStringLiteral("BBB"))});
        f.slots.texts[slot305] = fx::securityPage(
            305, {sec(QStringLiteral("CCC")), fx::blank(), sec(QStringLiteral("DDD"))});
        f.parser.CapturePages();
        QVERIFY(f.line(1).startsWith(QStringLiteral(" AAA")));
        QVERIFY(f.line(2).startsWith(QStringLiteral(" BBB")));
        QVERIFY(f.line(3).startsWith(QStringLiteral(" CCC")));
        // A blank place on 305 takes its row and leaves the row's text alone.
        QCOMPARE(f.line(4), old);
        QVERIFY(f.line(5).startsWith(QStringLiteral(" DDD")));
        // Page 339 counts its two entries and page 305 all seven places, which gives 9.
        QCOMPARE(f.controls.Label2.caption(), QStringLiteral("9"));
    }

    // The cases pin the tested rows to 42 through 315, both included. An empty row sorts before
    // any name, so it is itself the error after an A, while the A that follows it is in order.
    void orderCheck_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QString>("initials");
        QTest::addColumn<QList<int>>("errorRows");
        QTest::newRow("in order") << QList<int>{} << QString() << QList<int>{};
        QTest::newRow("B after C at row 50")
            << QList<int>{49, 50} << QStringLiteral("CB") << QList<int>{50};
        QTest::newRow("empty row 50, then A at 51")
            << QList<int>{50, 51} << QStringLiteral(" A") << QList<int>{50};
        QTest::newRow("row 41 is not tested")
            << QList<int>{40, 41} << QStringLiteral("ZA") << QList<int>{};
        QTest::newRow("row 42 is") << QList<int>{41, 42} << QStringLiteral("ZA") << QList<int>{42};
        QTest::newRow("row 315 is") << QList<int>{315} << QStringLiteral("A") << QList<int>{315};
        QTest::newRow("row 316 is not") << QList<int>{316} << QStringLiteral("A") << QList<int>{};
    }
    void orderCheck()
    {
        QFETCH(QList<int>, rows);
        QFETCH(QString, initials);
        QFETCH(QList<int>, errorRows);
        WalkFixture f;
        // The grid is enlarged first so that rows up to 325 exist when they are seeded.
        f.grid.setGridRowCount(330);
        // Names rise from A to Z at row 50.
        for (int r = 1; r <= 325; ++r)
            f.grid.setLine(r, nameLine(r < 50 ? u'A' : u'Z'));
        // Each letter in initials belongs to the row at the same position in rows; a blank stands
        // for an empty row.
        for (qsizetype i = 0; i < rows.size(); ++i)
            f.grid.setLine(rows[i], initials[i] == u' ' ? QString() : nameLine(initials[i]));
        // 322 entries fill 46 subpages of seven places, so the walk goes beyond row 316 and that
        // row's missing error comes from the range, not from the end of the page.
        f.slots.texts[slot305] = fx::securityPage(305, many(322));
        f.parser.CapturePages();
        QList<int> found;
        // The row number stands right after "Errore ", at offset 7, padded with blanks; "Errore
        // 50 pag" gives 50.
        for (const QString& l :
             f.state.orderErrors.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            found << l.mid(7, 4).trimmed().toInt();
        QCOMPARE(found, errorRows);
        QVERIFY(f.state.orderErrors.isEmpty() ||
                f.state.orderErrors.endsWith(QStringLiteral("\r\n")));
    }

    void orderErrorText()
    {
        WalkFixture f;
        f.grid.setGridRowCount(60);
        for (int r = 1; r <= 49; ++r)
            f.grid.setLine(r, nameLine(u'C'));
        f.grid.setLine(50, nameLine(u'B'));
        for (int r = 51; r <= 56; ++r)
            f.grid.setLine(r, nameLine(u'D'));
        // Seven places a subpage put rows 1 to 49 on the first seven subpages, so row 50 opens the
        // eighth, hence "305/ 8". The name reported is the seeded BBBB, not the page's TIT049: the
        // check reads what the row held before.
        f.slots.texts[slot305] = fx::securityPage(305, many(56));
        f.parser.CapturePages();
        QCOMPARE(f.state.orderErrors,
                 QStringLiteral("Errore  50 pag  305/ 8  BBBB           \r\n"));
    }

    // A changed minimum refreshes the grid line but makes no record; a changed last price does
    // both.
    void changesBeyondColumn48_data()
    {
        QTest::addColumn<QString>("oldLow");
        QTest::addColumn<QString>("oldLast");
        QTest::addColumn<bool>("captured");
        QTest::newRow("only the minimum changed")
            << QStringLiteral("2,200") << QStringLiteral("2,345") << false;
        QTest::newRow("the last price changed")
            << QStringLiteral("2,290") << QStringLiteral("2,340") << true;
    }
    void changesBeyondColumn48()
    {
        QFETCH(QString, oldLow);
        QFETCH(QString, oldLast);
        QFETCH(bool, captured);
        WalkFixture f;
        fx::SecurityQuote before = sec(QStringLiteral("ENEL"));
        before.low = oldLow;
        before.last = oldLast;
        // The old line goes through the same two functions as the expected one, so the two differ
        // only in the field under test.
        f.grid.setLine(1, BuildCandidate(fx::entryText(before)));
        const fx::SecurityQuote now = sec(QStringLiteral("ENEL"));
        f.slots.texts[slot305] = fx::securityPage(305, {now});
        f.parser.CapturePages();
        QCOMPARE(f.line(1), BuildCandidate(fx::entryText(now)));
        QCOMPARE(f.state.tickBuffer.isEmpty(), !captured);
    }

    void indexPageTwoSubpages()
    {
        WalkFixture f;
        f.slots.texts[15] = indexPage(2);
        f.parser.CapturePages();
        // Two subpages give eight lines although only the first has content: its four indices
        // appear twice, in rows 1 to 4 and again in 5 to 8.
        for (int r = 1; r <= 8; ++r) {
            QVERIFY(f.line(r).startsWith(QStringLiteral(" INDICE %1").arg((r - 1) % 4)));
            // The reference price keeps the whole part only, right-aligned in seven columns:
            // 198,50 becomes four blanks and 198.
            QCOMPARE(cut(f.line(r), line::referencePrice), QStringLiteral("    198"));
            // No first page: no page clock for the index lines.
            QCOMPARE(cut(f.line(r), line::quoteTime), QString(6, u' '));
        }
        QCOMPARE(f.controls.Label2.caption(), QStringLiteral("8"));
    }

    // Futures come from the second subpage alone: with one subpage there is nothing to read, and a
    // third does not make them count again.
    void futuresReadOnce_data()
    {
        QTest::addColumn<int>("subpages");
        QTest::addColumn<int>("securities");
        QTest::newRow("one subpage gives nothing") << 1 << 0;
        QTest::newRow("two subpages") << 2 << 4;
        QTest::newRow("three subpages, read once") << 3 << 4;
    }
    void futuresReadOnce()
    {
        QFETCH(int, subpages);
        QFETCH(int, securities);
        WalkFixture f;
        // With four futures, row 5 is the first one after them. The old text there shows whether
        // the trim really clears a row that stays in the grid.
        f.grid.setLine(5, nameLine(u'Z'));
        f.slots.texts[17] = futuresPage(subpages);
        f.parser.CapturePages();
        QCOMPARE(f.controls.Label2.caption(), QString::number(securities));
        for (int r = 1; r <= securities; ++r)
            QVERIFY(f.line(r).startsWith(QStringLiteral(" FIB %1").arg(r - 1)));
        // The row after the last security is emptied by the trim.
        QVERIFY(f.line(securities + 1).isEmpty());
        if (securities > 0) QCOMPARE(f.state.lastRow, securities + 1);
    }

    void blankFuturesTakeNoRow_data()
    {
        QTest::addColumn<bool>("closing");
        QTest::newRow("day layout") << false;
        QTest::newRow("closing layout") << true;
    }
    void blankFuturesTakeNoRow()
    {
        // One future and three empty places: the empty places and the block's one-character
        // remainder take no row in either layout, so the count is 334's seven places and one.
        QFETCH(bool, closing);
        WalkFixture f(QTime(closing ? 17 : 11, 0));
        f.slots.texts[1] = fx::securityPage(334, {sec(QStringLiteral("ENEL"))}, closing);
        // The first subpage stays empty because the futures are read from the second.
        QList<Subpage> futures(2);
        futures[1].put(9, 2, QStringLiteral("FIB"));
        futures[1].putRight(9, 17, 6, QStringLiteral("33150"));
        futures[1].putRight(9, 26, 6, QStringLiteral("+0,42"));
        futures[1].putRight(9, 40, 7, QStringLiteral("32980"));
        futures[1].put(10, 22, QStringLiteral("15:40"));
        futures[1].putRight(10, 40, 7, QStringLiteral("33200"));
        f.slots.texts[17] = teletext::pageText(futures);
        f.parser.CapturePages();
        QCOMPARE(f.state.closingLayout, closing);
        QCOMPARE(f.controls.Label2.caption(), QStringLiteral("8"));
        QVERIFY(f.line(8).startsWith(QStringLiteral(" FIB")));
        QVERIFY(f.line(9).isEmpty());
    }

    // The time decides whether a row counts: EUROPA has none and is skipped, so DAX moves up to
    // row 2.
    void foreignRowsWithoutTimeTakeNoRow()
    {
        WalkFixture f;
        Subpage p;
        p.put(8, 2, QStringLiteral("DOW JONES"));
        // The last column of the price field is not taken over: "12345." loses its point and
        // "1234567" further down its final 7.
        p.putRight(8, 26, 9, QStringLiteral("12345."));
        p.putRight(8, 33, 6, QStringLiteral("+0,53"));
        p.put(8, 36, QStringLiteral("15:42"));
        p.put(9, 2, QStringLiteral("EUROPA"));
        p.put(10, 2, QStringLiteral("DAX"));
        p.putRight(10, 26, 9, QStringLiteral("1234567"));
        p.putRight(10, 33, 6, QStringLiteral("-1,20"));
        p.put(10, 36, QStringLiteral("15:40"));
        f.slots.texts[16] = teletext::pageText({p, Subpage()});
        f.parser.CapturePages();
        QVERIFY(f.line(1).startsWith(QStringLiteral(" DOW JONES")));
        QCOMPARE(cut(f.line(1), line::lastPrice), QStringLiteral("  12345"));
        QVERIFY(f.line(2).startsWith(QStringLiteral(" DAX")));
        QCOMPARE(cut(f.line(2), line::lastPrice), QStringLiteral(" 123456"));
        QCOMPARE(f.controls.Label2.caption(), QStringLiteral("2"));
    }

    void closingLayout()
    {
        WalkFixture f(QTime(7, 30));
        const fx::SecurityQuote q = sec(QStringLiteral("ENEL"));
        // The third argument builds the page in the closing layout, which the walk has to
        // recognise from the page itself.
        f.slots.texts[1] = fx::securityPage(334, {q}, true);
        f.slots.texts[7] = fx::securityPage(303, {sec(QStringLiteral("ERG"))}, true);
        f.parser.CapturePages();
        QVERIFY(f.state.closingLayout);
        QCOMPARE(f.state.alignColumns, closingAlignColumns);
        QCOMPARE(f.grid.heading(), ClosingHeading(f.slots.texts[7]));
        QVERIFY(f.grid.heading().startsWith(QStringLiteral(" Nome     ")));
        // At 07:30 a line passing the closing probes is written.
        const QString l = BuildCandidate(fx::entryText(q, true));
        QVERIFY(IsAligned(l, closingAlignColumns, defaultValidPairs));
        QCOMPARE(f.line(1), l);
        // Page 334's blank places keep their rows.
        QVERIFY(f.line(8).startsWith(QStringLiteral(" ERG")));
        // The same kind of priced entry counts as a rise in the day layout, but not in the closing
        // one.
        QVERIFY(f.movers.rises().isEmpty());
    }

    // A relink needs the closing layout, a weekday and a time inside a window that holds 17:40 but
    // neither 17:30 nor 18:15.
    void closingCompleteness_data()
    {
        QTest::addColumn<QTime>("at");
        QTest::addColumn<bool>("closing");
        QTest::addColumn<bool>("weekday");
        QTest::addColumn<bool>("relink");
        QTest::newRow("17:40 closing") << QTime(17, 40) << true << true << true;
        QTest::newRow("17:30 closing") << QTime(17, 30) << true << true << false;
        QTest::newRow("18:15 closing") << QTime(18, 15) << true << true << false;
        QTest::newRow("17:40 day layout") << QTime(17, 40) << false << true << false;
        QTest::newRow("17:40 on Saturday") << QTime(17, 40) << true << false << false;
    }
    void closingCompleteness()
    {
        QFETCH(QTime, at);
        QFETCH(bool, closing);
        QFETCH(bool, weekday);
        QFETCH(bool, relink);
        WalkFixture f(at);
        // The clock gets only a time of day, so the Saturday case is played through this flag.
        f.state.weekdayFlag = weekday;
        QString waiting = nameLine(u'E');
        // The column constant counts from 1 and the string from 0, hence the minus one. The mark
        // is seeded in every case, so only time, layout and weekday make the difference.
        waiting[line::closingMissingMark - 1] = u'-';
        f.grid.setLine(1, waiting);
        f.slots.texts[1] = fx::securityPage(334, {sec(QStringLiteral("ENEL"))}, closing);
        f.parser.CapturePages();
        QCOMPARE(f.state.closingRelink, relink);
    }

    // A pending start holds back recording, not display: at 08:00 nothing is captured, yet the
    // line is in the grid. At 08:20 the start goes ahead in both layouts, but the closing one
    // records no pre-opening line.
    void autoStart_data()
    {
        QTest::addColumn<QTime>("at");
        QTest::addColumn<bool>("closing");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("08:00 waits") << QTime(8, 0) << false << true << false;
        QTest::newRow("08:20 starts and records") << QTime(8, 20) << false << false << true;
        QTest::newRow("08:20 closing starts, records nothing")
            << QTime(8, 20) << true << false << false;
    }
    void autoStart()
    {
        QFETCH(QTime, at);
        QFETCH(bool, closing);
        QFETCH(bool, pending);
        QFETCH(bool, recorded);
        WalkFixture f(at);
        f.state.autoStartPending = true;
        f.slots.texts[1] = fx::securityPage(334, {fx::unpriced(QStringLiteral("ENEL"))}, closing);
        f.parser.CapturePages();
        QCOMPARE(f.state.autoStartPending, pending);
        QCOMPARE(!f.state.preOpeningBuffer.isEmpty(), recorded);
        if (!closing) QVERIFY(f.line(1).startsWith(QStringLiteral(" ENEL")));
    }

    // Three walks on one fixture, each building on the state left by the one before, so their
    // order matters.
    void titleAndChannel()
    {
        WalkFixture f;
        f.parser.versionBanner = QStringLiteral(" Divezu v.1.1q per WinTv e VTplus");
        f.slots.texts[1] = fx::securityPage(334, {sec(QStringLiteral("ENEL"))});
        f.parser.CapturePages();
        QCOMPARE(
            f.controls.Form1.caption(),
            QStringLiteral(" Divezu v.1.1q per WinTv e VTplus - TELEVIDEO Mer 12 Mar 2025  11:00"
                           " - Dati del: 12-03  ore:  14:23"));
        f.state.modes.setDataMode(1);
        // The replacement is padded to the nine characters of TELEVIDEO, so everything behind it
        // on the page keeps its place.
        f.slots.texts[1].replace(QStringLiteral("TELEVIDEO"), QStringLiteral("TELETEXT "));
        f.parser.CapturePages();
        // Comparing the whole list also shows that the first walk, with the right header, sent no
        // message.
        QCOMPARE(f.messenger.messages, QStringList{QStringLiteral("Hai sbagliato Canale ??")});
        QVERIFY(f.controls.Form1.caption().endsWith(QStringLiteral("  - Pre Apertura")));
        // Without a link in slot 1 the title takes its date and time from the program's clock
        // instead of the page.
        f.slots.linked[1] = false;
        f.parser.CapturePages();
        QVERIFY(f.controls.Form1.caption().startsWith(
            QStringLiteral(" Divezu v.1.1q per WinTv e VTplus - ") +
            platform::longDateMinuteText(f.clock.now())));
    }

    void walkEndedAfterTrim()
    {
        WalkFixture f;
        f.grid.setGridRowCount(60);
        for (int r = 1; r < 60; ++r)
            f.grid.setLine(r, nameLine(u'M'));
        int rowsSeen = 0;
        // The lambda runs during the signal, inside CapturePages, so it sees the grid as any
        // listener to walkEnded would. Reading the count after the call could not tell whether the
        // trim came first.
        QObject::connect(&f.parser, &quotes::PageParser::walkEnded,
                         [&] { rowsSeen = f.grid.gridRowCount(); });
        f.slots.texts[slot339] =
            fx::securityPage(339, {sec(QStringLiteral("ENEL")), sec(QStringLiteral("ENI"))});
        f.parser.CapturePages();
        // Two securities make row 3 the next free one, and three more rows remain: 6 of the former
        // 60.
        QCOMPARE(rowsSeen, 6);
        QVERIFY(f.line(3).isEmpty());
        QVERIFY(f.grid.cell(3, 0).isEmpty());
    }

    void stopDuringTheWalk()
    {
        WalkFixture f;
        f.slots.texts[1] = fx::securityPage(334, many(7));
        // The second page is there to show that the stop ends the whole walk, not just the page
        // being read.
        f.slots.texts[2] = fx::securityPage(335, many(7));
        // The stop arrives during the yield before the first entry.
        QTimer::singleShot(0, [&] { f.state.linkActive = false; });
        f.parser.CapturePages();
        // The zero timer can fire only when the walk lets events run. The entry in hand is still
        // finished, so one row is counted and the grid keeps 2 + 3 rows.
        QCOMPARE(f.controls.Label2.caption(), QStringLiteral("1"));
        QCOMPARE(f.grid.gridRowCount(), 5);
    }

    // With the link off from the start the page is not read at all, and the trim leaves its
    // smallest grid, 1 + 3 rows.
    void noLinkNoRows()
    {
        WalkFixture f;
        f.state.linkActive = false;
        f.slots.texts[1] = fx::securityPage(334, many(7));
        f.parser.CapturePages();
        QCOMPARE(f.controls.Label2.caption(), QStringLiteral("0"));
        QCOMPARE(f.grid.gridRowCount(), 4);
    }

    // Feeds noise to all 17 slots and checks only the shape of the results: whole records and grid
    // lines without line ends.
    void randomPagesNeverBreakRecords()
    {
        // A fixed seed gives the same pages on every run, so a failing round can be repeated.
        QRandomGenerator rng(20250312);
        const char pool[] = "0123456789 ,.:-+\r\nABC/";
        for (int round = 0; round < 40; ++round) {
            // The forty rounds start at 08:05 to 08:44, one minute apart.
            WalkFixture f(QTime(8, 5 + round % 50));
            if (round % 3 == 0) f.state.autoStartPending = true;
            for (int s = 1; s <= 17; ++s) {
                // The length runs from 0 to 3499, so empty and cut-off pages can occur too.
                const int length = static_cast<int>(rng.bounded(3500));
                QString t(length, u' ');
                // About a quarter of the characters are any code from 0 to 255; the rest come from
                // the pool, which is rich in digits, separators and line ends. The minus one
                // leaves out the pool's closing null.
                for (QChar& c : t)
                    c = rng.bounded(4) == 0
                            ? QChar(static_cast<ushort>(rng.bounded(256)))
                            : QChar::fromLatin1(pool[rng.bounded(int(sizeof pool) - 1)]);
                if (round % 5 == 0 && s == 1) t += QStringLiteral("C.Val.");
                f.slots.texts[s] = t;
            }
            for (int cycle = 0; cycle < 2; ++cycle) {
                f.parser.CapturePages();
                f.state.previousTickBuffer = f.state.tickBuffer;
                f.state.previousPreOpeningBuffer = f.state.preOpeningBuffer;
                f.clock.advance(3600);
            }
            // A line end that slipped from a page into a record would split it here into pieces
            // shorter than 54.
            for (const QString& r :
                 f.state.tickBuffer.text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
                QCOMPARE(r.size(), 54);
            for (const QString& r :
                 f.state.preOpeningBuffer.text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
                QCOMPARE(r.size(), 36);
            // The split ignores empty parts and would not notice a missing final line end; the
            // remainder of the total size shows both.
            QCOMPARE(f.state.tickBuffer.size() % 56, 0);
            QCOMPARE(f.state.preOpeningBuffer.size() % 38, 0);
            for (int r = 1; r < f.grid.gridRowCount(); ++r)
                QVERIFY(!f.line(r).contains(u'\r') && !f.line(r).contains(u'\n'));
        }
    }
};

// The guiless main needs no display but still provides the application object that the timer
// test's events depend on. The moc include has to follow because a Q_OBJECT class is defined in
// this source.
QTEST_GUILESS_MAIN(TestPageWalk)
#include "test_page_walk.moc"
