#include "SilentMessenger.h"
#include "TempFolder.h"

#include <charts/Charts.h>
#include <platform/IndexedLineSource.h>
#include <platform/LiteralLineSource.h>
#include <platform/RecordStream.h>
#include <quotes/QuoteText.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>

#include <memory>

namespace {

const QStringList names = {QStringLiteral("ENEL"), QStringLiteral("ENI"),
                           QStringLiteral("BANCA ROMA"), QStringLiteral("Città NUOVA"),
                           QStringLiteral("ÉLITE")};
// Keys as users and grid picks give them: padded, trimmed, mixed case, a part of a name.
const QStringList keys = {QStringLiteral("ENEL            "),
                          QStringLiteral("eni"),
                          QStringLiteral("Banca"),
                          QStringLiteral("CITTÀ"),
                          QStringLiteral("élite"),
                          QStringLiteral("1,5"),
                          // Running from the end of a name into the price after it.
                          QStringLiteral("NI             1"),
                          QStringLiteral("L            "),
                          // Only ever past the name; a date of the history.
                          QStringLiteral("0   +0,5"),
                          QStringLiteral("/03/"),
                          // Outside Latin-1, yet equal to a letter when case is ignored.
                          QStringLiteral("\u212A")};

QString randomPrice(QRandomGenerator& r)
{
    switch (r.bounded(8)) {
    case 0:
        return QStringLiteral("0");
    case 1:
        return QString();
    default:
        return QStringLiteral("%1,%2").arg(r.bounded(1, 20)).arg(r.bounded(100, 999));
    }
}

QString randomTick(QRandomGenerator& r)
{
    using quotes::rightAligned;
    return quotes::padRight(names[r.bounded(names.size())].toUpper(), 16) +
           rightAligned(randomPrice(r), 6) + QStringLiteral("   +0,50 ") +
           QStringLiteral("%1:%2")
               .arg(r.bounded(9, 18), 2, 10, QLatin1Char('0'))
               .arg(r.bounded(60), 2, 10, QLatin1Char('0')) +
           QStringLiteral("   ") + rightAligned(QStringLiteral("1,000"), 7) + QStringLiteral(" ") +
           rightAligned(QStringLiteral("2,000"), 7);
}

QString randomHistoryLine(QRandomGenerator& r)
{
    if (r.bounded(4) == 0)
        return QStringLiteral(">%1/03/2000").arg(r.bounded(1, 29), 2, 10, QLatin1Char('0'));
    return quotes::padRight(names[r.bounded(names.size())].toUpper(), 16) +
           quotes::rightAligned(randomPrice(r), 7);
}

// Line ends as files found in the wild have them, mostly CR LF.
QString randomEnd(QRandomGenerator& r)
{
    const int k = r.bounded(20);
    return k == 0 ? QStringLiteral("\n") : k == 1 ? QStringLiteral("\r") : QStringLiteral("\r\n");
}

struct Loaded {
    charts::SampleSeries series;
    quotes::ChartSlot slot;
    charts::HistorySeries history;
    QString sampleText;
    QString listing;
    bool operator==(const Loaded& o) const
    {
        return series == o.series && history == o.history && slot.titleText == o.slot.titleText &&
               slot.scaleLow == o.slot.scaleLow && slot.scaleHigh == o.slot.scaleHigh &&
               sampleText == o.sampleText && listing == o.listing;
    }
};

// The charts of one program, reading through one kind of source.
struct Side {
    template <typename Source>
    Side(const platform::WorkFolder& folder, Source*)
        : source(std::make_unique<Source>(folder)), folder(folder.directory()),
          charts(controls, state, files, slots, this->folder, messenger, *source, *source)
    {
    }
    Loaded load(const QString& key, int mode)
    {
        state.modes.setDataMode(mode);
        // A restarted program has no title from before; neither side keeps one.
        slots[0] = quotes::ChartSlot{key, {}, {}, 0, 0};
        slots[10] = slots[0];
        charts.LoadChartSamples(0);
        charts.LoadHistorySeries();
        return {charts.series, slots[0], charts.history, charts.sampleText(),
                charts.historyListing()};
    }
    std::unique_ptr<platform::LineSource> source;
    platform::WorkFolder folder;
    platform::ControlSet controls;
    quotes::CaptureState state;
    quotes::QuoteFiles files;
    quotes::ChartSlotTable slots;
    SilentMessenger messenger;
    charts::Charts charts;
};

QByteArray latin1(const QString& s)
{
    return s.toLatin1();
}

} // namespace

