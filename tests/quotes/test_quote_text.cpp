#include <quotes/LastTickRecords.h>
#include <quotes/MoverLists.h>
#include <quotes/QuoteText.h>
#include <quotes/RecordBuffer.h>

#include <QTest>

#include <cmath>

using namespace quotes;

// Qt Test runs the private slots as tests. A slot ending in _data runs first and fills a table,
// and its namesake then runs once per row. QFETCH finds a column by name and type, so a column
// renamed or retyped in one slot must change in the other too.
class TestQuoteText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A comma ends the number instead of standing for a decimal point, so "+1,25" gives 1.0 and "
    // 2,345" gives 2.0. Blanks are skipped even between digits, an unusable tail is dropped
    // ("1.5e2x" gives 150, "7e" gives 7), and text that does not start with a number gives 0.
    void numericValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("plus one comma 25") << QStringLiteral("+1,25") << 1.0;
        QTest::newRow("point decimal") << QStringLiteral("12.5") << 12.5;
        QTest::newRow("lone minus") << QStringLiteral("-") << 0.0;
        QTest::newRow("blanks minus one comma 50") << QStringLiteral("  -1,50") << -1.0;
        QTest::newRow("blank inside digits") << QStringLiteral("1 234") << 1234.0;
        QTest::newRow("empty") << QString() << 0.0;
        QTest::newRow("blanks only") << QStringLiteral("       ") << 0.0;
        QTest::newRow("exponent") << QStringLiteral("1.5e2x") << 150.0;
        QTest::newRow("dangling exponent") << QStringLiteral("7e") << 7.0;
        QTest::newRow("letters first") << QStringLiteral("abc12") << 0.0;
        QTest::newRow("missing marker") << QStringLiteral("      -") << 0.0;
        QTest::newRow("right aligned price") << QStringLiteral("  2,345") << 2.0;
        // The value is beyond the largest double, about 1.8e308; the expected answer is 0 and not
        // infinity.
        QTest::newRow("huge exponent is no number") << QStringLiteral("1e999") << 0.0;
    }
    void numericValue()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        // QCOMPARE compares doubles with a relative tolerance and takes -0.0 for 0.0, so a
        // difference in the last bit or in the sign of zero passes here. The next slot covers
        // both.
        QCOMPARE(NumericValue(text), value);
    }

    // Short plain decimals are read without the general parser; the value must be the same
    // double to the last bit, the sign of zero included.
    void numericValueAgreesWithFullParse()
    {
        // The fixed seed makes each run try the same 20000 texts, so a failure can be repeated.
        // The unsigned multiplication may wrap freely, and the shift by 33 keeps the upper 31
        // bits, which vary better than the low ones.
        quint64 x = 12345;
        auto next = [&x] {
            x = x * 6364136223846793005ULL + 1442695040888963407ULL;
            return x >> 33;
        };
        for (int n = 0; n < 20000; ++n) {
            // One to 17 digits reach past 2^53 (about 9.0e15, 16 digits), above which not every
            // integer is a double. Both easy texts and texts that need careful rounding therefore
            // come up.
            const int digits = 1 + static_cast<int>(next() % 17);
            QString text = next() % 3 == 0 ? QStringLiteral("-") : QString();
            // The point may stand before any digit or after the last. With three digits 123, point
            // 0 gives ".123", point 1 gives "1.23", and point 3 inserts nothing in the loop, which
            // leaves "123" or, half the time, "123.".
            const int point = static_cast<int>(next() % (digits + 1));
            for (int d = 0; d < digits; ++d) {
                if (d == point) text += u'.';
                text += QChar(u'0' + static_cast<char16_t>(next() % 10));
            }
            if (point == digits && next() % 2 == 0) text += u'.';
            const double expected = text.toDouble();
            const double got = NumericValue(text);
            // -0.0 == 0.0 is true, so the sign bits are compared separately. The text goes into
            // the message because a generated case has no row name to tell it by.
            QVERIFY2(got == expected && std::signbit(got) == std::signbit(expected),
                     qPrintable(text));
        }
        // The comma stops the reading after "-0", and that zero must still be negative.
        QVERIFY(std::signbit(NumericValue(QStringLiteral("-0,5"))));
    }

    // The rises keep the case-insensitive order of QString::compare, accented and other
    // non-ASCII names and changes among them; equal entries stay in the order offered.
    void moverOrderIgnoresCase_data()
    {
        QTest::addColumn<QStringList>("changes"); // taken in turn, one a name
        QTest::newRow("one change for all") << QStringList{QStringLiteral("   +2,00")};
        // With eight changes and fifteen names, the ninth name starts again at the first change.
        // Alpha, ALPHA and alpha carry different changes here, whereas in the single-change row
        // above they differ in case alone and tie.
        QTest::newRow("changes of every kind")
            << QStringList{QStringLiteral("   +2,00"), QStringLiteral("  +10,50"),
                           QStringLiteral("   +1,00"), QStringLiteral("   2,0\u00e0"),
                           QStringLiteral("   2,0A0"), QStringLiteral("   2,0a0"),
                           QStringLiteral("   +2,0\u00c0"), QStringLiteral("  +2,00 ")};
    }
    void moverOrderIgnoresCase()
    {
        QFETCH(QStringList, changes);
        const QStringList names{QStringLiteral("beta"),        QStringLiteral("Alpha"),
                                QStringLiteral("\u00c0NCORA"), QStringLiteral("ALPHA"),
                                QStringLiteral("alpha"),       QStringLiteral("Zeta"),
                                QStringLiteral("\u00e0ncora"), QStringLiteral("\u00b5FUND"),
                                QStringLiteral("MU"),          QStringLiteral("stra\u00dfe"),
                                QStringLiteral("STRASSE"),     QStringLiteral("[BRACKET"),
                                QStringLiteral("_LOW"),        QStringLiteral("alph"),
                                QStringLiteral("\u00ffY")};
        MoverLists movers;
        QStringList entries;
        for (qsizetype n = 0; n < names.size(); ++n) {
            const QString& name = names[n];
            // The line constants count columns from 1 and QString counts from 0, hence the - 1.
            // The colon in the time column marks a priced line, and none of the changes has a
            // minus, so each line should be filed as a rise.
            QString l(line::length, u' ');
            l.replace(line::name.first - 1, name.size(), name);
            l.replace(line::changePct.first - 1, 8, changes[n % changes.size()]);
            l[line::timeColon - 1] = u':';
            movers.offer(l);
            entries << MoverLists::entryFor(l);
        }
        // A stable sort keeps equal entries in the order offered, which std::sort would not
        // promise, so the expected list is exact even where entries tie.
        std::stable_sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        QCOMPARE(movers.rises(), entries);
        QCOMPARE(movers.rises().size(), names.size());
        QVERIFY(movers.falls().isEmpty());
    }

    // A pair passes by being listed in defaultValidPairs, not by a general rule about digits and
    // blanks: " 2" and " 3" pass while " 1" fails.
    void isAligned_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("closing");
        QTest::addColumn<bool>("aligned");
        // A line whose probes all read "5 ", one of them then replaced.
        auto withProbe = [](int at, const QString& probe, bool closing = false) {
            QString l(77, u'x');
            // Column p stands for the pair at indexes p - 1 and p. With at = 27, the probe text
            // replaces indexes 26 and 27; the other pairs keep "5 ", so a false result comes from
            // the replaced pair.
            for (int p : closing ? closingAlignColumns : dayAlignColumns) {
                l[p - 1] = u'5';
                l[p] = u' ';
            }
            l.replace(at - 1, probe.size(), probe);
            return l;
        };
        QTest::newRow("digit 5 then blank") << withProbe(27, QStringLiteral("5 ")) << false << true;
        QTest::newRow("blank then 1 fails")
            << withProbe(27, QStringLiteral(" 1")) << false << false;
        QTest::newRow("blank then 2") << withProbe(56, QStringLiteral(" 2")) << false << true;
        QTest::newRow("minus then blank") << withProbe(56, QStringLiteral("- ")) << false << true;
        QTest::newRow("blank then minus") << withProbe(27, QStringLiteral(" -")) << false << true;
        QTest::newRow("two blanks fail") << withProbe(27, QStringLiteral("  ")) << false << false;
        QTest::newRow("digit then digit fails")
            << withProbe(56, QStringLiteral("55")) << false << false;
        QTest::newRow("comma fails") << withProbe(27, QStringLiteral(", ")) << false << false;
        // The text has 26 characters, so a probe at column 27 starts just past its end. A probe
        // with nothing to read does not count against the line.
        QTest::newRow("short line: far probe beyond end")
            << QStringLiteral("12345678901234567890123456") << false << true;
        QTest::newRow("empty line") << QString() << false << true;
        // Here the 27th character exists and the 28th does not. The pair shrinks to one character,
        // which must still be acceptable: the 5 passes, and the x in the next row fails.
        QTest::newRow("line ends inside a probe: digit")
            << QStringLiteral("123456789012345678901234565") << false << true;
        QTest::newRow("line ends inside a probe: letter fails")
            << QStringLiteral("12345678901234567890123456x") << false << false;
        QTest::newRow("blank then 3, across two listed pairs")
            << withProbe(27, QStringLiteral(" 3")) << false << true;
        QTest::newRow("last listed pair") << withProbe(27, QStringLiteral("- ")) << false << true;
        // The closing layout has its own list of columns. The flag given to withProbe must agree
        // with the closing value of the row, or the pairs would be prepared at one set of columns
        // and tested at the other.
        QTest::newRow("closing probe 33 fails")
            << withProbe(33, QStringLiteral(" 1"), true) << true << false;
        QTest::newRow("closing probes pass")
            << withProbe(26, QStringLiteral("0 "), true) << true << true;
    }
    void isAligned()
    {
        QFETCH(QString, line);
        QFETCH(bool, closing);
        QFETCH(bool, aligned);
        QCOMPARE(
            IsAligned(line, closing ? closingAlignColumns : dayAlignColumns, defaultValidPairs),
            aligned);
    }

    void lineClasses_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("named");
        QTest::addColumn<bool>("priced");
        QTest::addColumn<bool>("preOpening");
        QTest::addColumn<bool>("blank");
        // Index 38 is the 39th character, where a colon marks a priced line. The pre-opening line
        // has no colon there but a price at indexes 42 to 47. In both, index 0 stays blank and the
        // name starts at index 1.
        QString priced = QString(77, u' ');
        priced.replace(1, 4, QStringLiteral("ENEL"));
        priced[38] = u':';
        QString pre = QString(77, u' ');
        pre.replace(1, 4, QStringLiteral("ENEL"));
        pre.replace(42, 6, QStringLiteral(" 2,300"));
        QTest::newRow("priced") << priced << true << true << false << false;
        QTest::newRow("pre-opening") << pre << true << false << true << false;
        QTest::newRow("empty") << QString() << false << false << false << true;
        QTest::newRow("blanks") << QString(77, u' ') << false << false << false << true;
        // Five characters are enough for a name but end long before index 38, so the line belongs
        // to neither price class.
        QTest::newRow("short of 39") << QStringLiteral(" ENEL") << true << false << false << false;
    }
    void lineClasses()
    {
        QFETCH(QString, line);
        QFETCH(bool, named);
        QFETCH(bool, priced);
        QFETCH(bool, preOpening);
        QFETCH(bool, blank);
        QCOMPARE(IsNamedLine(line), named);
        QCOMPARE(IsPricedLine(line), priced);
        QCOMPARE(IsPreOpeningLine(line), preOpening);
        QCOMPARE(IsBlankLine(line), blank);
    }

    void recordsKeepTheirLength_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("full line") << QString(77, u'x');
        QTest::newRow("short line") << QStringLiteral(" ENEL");
        QTest::newRow("empty") << QString();
        // Seven characters and 70 line feeds make a full 77, so breaks fall into the fields all
        // along the line.
        QTest::newRow("line breaks inside") << QStringLiteral(" EN\r\nEL") + QString(70, u'\n');
        QString full(77, u'x');
        full[2] = u'\r';
        full[30] = u'\n';
        full[62] = u'\r';
        QTest::newRow("full line, line breaks in its fields") << full;
    }
    void recordsKeepTheirLength()
    {
        QFETCH(QString, line);
        // Records are stored one after another with a line end after each. A break copied from a
        // field would split one record into two, and a record count taken from the buffer's size
        // relies on the fixed length.
        const QString tick = MakeTickRecord(line);
        QCOMPARE(tick.size(), 54);
        QVERIFY(!tick.contains(u'\r') && !tick.contains(u'\n'));
        const QString pre = MakePreOpeningRecord(line, QTime(9, 5));
        QCOMPARE(pre.size(), 36);
        // The time takes the last five of the 36 characters, indexes 31 to 35, with a leading zero
        // for hours below ten.
        QCOMPARE(pre.mid(31, 5), QStringLiteral("09:05"));
        QVERIFY(!pre.contains(u'\r') && !pre.contains(u'\n'));
    }

    void tickRecordFields()
    {
        // The pieces add up to 17 + 2 + 8 + 7 + 1 + 6 + 7 + 1 + 4 * 7 = 77 characters, which puts
        // the colon of 10:15 at index 38. A piece of another width would shift the fields after
        // it, and the size check below reports that first.
        const QString l = QStringLiteral(" ENEL SPA        ") + QStringLiteral("  ") +
                          QStringLiteral("   +1,25") + QStringLiteral("  2,345") + u' ' +
                          QStringLiteral(" 10:15") + QStringLiteral("  2,300") + u' ' +
                          QStringLiteral("  2,290") + QStringLiteral("  2,350") +
                          QStringLiteral("  2,310") + QStringLiteral("  2,316");
        QCOMPARE(l.size(), 77);
        // The record has 16 + 6 + 8 + 6 + 3 + 7 + 1 + 7 = 54 characters. The price 2,345 moves in
        // front of the change and loses one leading blank, from seven characters to six; 2,300,
        // 2,310 and 2,316 are left out.
        QCOMPARE(MakeTickRecord(l), QStringLiteral("ENEL SPA        ") + QStringLiteral(" 2,345") +
                                        QStringLiteral("   +1,25") + QStringLiteral(" 10:15") +
                                        QStringLiteral("   ") + QStringLiteral("  2,290") + u' ' +
                                        QStringLiteral("  2,350"));
    }

    // The search of a key in a cycle's records answers as QString::contains ignoring case,
    // for plain records, records beyond ASCII and keys beyond ASCII alike, and follows the
    // records as they are added and cleared.
    void recordSearchIgnoresCase_data()
    {
        QTest::addColumn<QString>("records");
        QTest::addColumn<QString>("key");
        const QString two = QStringLiteral("ENEL             2,345  +1,25 10:31      2,300  2,400\r\n"
                                           "Generali         19,99  -0,50 10:31     19,900 20,100\r\n");
        QTest::newRow("same case") << two << QStringLiteral("ENEL            ");
        QTest::newRow("other case") << two << QStringLiteral("generali        ");
        QTest::newRow("mixed case") << two << QStringLiteral("gEnErAlI");
        QTest::newRow("absent") << two << QStringLiteral("ENI             ");
        // Line ends count as ordinary text in this search, so a key may run from one record into
        // the next. The contains method, tested further down, takes whole records only.
        QTest::newRow("across two records") << two << QStringLiteral("2,400\r\ngen");
        QTest::newRow("longer than the text") << two << QString(200, u'e');
        QTest::newRow("key longer than a small buffer") << two + two << (two + two).toUpper();
        QTest::newRow("punctuation") << two << QStringLiteral("+1,25 10:31");
        QTest::newRow("letters beyond ascii in the text")
            << QStringLiteral("CITTÀ            1,000\r\n") << QStringLiteral("città");
        QTest::newRow("ascii key, text beyond ascii")
            << QStringLiteral("CITTÀ            1,000\r\n") << QStringLiteral("citt");
        // U+212A, the Kelvin sign, folds to a plain k in Unicode. A comparison that folds just A
        // to Z would miss this pair and its mirror in the next row.
        QTest::newRow("kelvin sign in the key")
            << QStringLiteral("KRAFT\r\n") << QStringLiteral("\u212Araft");
        QTest::newRow("kelvin sign in the text")
            << QStringLiteral("\u212ARAFT\r\n") << QStringLiteral("kraft");
        QTest::newRow("sharp s") << QStringLiteral("STRAßE\r\n") << QStringLiteral("straße");
        QTest::newRow("empty key") << two << QString();
        QTest::newRow("empty text") << QString() << QStringLiteral("ENEL");
        // The characters [ and { differ in the same single bit (0x20) as A and a, and so do @ and
        // `. Folding by that bit without checking for a letter would make them equal.
        QTest::newRow("at and before the brackets") << QStringLiteral("@[`{\r\n")
                                                    << QStringLiteral("@[`{");
        QTest::newRow("bracket is no letter") << QStringLiteral("[\r\n") << QStringLiteral("{");
        QTest::newRow("first and last letters, either case")
            << QStringLiteral("xAZaz@[`{AZ\r\n") << QStringLiteral("azaz@[`{az");
        // Eight letters match before the bracket differs, so the answer depends on what comes
        // after the eighth character.
        QTest::newRow("bracket is no letter, far in") << QStringLiteral("ABCDEFGH[\r\n")
                                                      << QStringLiteral("abcdefgh{");
        QTest::newRow("kelvin sign far into the text")
            << two + QStringLiteral("\u212ARAFT\r\n") + two << QStringLiteral("kraft");
        // The text repeats an 8-character pattern nine times, 72 characters in all. The key's tail
        // "{azaz@" occurs in it ignoring case, but its start "{AZ@" does not, because "{az" is
        // followed by another "az" or by the end. The answer is no.
        QTest::newRow("letters at the ends of many blocks")
            << QStringLiteral("AZ@[`{az").repeated(9) << QStringLiteral("{AZ@[`{azaz@");
    }
    void recordSearchIgnoresCase()
    {
        QFETCH(QString, records);
        QFETCH(QString, key);
        const bool expected = records.contains(key, Qt::CaseInsensitive);
        RecordBuffer buffer(records);
        QCOMPARE(buffer.containsIgnoringCase(key), expected);
        // A second search uses what the first one prepared.
        QCOMPARE(buffer.containsIgnoringCase(key), expected);

        // Searches come between the appends here, so anything a search prepared from the shorter
        // text has to be brought up to date when the text grows or is cleared.
        RecordBuffer grown;
        QVERIFY(!grown.containsIgnoringCase(QStringLiteral("X")));
        grown.append(QStringLiteral("unrelated"));
        QVERIFY(!grown.containsIgnoringCase(QStringLiteral("X")));
        grown.append(records);
        // append adds a line end of its own, so the buffer now holds more than records; the
        // expected value is therefore taken from grown.text().
        QCOMPARE(grown.containsIgnoringCase(key),
                 grown.text().contains(key, Qt::CaseInsensitive));
        grown.clear();
        // An empty key is found even in an empty text, so the expected value after clear is asked
        // of QString and not fixed at false.
        QCOMPARE(grown.containsIgnoringCase(key), QString().contains(key, Qt::CaseInsensitive));
    }

    // The records a buffer knows are exactly those in its text, however many, however
    // alike, through growth, clearing and copying.
    void recordBufferKnowsItsRecords_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("a cycle's worth") << 345;
        QTest::newRow("many more") << 5000;
    }
    void recordBufferKnowsItsRecords()
    {
        QFETCH(int, count);
        // Records that differ in one character only, and empty records among them.
        auto record = [](int i) {
            // The first empty record comes at i = 5, which the count > 5 check further down relies
            // on.
            if (i % 97 == 5) return QString();
            return QStringLiteral("TITOLO %1        2,345  +1,25 10:31      2,300  2,400")
                .arg(i, 5, 10, QChar(u'0'));
        };
        RecordBuffer buffer;
        QString text;
        for (int i = 0; i < count; ++i) {
            buffer.append(record(i));
            // The same record again: the text takes it twice, the records once.
            if (i % 10 == 0) buffer.append(record(i));
            text += record(i) + QStringLiteral("\r\n");
            if (i % 10 == 0) text += record(i) + QStringLiteral("\r\n");
        }
        QCOMPARE(buffer.text(), text);
        const RecordBuffer fromText(text);
        const RecordBuffer copy = buffer;
        for (int i = 0; i < count; ++i) {
            QVERIFY(buffer.contains(record(i)));
            QVERIFY(fromText.contains(record(i)));
            QVERIFY(copy.contains(record(i)));
        }
        // The first two records must be new to the buffer. The remainders by 97 are 54 and 55 for
        // a count of 345, and 53 and 54 for 5000. A larger count with remainder 4 or 5 would yield
        // an empty record here, which the buffer already has, and the check would fail.
        for (const QString& other :
             {record(count), record(count + 1), QStringLiteral("TITOLO"), record(0) + u' '}) {
            QVERIFY(!buffer.contains(other));
            QVERIFY(!fromText.contains(other));
        }
        QCOMPARE(buffer.contains(QString()), count > 5);
        QVERIFY(!buffer.contains(record(0).left(10)));
        // clear must empty the knowledge of records along with the text, or record(1) would still
        // count as present. With counts 0 and 1 that record was never added, so the check on the
        // copy skips them.
        buffer.clear();
        QVERIFY(buffer.isEmpty());
        QVERIFY(!buffer.contains(record(1)));
        // The copy keeps what the buffer had.
        QVERIFY(count < 2 || copy.contains(record(1)));
        buffer.append(record(1));
        QVERIFY(buffer.contains(record(1)));
        QVERIFY(!buffer.contains(record(2)));
        // A text whose last record has no line end.
        const RecordBuffer unended(QStringLiteral("A\r\nB"));
        QVERIFY(unended.contains(QStringLiteral("A")));
        QVERIFY(unended.contains(QStringLiteral("B")));
        // The line end separates records and is not part of one, so a record asked for with its
        // line end is not found.
        QVERIFY(!unended.contains(QStringLiteral("B\r\n")));
    }

    // The last record of each name is the one written last, met in the walk's order or in
    // any other, through growth and clearing.
    void lastTickRecordsKnowTheLastOfEachName_data()
    {
        QTest::addColumn<int>("names");
        QTest::addColumn<int>("stride"); // the step from one name to the next in each round
        QTest::newRow("one name") << 1 << 1;
        QTest::newRow("a cycle's worth in walk order") << 345 << 1;
        QTest::newRow("a cycle's worth out of order") << 345 << 7;
        QTest::newRow("many more, out of order") << 3000 << 11;
    }
    void lastTickRecordsKnowTheLastOfEachName()
    {
        QFETCH(int, names);
        QFETCH(int, stride);
        // Names alike up to their last characters, records that differ only past the name.
        auto name = [](int n) {
            // Eight characters, five digits and three blanks fill the 16-character name field.
            // With the 38 characters that follow, a record has the 54 characters of a tick record.
            return QStringLiteral("TITOLO N%1").arg(n, 5, 10, QChar(u'0')).leftJustified(16);
        };
        auto record = [&](int n, int round) {
            return name(n) + QStringLiteral("%1").arg(round, 38, 10, QChar(u' '));
        };
        LastTickRecords last;
        for (int round = 0; round < 3; ++round) {
            for (int k = 0; k < names; ++k) {
                // The stride must share no factor with names, so that each round meets every name
                // once: 345 with 7 and 3000 with 11 do so. Otherwise a name would come up twice in
                // a round, and the check that its new record is not yet the last would fail.
                const int n = static_cast<int>((static_cast<qint64>(k) * stride) % names);
                // In round 0 the name is still unknown, so no record can be its last. In later
                // rounds the one from the round before holds that place until remember replaces
                // it.
                QVERIFY(last.isLast(record(n, round - 1)) == (round > 0));
                QVERIFY(!last.isLast(record(n, round)));
                last.remember(record(n, round));
                QVERIFY(last.isLast(record(n, round)));
            }
            QCOMPARE(last.size(), names);
        }
        for (int n = 0; n < names; ++n) {
            QVERIFY(last.find(name(n)));
            QCOMPARE(last.find(name(n))->text(), QStringView(record(n, 2)));
        }
        // Neither the first unused number nor the first ten characters of a known name may find
        // anything, since a lookup needs the full name field.
        QVERIFY(!last.find(name(names)));
        QVERIFY(!last.find(name(0).left(10)));
        // A later record of a name takes the place of the one before.
        const QString over = record(0, 9);
        last.remember(over);
        QVERIFY(last.isLast(over));
        QCOMPARE(last.size(), names);
        // Texts of another length are no records.
        const int other = names - 1;
        // The 30-character piece is ignored, so the name's earlier record stays in place. That is
        // the one from round 2, except with a single name, where other is 0 and the record from
        // round 9 was remembered just above.
        last.remember(record(other, 9).left(30));
        QVERIFY(!last.isLast(record(other, 9).left(30)));
        QVERIFY(last.isLast(record(other, other == 0 ? 9 : 2)));
        last.clear();
        QVERIFY(last.isEmpty());
        QVERIFY(!last.isLast(record(other, 2)));
        last.remember(record(other, 3));
        QVERIFY(last.isLast(record(other, 3)));
        QCOMPARE(last.size(), 1);
    }
};

// The class is defined in a .cpp, so the file moc generates for it has to be included after the
// class definition, which it needs in full.
QTEST_GUILESS_MAIN(TestQuoteText)
#include "test_quote_text.moc"
