/*
 * Runs single quote lines through CaptureRow and checks what it updates: the tick and pre-opening
 * buffers, the charts whose key occurs in the line, and the portfolio rows. Each test makes its
 * own WalkFixture, sets its state, charts or portfolio, captures one or more lines and reads the
 * results back. Repeats are judged against the previous buffers, which stand for the cycle before.
 * The tests do the change of cycle by hand, copying the current buffer to the previous one and
 * then clearing it. One test fills the previous buffer from a day file instead, as after a
 * restart.
 */
#include "QuotesFixture.h"

#include <quotes/PageParser.h>
#include <quotes/RepeatMemory.h>

#include "TempFolder.h"

#include <QTest>

using namespace quotes;
using fx::WalkFixture;

namespace {
QString priced(const QString& name = QStringLiteral("ENEL"),
               const QString& last = QStringLiteral("2,345"))
{
    // BuildCandidate lays out the line, so the tests need not count blanks to put the fields in
    // their columns.
    return BuildCandidate(fx::entryText(fx::sec(name, QStringLiteral("+1,25"), last)));
}
QString unpriced(const QString& name = QStringLiteral("ENEL"))
{
    return BuildCandidate(fx::entryText(fx::unpriced(name)));
}
int records(const QString& buffer, int length)
{
    // A line end of two characters follows each record, so a tick buffer of 112 characters gives
    // 112 / (54 + 2) = 2. Integer division drops a partial record at the end.
    return static_cast<int>(buffer.size() / (length + 2));
}
} // namespace