class TestLineSources : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void indexedGivesWhatTheRescanGives()
    {
        TempFolder t;
        Side literal(t.folder, static_cast<platform::LiteralLineSource*>(nullptr));
        const auto indexedSide = [&] {
            return std::make_unique<Side>(t.folder,
                                          static_cast<platform::IndexedLineSource*>(nullptr));
        };
        auto indexed = indexedSide();
        QRandomGenerator r(20260309);
        const QStringList files = {QStringLiteral("Divezu.txt"), QStringLiteral("divezu.dax")};
        QHash<QString, QByteArray> content;
        QStringList done;

        for (int step = 0; step < 400; ++step) {
            const QString file = files[r.bounded(2)];
            const QString path = t.folder.path(file);
            QByteArray& bytes = content[file];
            const int op = r.bounded(100);
            QString what;
            if (op < 60) {
                // Appends, sometimes cut inside a line or between CR and LF.
                QString text;
                for (int n = r.bounded(1, 30); n > 0; --n)
                    text +=
                        (file == files[0] ? randomTick(r) : randomHistoryLine(r)) + randomEnd(r);
                QByteArray add = latin1(text);
                if (r.bounded(3) == 0) add.chop(r.bounded(add.size()));
                bytes += add;
                QFile f(path);
                QVERIFY(f.open(QIODevice::Append));
                f.write(add);
                what = QStringLiteral("append");
            } else if (op < 70 && !bytes.isEmpty()) {
                // A record deletion writes the file anew without one line.
                QList<QByteArray> lines = bytes.split('\n');
                lines.removeAt(r.bounded(lines.size()));
                bytes = lines.join('\n');
                QVERIFY(t.folder.rewrite(file, QString::fromLatin1(bytes)));
                what = QStringLiteral("delete a record");
            } else if (op < 75) {
                bytes.clear();
                QVERIFY(t.folder.truncate(file));
                what = QStringLiteral("empty");
            } else if (op < 82 && !bytes.isEmpty()) {
                // Replaced by a file of the same length.
                for (char& c : bytes)
                    if (c == 'E') c = 'A';
                QVERIFY(t.folder.rewrite(file, QString::fromLatin1(bytes)));
                what = QStringLiteral("replace");
            } else if (op < 88 && bytes.size() > 2) {
                // Edited in place near the end, same length, same file.
                bytes[bytes.size() - 2] = bytes[bytes.size() - 2] == '5' ? '6' : '5';
                QFile f(path);
                QVERIFY(f.open(QIODevice::ReadWrite));
                f.write(bytes);
                what = QStringLiteral("edit in place");
            } else if (op < 92) {
                indexed = indexedSide();
                what = QStringLiteral("restart");
            } else if (op < 95) {
                QFile::remove(path);
                bytes.clear();
                what = QStringLiteral("remove");
            } else {
                what = QStringLiteral("nothing");
            }
            done << what;
            for (const QString& key : keys)
                for (int mode : {0, 1}) {
                    const Loaded a = literal.load(key, mode);
                    const Loaded b = indexed->load(key, mode);
                    if (!(a == b))
                        QFAIL(qPrintable(
                            QStringLiteral("step %1 (%2), key '%3': %4 samples or "
                                           "%5 history points differ from %6, %7")
                                .arg(step)
                                .arg(done.mid(std::max<qsizetype>(0, done.size() - 5)).join(u','))
                                .arg(key)
                                .arg(b.series.sampleCount)
                                .arg(b.history.pointCount())
                                .arg(a.series.sampleCount)
                                .arg(a.history.pointCount())));
                }
        }
        // The run went through every kind of change.
        for (const char* kind : {"append", "delete a record", "empty", "replace", "edit in place",
                                 "restart", "remove"})
            QVERIFY2(done.contains(QLatin1String(kind)), kind);
    }

    // The streamed pieces are those of the whole text cut at every CR LF, over chunk
    // boundaries too, and a piece longer than what is kept comes with its full length.
    void streamedPiecesAreTheWholeTextsPieces_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("lone CR and LF stay inside") << QByteArray("ab\rcd\nef\r\ngh");
        QTest::newRow("ends with CR LF") << QByteArray("abc\r\n\r\nd\r\n");
        QTest::newRow("ends with a lone CR") << QByteArray("abc\r\nde\r");
        // A CR LF split by the first chunk's end, and long pieces.
        QByteArray across(256 * 1024 - 1, 'x');
        across += "\r\nshort\r\n" + QByteArray(300000, 'y') + "\n\r\r\nz";
        QTest::newRow("across chunks") << across;
        // Pieces shorter, as long as and longer than what is kept, plain and with a lone LF,
        // every one of them over a chunk's end somewhere.
        QByteArray lengths;
        for (int n = 0; lengths.size() < 600 * 1024; n = (n + 1) % 15)
            lengths += QByteArray(n, 'a' + n % 26) + (n % 4 == 1 ? "\nb\r\n" : "\r\n");
        QTest::newRow("every length, over chunk ends") << lengths;
    }
    void streamedPiecesAreTheWholeTextsPieces()
    {
        QFETCH(QByteArray, bytes);
        TempFolder t;
        const QString file = QStringLiteral("Divezu.txt");
        QFile f(t.folder.path(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        QList<QByteArray> expected = bytes.isEmpty() ? QList<QByteArray>() : bytes.split('\n');
        // split() cut at every LF: join back those not preceded by CR.
        QList<QByteArray> pieces;
        QByteArray acc;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            acc += expected[i];
            if (i + 1 < expected.size() && !acc.endsWith('\r')) {
                acc += '\n';
                continue;
            }
            if (i + 1 < expected.size()) acc.chop(1);
            if (i + 1 < expected.size() || !acc.isEmpty()) pieces << acc;
            acc.clear();
        }
        constexpr qsizetype keep = 6;
        QList<QByteArray> got;
        QList<qint64> lengths;
        QVERIFY(platform::StreamCrLfPieces(t.folder, file, keep,
                                           [&](QByteArrayView piece, qint64 length) {
                                               got << piece.toByteArray();
                                               lengths << length;
                                           }));
        QCOMPARE(got.size(), pieces.size());
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            QCOMPARE(got[i], pieces[i].left(keep));
            QCOMPARE(lengths[i], pieces[i].size());
        }
        QVERIFY(!platform::StreamCrLfPieces(t.folder, QStringLiteral("missing.txt"), keep,
                                            [](QByteArrayView, qint64) {}));
    }

    void appendsAreReadWithoutRebuilding()
    {
        TempFolder t;
        platform::IndexedLineSource indexed(t.folder);
        const QString file = QStringLiteral("Divezu.txt");
        QVERIFY(!indexed.select(file, {QStringLiteral("ENEL"), {}}));
        QVERIFY(t.folder.append(file, QStringLiteral("ENEL 1\r\nENI 2\r\nENEL 3\r")));
        QCOMPARE(indexed.select(file, {QStringLiteral("enel"), {}})->lines,
                 (QStringList{"ENEL 1", "ENEL 3"}));
        // The LF that completes the last line and a line after it.
        QVERIFY(t.folder.append(file, QStringLiteral("\nENEL 4")));
        // The unfinished last line is given but not settled.
        const auto unfinished = indexed.select(file, {QStringLiteral("enel"), {}});
        QCOMPARE(unfinished->lines, (QStringList{"ENEL 1", "ENEL 3", "ENEL 4"}));
        QCOMPARE(unfinished->settled, 2);
        QVERIFY(t.folder.append(file, QStringLiteral("0\r\n")));
        const auto finished = indexed.select(file, {QStringLiteral("enel"), {}});
        QCOMPARE(finished->lines, (QStringList{"ENEL 1", "ENEL 3", "ENEL 40"}));
        QCOMPARE(finished->settled, 3);
        QCOMPARE(finished->generation, unfinished->generation);
        QCOMPARE(indexed.rebuildCount(file), 1);
        QVERIFY(t.folder.rewrite(file, QStringLiteral("ENEL 9\r\n")));
        const auto replaced = indexed.select(file, {QStringLiteral("enel"), {}});
        QCOMPARE(replaced->lines, QStringList{"ENEL 9"});
        QVERIFY(replaced->generation != finished->generation);
        QCOMPARE(indexed.rebuildCount(file), 2);
    }

    // The file read is the one the folder names: another letter case while no file has the
    // name itself, the name's own file once there is one, and the other again once it is
    // gone. Line texts come from the same file as the selection.
    void theFileReadIsTheOneTheFolderNames()
    {
        TempFolder t;
        platform::IndexedLineSource indexed(t.folder);
        const QString file = QStringLiteral("Divezu.txt");
        const auto writeFile = [&](const QString& name, const QByteArray& bytes) {
            QFile f(QDir(t.dir.path()).filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(bytes), bytes.size());
        };
        const platform::LineQuery enel{QStringLiteral("enel"), {}};
        writeFile(QStringLiteral("DIVEZU.TXT"), "ENEL 1\r\nENI 2\r\n");
        const auto upper = indexed.select(file, enel);
        QVERIFY(upper);
        QCOMPARE(upper->lines, QStringList{"ENEL 1"});
        writeFile(file, "ENEL 7\r\nENEL 8\r\n");
        const auto own = indexed.select(file, enel);
        QVERIFY(own);
        QCOMPARE(own->lines, (QStringList{"ENEL 7", "ENEL 8"}));
        QCOMPARE(indexed.lineTexts(file, own->generation, own->refs), own->lines);
        QVERIFY(QFile::remove(QDir(t.dir.path()).filePath(file)));
        const auto again = indexed.select(file, enel);
        QVERIFY(again);
        QCOMPARE(again->lines, QStringList{"ENEL 1"});
        QCOMPARE(indexed.lineTexts(file, again->generation, again->refs), again->lines);
        QVERIFY(QFile::remove(QDir(t.dir.path()).filePath(QStringLiteral("DIVEZU.TXT"))));
        QVERIFY(!indexed.select(file, enel));
    }

    // A security asked for the first time is found from the index: only its own lines are
    // read, not the file, and the index is a small part of the file.
    void newSecurityReadsOnlyItsLines()
    {
        TempFolder t;
        platform::IndexedLineSource indexed(t.folder);
        const QString file = QStringLiteral("Divezu.txt");
        const auto name = [](int n) {
            return QStringLiteral("TITOLO %1").arg(n, 3, 10, QLatin1Char('0'));
        };
        constexpr int cycles = 60;
        constexpr int securities = 200;
        QString text;
        for (int cycle = 0; cycle < cycles; ++cycle)
            for (int n = 0; n < securities; ++n)
                text += quotes::padRight(name(n), 16) + QStringLiteral(" 1,234   +0,50  10:00") +
                        quotes::lineBreak;
        const qsizetype lineLength = text.indexOf(quotes::lineBreak);
        QVERIFY(t.folder.append(file, text));
        QCOMPARE(indexed.select(file, {name(1), {}})->lines.size(), cycles);
        const qint64 first = indexed.bytesRead(file);
        QVERIFY(first >= text.size());
        const auto other = indexed.select(file, {name(77).toLower(), {}});
        QCOMPARE(other->lines.size(), cycles);
        QCOMPARE(other->lines.value(0), text.left(lineLength).replace(name(0), name(77)));
        // Its lines, and the end of the file that shows it was only appended to.
        QVERIFY(indexed.bytesRead(file) - first <= cycles * lineLength + 512);
        QCOMPARE(indexed.rebuildCount(file), 1);
        QVERIFY(indexed.memoryUse(file) < text.size() / 4);
    }

    // The places of a name's lines are kept as steps and lengths, a line like the one before
    // as a count: every layout gives the rescan's lines at the rescan's places, read in one
    // pass or appended piece by piece, also when a repeat is broken and taken up again.
    void placesAreTheRescansInEveryLayout_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("pieces");
        const auto name = [](int n) {
            return quotes::padRight(QStringLiteral("TITOLO %1").arg(n), 16);
        };
        QStringList even;
        for (int cycle = 0; cycle < 40; ++cycle)
            for (int n = 0; n < 5; ++n)
                even << name(n) + QStringLiteral(" 1,234  10:%1").arg(cycle % 60, 2, 10, QLatin1Char('0'));
        QTest::newRow("one width, one order") << even << 1;
        QTest::newRow("one width, appended") << even << 7;
        QStringList longer = even;
        for (int i = 30; i < longer.size(); i += 37)
            longer[i] += QStringLiteral(" 99,5");
        QTest::newRow("a longer line now and then") << longer << 3;
        QStringList missing;
        for (int i = 0; i < even.size(); ++i)
            if (i % 11 != 3) missing << even[i];
        QTest::newRow("a name missing from some cycles") << missing << 4;
        QStringList empty = even;
        for (int i = 9; i < empty.size(); i += 23)
            empty.insert(i, QString());
        QTest::newRow("empty lines between") << empty << 5;
        QStringList single;
        for (int d = 1; d <= 30; ++d)
            single << QStringLiteral(">%1/03/2000").arg(d, 2, 10, QLatin1Char('0')) << name(1) + QStringLiteral("1,5")
                   << name(2) + QStringLiteral("2,5");
        QTest::newRow("a line per date") << single << 2;
    }
    void placesAreTheRescansInEveryLayout()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, pieces);
        TempFolder t;
        platform::IndexedLineSource indexed(t.folder);
        platform::LiteralLineSource literal(t.folder);
        const QString file = QStringLiteral("divezu.dax");
        const qsizetype each = (lines.size() + pieces - 1) / pieces;
        const QStringList keys = {QStringLiteral("TITOLO 1 "), QStringLiteral("titolo 4"),
                                  QStringLiteral("10:0"), QString()};
        // What a reader taking up where it stopped has seen, per query.
        QHash<QString, platform::LineSelection> seen;
        for (qsizetype from = 0; from < lines.size(); from += each) {
            QVERIFY(t.folder.append(file, lines.mid(from, each).join(quotes::lineBreak) +
                                              quotes::lineBreak));
            for (const QString& key : keys)
                for (const QChar mark : {QChar(), QChar(QLatin1Char('>'))}) {
                    const platform::LineQuery q{key, mark};
                    const auto a = literal.select(file, q);
                    const auto b = indexed.select(file, q);
                    QVERIFY(a && b);
                    QCOMPARE(b->lines, a->lines);
                    QCOMPARE(b->refs, a->refs);
                    platform::LineSelection& s = seen[key + mark];
                    const auto more = indexed.select(file, q, s.generation, s.settledEnd);
                    QVERIFY(more);
                    s.lines += more->lines;
                    s.refs.insert(s.refs.end(), more->refs.begin(), more->refs.end());
                    s.generation = more->generation;
                    s.settledEnd = more->settledEnd;
                    QCOMPARE(s.lines, a->lines);
                    QCOMPARE(s.refs, a->refs);
                }
        }
        QCOMPARE(indexed.rebuildCount(file), 1);
    }

    // A day of records of one width, cycle after cycle in the same order, is indexed in a
    // few hundred bytes a name, however many cycles it holds; the lines are still found.
    void evenRecordsTakeLittleIndex()
    {
        TempFolder t;
        platform::IndexedLineSource indexed(t.folder);
        const QString file = QStringLiteral("Divezu.txt");
        constexpr int securities = 50;
        const auto name = [](int n) {
            return quotes::padRight(QStringLiteral("TITOLO %1").arg(n), 16);
        };
        const auto cycles = [&](int from, int to) {
            QString text;
            for (int cycle = from; cycle < to; ++cycle)
                for (int n = 0; n < securities; ++n)
                    text += name(n) + QStringLiteral(" 1,234   +0,50  10:00") + quotes::lineBreak;
            return text;
        };
        QVERIFY(t.folder.append(file, cycles(0, 100)));
        QCOMPARE(indexed.select(file, {name(7), {}})->lines.size(), 100);
        // The first append makes room for those after it.
        QVERIFY(t.folder.append(file, cycles(100, 200)));
        QCOMPARE(indexed.select(file, {name(7), {}})->lines.size(), 200);
        // What is kept for each key asked for is measured with the index.
        QCOMPARE(indexed.select(file, {name(49), {}})->lines.size(), 200);
        const qint64 small = indexed.memoryUse(file);
        for (int cycle = 200; cycle < 1000; cycle += 100) {
            QVERIFY(t.folder.append(file, cycles(cycle, cycle + 100)));
            QCOMPARE(indexed.select(file, {name(7), {}})->lines.size(), cycle + 100);
        }
        const qint64 lineLength = cycles(0, 1).indexOf(quotes::lineBreak);
        const auto last = indexed.select(file, {name(49), {}})->refs.back();
        QCOMPARE(last.offset, QFileInfo(t.folder.path(file)).size() - lineLength - 2);
        QCOMPARE(last.length, lineLength);
        // Five times the cycles: the index has not grown with them.
        QVERIFY2(indexed.memoryUse(file) <= small,
                 qPrintable(QStringLiteral("%1 after %2").arg(indexed.memoryUse(file)).arg(small)));
        QVERIFY(indexed.memoryUse(file) < securities * 400);
        QCOMPARE(indexed.rebuildCount(file), 1);
    }

    // A day of grid picks asks for more securities than are remembered; every answer stays
    // the rescan's, through appends, for the securities asked before and after.
    // A name asked for the first time on a long day has a line in every cycle, each far from
    // the next: many reads, made side by side and a batch at a time, give the rescan's lines
    // in the rescan's order.
    void farApartLinesGiveWhatTheRescanGives_data()
    {
        QTest::addColumn<int>("cycles");
        QTest::addColumn<int>("securities");
        QTest::addColumn<int>("lineLength");
        QTest::addColumn<bool>("dates"); // a date line before each cycle, asked for by its mark
        QTest::newRow("short lines, every cycle") << 700 << 120 << 40 << false;
        QTest::newRow("long lines, more than a batch") << 700 << 3 << 2500 << false;
        QTest::newRow("a date before every cycle") << 600 << 200 << 23 << true;
        QTest::newRow("too few lines to share") << 40 << 120 << 40 << true;
    }
    void farApartLinesGiveWhatTheRescanGives()
    {
        QFETCH(int, cycles);
        QFETCH(int, securities);
        QFETCH(int, lineLength);
        QFETCH(bool, dates);
        TempFolder t;
        platform::IndexedLineSource indexed(t.folder);
        platform::LiteralLineSource literal(t.folder);
        const QString file = QStringLiteral("divezu.dax");
        const auto name = [](int n) {
            return QStringLiteral("TITOLO %1").arg(n, 3, 10, QLatin1Char('0'));
        };
        QString text;
        for (int cycle = 0; cycle < cycles; ++cycle) {
            if (dates) text += QStringLiteral(">%1/03/2000\r\n").arg(cycle % 28 + 1, 2, 10, QChar(u'0'));
            for (int n = 0; n < securities; ++n)
                text += quotes::padRight(quotes::padRight(name(n), 16) +
                                             QStringLiteral(" %1,%2").arg(cycle).arg(n),
                                         lineLength) +
                        quotes::lineBreak;
        }
        QVERIFY(t.folder.append(file, text));
        for (const platform::LineQuery& q :
             {platform::LineQuery{name(1), dates ? QChar(u'>') : QChar()},
              platform::LineQuery{name(securities - 1).toLower(), {}},
              platform::LineQuery{QStringLiteral(",1"), {}}}) {
            const auto a = literal.select(file, q);
            const auto b = indexed.select(file, q);
            QVERIFY(a && b);
            QCOMPARE(b->lines.size(), a->lines.size());
            QCOMPARE(b->lines, a->lines);
            QVERIFY(b->refs == a->refs);
            QCOMPARE(b->settled, b->lines.size());
        }
        QCOMPARE(indexed.rebuildCount(file), 1);
    }

    // A key that runs from a name into what follows it: lines that bring the bytes it needs
    // only later are found once they come, however often the key was asked for before.
    void aKeyPastTheNameIsFoundOnceItsBytesCome()
    {
        TempFolder t;
        platform::IndexedLineSource indexed(t.folder);
        platform::LiteralLineSource literal(t.folder);
        const QString file = QStringLiteral("Divezu.txt");
        const QString name = quotes::padRight(QStringLiteral("ENI"), 16);
        const platform::LineQuery q{QStringLiteral("NI             7"), {}};
        for (const QString& price : {QStringLiteral("2,5"), QStringLiteral("3,5"),
                                     QStringLiteral("7,5"), QStringLiteral("2,7")}) {
            QVERIFY(t.folder.append(file, name + price + quotes::lineBreak));
            QCOMPARE(indexed.select(file, q)->lines, literal.select(file, q)->lines);
            QCOMPARE(indexed.select(file, q, 1, 0)->lines, literal.select(file, q)->lines);
        }
        QCOMPARE(literal.select(file, q)->lines, QStringList{name + QStringLiteral("7,5")});
        QCOMPARE(indexed.rebuildCount(file), 1);
    }

    void manyQueriesGiveWhatTheRescanGives()
    {
        TempFolder t;
        platform::IndexedLineSource indexed(t.folder);
        platform::LiteralLineSource literal(t.folder);
        const QString file = QStringLiteral("Divezu.txt");
        const auto name = [](int n) {
            return QStringLiteral("TITOLO %1").arg(n, 3, 10, QLatin1Char('0'));
        };
        for (int round = 0; round < 3; ++round) {
            QString text;
            for (int n = 0; n < 150; ++n)
                text += name(n) + QStringLiteral(" %1\r\n").arg(round);
            QVERIFY(t.folder.append(file, text));
            for (int n = 0; n < 150; n += 1 + round) {
                const platform::LineQuery q{name(n), {}};
                QCOMPARE(indexed.select(file, q)->lines, literal.select(file, q)->lines);
            }
        }
        QCOMPARE(indexed.rebuildCount(file), 1);
    }
};

QTEST_GUILESS_MAIN(TestLineSources)
#include "test_line_sources.moc"