class TestRowCapture : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void preOpeningWindow_data()
    {
        // The start is exclusive: 08:10:00 itself makes no record and 08:11 does. At the other
        // end, 10:49 is still inside and 10:51 is outside.
        QTest::addColumn<QTime>("at");
        QTest::addColumn<int>("made");
        QTest::newRow("08:05") << QTime(8, 5) << 0;
        QTest::newRow("08:10:00 is not later") << QTime(8, 10) << 0;
        QTest::newRow("08:11") << QTime(8, 11) << 1;
        QTest::newRow("10:49") << QTime(10, 49) << 1;
        QTest::newRow("10:51") << QTime(10, 51) << 0;
    }
    void preOpeningWindow()
    {
        QFETCH(QTime, at);
        QFETCH(int, made);
        WalkFixture f(at);
        f.capture.CaptureRow(unpriced());
        QCOMPARE(records(f.state.preOpeningBuffer.text(), 36), made);
        QVERIFY(f.state.tickBuffer.isEmpty());
    }

    void preOpeningRecord()
    {
        WalkFixture f(QTime(9, 5));
        f.capture.CaptureRow(unpriced());
        // Name, opening price, blanks and time make 16 + 6 + 9 + 5 = 36 characters before the line
        // end. The time is the one given to the fixture, as an unpriced line has no trade time of
        // its own.
        QCOMPARE(f.state.preOpeningBuffer.text(), QStringLiteral("ENEL            ") +
                                                      QStringLiteral(" 2,300") + QString(9, u' ') +
                                                      QStringLiteral("09:05\r\n"));
    }

    void preOpeningRepeats()
    {
        WalkFixture f(QTime(9, 0));
        f.capture.CaptureRow(unpriced());
        // A security listed twice in one cycle is written twice.
        f.capture.CaptureRow(unpriced());
        QCOMPARE(records(f.state.preOpeningBuffer.text(), 36), 2);
        // The next cycle does not write it again.
        f.state.previousPreOpeningBuffer = f.state.preOpeningBuffer;
        // The copy above has to come before this clear. In the other order the previous buffer
        // would be empty too, and the line would be written again.
        f.state.preOpeningBuffer.clear();
        f.capture.CaptureRow(unpriced());
        QVERIFY(f.state.preOpeningBuffer.isEmpty());
    }

    void tickRepeats()
    {
        WalkFixture f;
        f.capture.CaptureRow(priced());
        f.capture.CaptureRow(priced());
        // Unlike a pre-opening record, a tick record is also checked against the current cycle's
        // own buffer. The second identical line adds nothing, which leaves 54 + 2 = 56 characters.
        QCOMPARE(records(f.state.tickBuffer.text(), 54), 1);
        QCOMPARE(f.state.tickBuffer.size(), 56);
        f.state.previousTickBuffer = f.state.tickBuffer;
        f.state.tickBuffer.clear();
        f.capture.CaptureRow(priced());
        QVERIFY(f.state.tickBuffer.isEmpty());
        // One changed field, here 2,350 for 2,345, makes a different record that must be written.
        f.capture.CaptureRow(priced(QStringLiteral("ENEL"), QStringLiteral("2,350")));
        QCOMPARE(records(f.state.tickBuffer.text(), 54), 1);
    }

    void repeatsOfARestoredBuffer()
    {
        // A buffer set from a text knows the records in it, whole records only.
        WalkFixture f;
        const QString record = MakeTickRecord(priced());
        // The 20-character piece and its line end push the whole record to index 22, which is no
        // multiple of 56. Records must therefore be found by their line ends and not by position.
        f.state.previousTickBuffer =
            record.left(20) + QStringLiteral("\r\n") + record + QStringLiteral("\r\n");
        f.capture.CaptureRow(priced());
        QVERIFY(f.state.tickBuffer.isEmpty());
        // All 54 characters are present, but the line end after the 30th cuts them into records of
        // 30 and 24. Neither is the whole record, so the capture has to write it.
        f.state.previousTickBuffer = record.left(30) + QStringLiteral("\r\n") + record.mid(30);
        QVERIFY(f.state.previousTickBuffer.contains(record.mid(30)));
        f.capture.CaptureRow(priced());
        QCOMPARE(f.state.tickBuffer.text(), record + QStringLiteral("\r\n"));
    }

    void restartRemembersTheLastRecordOfEachSecurity()
    {
        // The day file ends ENEL with 2,350 (after an earlier 2,345) and has a piece of a
        // record a crash left at its end.
        WalkFixture f;
        TempFolder t;
        const QString earlier = MakeTickRecord(priced());
        const QString latest =
            MakeTickRecord(priced(QStringLiteral("ENEL"), QStringLiteral("2,350")));
        const QString other = MakeTickRecord(priced(QStringLiteral("ENI")));
        // The records stand in the order written, so the newest of ENEL comes after that of ENI.
        // The file name must agree with the default QuoteFiles used below, or priming would find
        // nothing to remember.
        QVERIFY(t.folder.rewrite(QStringLiteral("Divezu.txt"), earlier + lineBreak + other +
                                                                   lineBreak + latest + lineBreak +
                                                                   earlier.left(20)));
        PrimeRepeatMemory(f.state, t.folder, QuoteFiles{});
        QVERIFY(f.state.previousTickBuffer.contains(latest));
        QVERIFY(f.state.previousTickBuffer.contains(other));
        // If the earlier record were remembered as well, the return to 2,345 at the end of this
        // test would pass for a repeat and be lost.
        QVERIFY(!f.state.previousTickBuffer.contains(earlier));
        QVERIFY(!f.state.previousTickBuffer.contains(earlier.left(20)));

        f.capture.CaptureRow(priced(QStringLiteral("ENEL"), QStringLiteral("2,350")));
        f.capture.CaptureRow(priced(QStringLiteral("ENI")));
        QVERIFY(f.state.tickBuffer.isEmpty());
        // Back to the earlier price: a new record, not a repeat of the last one.
        f.capture.CaptureRow(priced());
        QCOMPARE(f.state.tickBuffer.text(), earlier + lineBreak);
    }

    void neitherClassChangesNothing_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("shorter than 39") << QStringLiteral(" ENEL   +1,25");
        QTest::newRow("blank") << QString(77, u' ');
        QTest::newRow("colon but no lead blank") << QStringLiteral("X") + priced().mid(1);
    }
    void neitherClassChangesNothing()
    {
        QFETCH(QString, line);
        // At 09:00 the pre-opening window is open, so an empty buffer here is due to the line and
        // not to the clock.
        WalkFixture f(QTime(9, 0));
        // The key occurs in two of the three lines, so an empty reference price shows that a line
        // of neither class does not reach the charts.
        f.charts[0].securityKey = QStringLiteral("ENEL");
        f.capture.CaptureRow(line);
        QVERIFY(f.state.tickBuffer.isEmpty());
        QVERIFY(f.state.preOpeningBuffer.isEmpty());
        QVERIFY(f.charts[0].referencePrice.isEmpty());
    }

    void chartsFollowTheLines()
    {
        WalkFixture f;
        f.charts[0].securityKey = QStringLiteral("ENEL");
        f.charts[1].securityKey = QStringLiteral("ENI ");
        f.charts[pickSlot].securityKey = QString();
        f.capture.CaptureRow(priced());
        // The title joins the change, without its leading blanks, to the last price. The reference
        // price keeps its width, but its comma becomes a point: "  2,316" is stored as "  2.316".
        QCOMPARE(f.charts[0].titleText, QStringLiteral("+1,25  2,345"));
        QCOMPARE(f.charts[0].referencePrice, QStringLiteral("  2.316"));
        QVERIFY(f.charts[1].titleText.isEmpty());
        // An empty key occurs in every line; the pick slot is not the capture's.
        QCOMPARE(f.charts[2].titleText, QStringLiteral("+1,25  2,345"));
        QCOMPARE(f.charts[mainChartSlot].referencePrice, QStringLiteral("  2.316"));
        QVERIFY(f.charts[pickSlot].titleText.isEmpty());
    }

    void portfolioFields()
    {
        WalkFixture f;
        // Two rows hold the same security and both must be filled, so the search may not stop at
        // the first match. Row 4 is linked, not held, and receives the whole line.
        f.portfolio.set(3, PortfolioTable::holdingName, QStringLiteral("ENEL"));
        f.portfolio.set(7, PortfolioTable::holdingName, QStringLiteral("ENEL"));
        f.portfolio.set(4, PortfolioTable::linkedName, QStringLiteral("ENEL"));
        f.capture.CaptureRow(priced());
        for (int row : {3, 7}) {
            QCOMPARE(f.portfolio.at(row, PortfolioTable::holdingLast), QStringLiteral("2,345"));
            QCOMPARE(f.portfolio.at(row, PortfolioTable::holdingReference),
                     QStringLiteral("2,316"));
            // The change keeps two leading blanks, while the other holding fields are stored
            // without any.
            QCOMPARE(f.portfolio.at(row, PortfolioTable::holdingChange), QStringLiteral("  +1,25"));
            QCOMPARE(f.portfolio.at(row, PortfolioTable::holdingTime), QStringLiteral("10:15"));
        }
        QCOMPARE(f.portfolio.at(4, PortfolioTable::linkedLine), priced());
    }

    void holdingWithoutLastTakesTheOpening()
    {
        WalkFixture f(QTime(9, 0));
        f.portfolio.set(1, PortfolioTable::holdingName, QStringLiteral("ENEL"));
        f.capture.CaptureRow(unpriced());
        // An unpriced line has no last price, so the opening price takes its place in the holding.
        QCOMPARE(f.portfolio.at(1, PortfolioTable::holdingLast), QStringLiteral("2,300"));
    }

    void closingLayoutLeavesPortfolioAlone()
    {
        WalkFixture f;
        // The flag holds back just the portfolio step; the chart and the tick record of the same
        // line are still updated.
        f.state.closingLayout = true;
        f.charts[0].securityKey = QStringLiteral("ENEL");
        f.portfolio.set(1, PortfolioTable::holdingName, QStringLiteral("ENEL"));
        f.portfolio.set(1, PortfolioTable::linkedName, QStringLiteral("ENEL"));
        f.capture.CaptureRow(priced());
        QVERIFY(f.portfolio.at(1, PortfolioTable::holdingLast).isEmpty());
        QVERIFY(f.portfolio.at(1, PortfolioTable::linkedLine).isEmpty());
        QCOMPARE(f.charts[0].referencePrice, QStringLiteral("  2.316"));
        QCOMPARE(records(f.state.tickBuffer.text(), 54), 1);
    }

    // A chart follows every line its key occurs in, wherever in the line and whatever the
    // other charts' keys, and a changed key is looked for from the next line on.
    void chartKeysAnywhereInTheLine_data()
    {
        QTest::addColumn<QString>("key");
        const QString l = priced();
        QTest::newRow("name") << QStringLiteral("ENEL");
        QTest::newRow("name field with its blanks") << cut(l, line::name);
        QTest::newRow("absent name") << QStringLiteral("ENI ");
        QTest::newRow("same first pair, then other") << QStringLiteral("ENEX");
        QTest::newRow("prices") << QStringLiteral("2,345");
        QTest::newRow("the line's last characters") << l.right(5);
        // This key starts one character later than the one above, so its x would lie just past the
        // end of the line. The comparison must stop before that.
        QTest::newRow("one past the end") << l.right(4) + u'x';
        QTest::newRow("the whole line") << l;
        QTest::newRow("longer than the line") << l + u' ';
        QTest::newRow("one character, present") << QStringLiteral(":");
        QTest::newRow("one character, absent") << QStringLiteral("#");
        QTest::newRow("two blanks") << QStringLiteral("  ");
        // Chart keys are matched with regard to case, unlike the key search of RecordBuffer.
        QTest::newRow("other case") << QStringLiteral("enel");
        QTest::newRow("beyond ascii") << QStringLiteral("ENEL\u00e0");
    }
    void chartKeysAnywhereInTheLine()
    {
        QFETCH(QString, key);
        WalkFixture f;
        const QString l = priced();
        const bool in = l.contains(key);
        // Every slot a different key, the tested one in slot 3 and again in the main chart.
        const QStringList others = {QStringLiteral("A2A"), QStringLiteral("EN"),
                                    QStringLiteral("ENELX"), QStringLiteral("E"),
                                    QStringLiteral("LUX"), QStringLiteral("+1,25 "),
                                    QStringLiteral("Z"), QStringLiteral("NEL "),
                                    QStringLiteral("TIM"), QStringLiteral("10:15")};
        // The list needs an entry for each slot below mainChartSlot. Some keys, such as EN, occur
        // in the line, and ENELX merely begins like its name, so a match for one slot must not
        // decide another.
        for (int i = 0; i < mainChartSlot; ++i)
            f.charts[static_cast<size_t>(i)].securityKey = others[i];
        f.charts[3].securityKey = key;
        f.charts[mainChartSlot].securityKey = key;
        f.capture.CaptureRow(l);
        for (int i = 0; i <= mainChartSlot; ++i) {
            const QString& k = f.charts[static_cast<size_t>(i)].securityKey;
            // Each slot is judged by its own key, with QString::contains giving the expected
            // answer. A filled reference price is the sign of a match.
            QCOMPARE(f.charts[static_cast<size_t>(i)].referencePrice.isEmpty(), !l.contains(k));
        }
        QCOMPARE(f.charts[3].titleText.isEmpty(), !in);

        // A key changed between two lines, in place of one that matched.
        f.charts[5].referencePrice.clear();
        f.charts[5].securityKey = key;
        f.charts[mainChartSlot].securityKey = QStringLiteral("nowhere");
        // The price is cleared first because a value left from the first capture would look like a
        // match.
        f.charts[mainChartSlot].referencePrice.clear();
        // The same line is a repeat for the tick buffer by now, yet the charts must still be
        // updated from it.
        f.capture.CaptureRow(l);
        QCOMPARE(f.charts[5].referencePrice.isEmpty(), !in);
        QVERIFY(f.charts[mainChartSlot].referencePrice.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRowCapture)
#include "test_row_capture.moc"
