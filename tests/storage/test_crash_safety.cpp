#include "StorageFixture.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <chrono>

namespace {

QString rec(const QString& name, const QString& price, int nameWidth)
{
    return quotes::padRight(name, nameWidth) + quotes::rightAligned(price, 7);
}

// A 54-character tick record.
QString tickLine(const QString& name, const QString& price, const QTime& time)
{
    return quotes::padRight(name, 16) + quotes::rightAligned(price, 6) +
           quotes::rightAligned(QStringLiteral("+1,25"), 8) +
           quotes::rightAligned(time.toString(QStringLiteral("hh:mm")), 6) + QStringLiteral("   ") +
           quotes::rightAligned(QStringLiteral("1,010"), 7) + QStringLiteral(" ") +
           quotes::rightAligned(QStringLiteral("1,480"), 7);
}

// A history file of `days` blocks of `securities` records, old (15-character names) or
// current: large enough that writing it takes a while.
QByteArray historyText(int days, int securities, int nameWidth)
{
    QString text;
    QDate d(1999, 1, 4);
    for (int day = 0; day < days; ++day, d = d.addDays(1)) {
        text +=
            QStringLiteral(">") + d.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("\r\n");
        for (int s = 0; s < securities; ++s)
            text += rec(QStringLiteral("TITOLO %1").arg(s, 4, 10, QLatin1Char('0')),
                        QStringLiteral("%1,%2")
                            .arg(1 + s % 90)
                            .arg(day % 1000, 3, 10, QLatin1Char('0')),
                        nameWidth) +
                    QStringLiteral("\r\n");
    }
    return text.toLatin1();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Writer {
    QString op;
    QString dir;
    QStringList extra;

    QStringList arguments() const { return QStringList{op, dir} + extra; }

    // Runs to the end; returns how long its operation took in microseconds, from the moment
    // the writer says it begins (after the process start, which takes most of a run).
    qint64 runWhole() const
    {
        QProcess p;
        p.start(QStringLiteral(HISTORY_WRITER), arguments());
        if (!p.waitForReadyRead(60000)) return -1;
        const auto start = std::chrono::steady_clock::now();
        if (!p.waitForFinished(60000) || p.exitCode() != 0) return -1;
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now() - start)
            .count();
    }

    // Runs it until it kills itself at `step`; true when it did.
    bool runStoppedAt(platform::WorkFolder::Step step) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("STOP_AT_STEP"), QString::number(static_cast<int>(step)));
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(HISTORY_WRITER), arguments());
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::CrashExit;
    }

    // Starts it and kills it `delayUs` microseconds into its operation (or lets it end first).
    void runKilledAfter(qint64 delayUs) const
    {
        QProcess p;
        // A kill can fall inside the leak check of a sanitized writer's exit, whose helper then
        // reports the process it lost; the whole runs check the writer's leaks.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
        const QString noLeakCheck = QStringLiteral("detect_leaks=0");
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   asan.isEmpty() ? noLeakCheck : asan + u':' + noLeakCheck);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(HISTORY_WRITER), arguments());
        p.waitForReadyRead(60000);
        QThread::usleep(static_cast<unsigned long>(delayUs));
        p.kill();
        p.waitForFinished(60000);
    }
};

// A day's quote file of `count` tick records, ten a minute over the day's securities.
QByteArray tickText(int count)
{
    QString text;
    for (int n = 0; n < count; ++n) {
        const QTime t = QTime(9, 10).addSecs(60 * (n / 10));
        text +=
            tickLine(QStringLiteral("TITOLO %1").arg(n % 340, 4, 10, QLatin1Char('0')),
                     QStringLiteral("%1,%2").arg(1 + n % 90).arg(n % 1000, 3, 10, QLatin1Char('0')),
                     t) +
            QStringLiteral("\r\n");
    }
    return text.toLatin1();
}

// An earlier export of the day, in the same layout.
QByteArray exportText(int rows)
{
    QString text;
    for (int n = 0; n < rows; ++n)
        text += QStringLiteral("TITOLO.%1,20240312,1.5,1.6,1.4,1.55,1000\r\n")
                    .arg(n, 5, 10, QLatin1Char('0'));
    return text.toLatin1();
}

// Copies a user keeps beside the files, under names of every kind.
const QStringList userCopies{
    QStringLiteral("divezu.dax.backup"),  QStringLiteral("divezu.dax.202403"),
    QStringLiteral("Divezu1.cfg.backup"), QStringLiteral("DIVEZU.DAX.OLD123"),
    QStringLiteral("divezu.dax.ABC123"),  QStringLiteral("divezu.dax.bak"),
    QStringLiteral("Divezu.txt.x9Y8z7"),  QStringLiteral("kevro.tlx.ABCDEF"),
    QStringLiteral(".divezu.dax.aB3xY9"), QStringLiteral("12032024.txt.000000")};

void placeUserCopies(const QString& dir)
{
    for (const QString& c : userCopies)
        QVERIFY(writeBytes(QDir(dir).filePath(c), "copy of " + c.toLatin1()));
}

// The next start: what the crash left goes, the user's copies stay as they were.
void startAgain(const QString& dir)
{
    platform::WorkFolder(dir).removeStaleRewrites();
    for (const QString& c : userCopies)
        QCOMPARE(readBytes(QDir(dir).filePath(c)), "copy of " + c.toLatin1());
    for (const QString& n : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(!n.startsWith(QStringLiteral(".kevro-")), qPrintable(n));
}

QByteArray listText(int entries)
{
    QString text;
    for (int n = 0; n < entries; ++n)
        text += QStringLiteral("  ESTERO %1\r\n").arg(n, 6, 10, QLatin1Char('0'));
    return text.toLatin1();
}

} // namespace

// Whatever moment the writer dies at, the file it writes is the old one or the new one, byte
// for byte.
class TestCrashSafety : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedWriter_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<int>("gridRows");
        const QString history = QStringLiteral("divezu.dax");
        // The record of the second security on the first day.
        const QStringList historyRecord{
            rec(QStringLiteral("TITOLO 0001"), QStringLiteral("2,000"), 16),
            QStringLiteral("04/01/1999")};
        QTest::newRow("history upgrade") << QStringLiteral("upgrade") << history
                                         << historyText(600, 340, 15) << QStringList() << 0;
        QTest::newRow("history save") << QStringLiteral("save") << history
                                      << historyText(600, 340, 16) << QStringList() << 340;
        QTest::newRow("history record deletion") << QStringLiteral("delete") << history
                                                 << historyText(600, 340, 16) << historyRecord << 0;
        QTest::newRow("tick record deletion")
            << QStringLiteral("ticks") << QStringLiteral("Divezu.txt") << tickText(100000)
            << QStringList{tickLine(QStringLiteral("TITOLO 0001"), QStringLiteral("2,001"),
                                    QTime(9, 10))}
            << 0;
        QTest::newRow("day export") << QStringLiteral("export") << QStringLiteral("12032024.txt")
                                    << exportText(20000) << QStringList() << 20000;
        QTest::newRow("foreign list") << QStringLiteral("list") << QStringLiteral("kevro.tlx")
                                      << listText(50000) << QStringList() << 0;
    }
    void killedWriter()
    {
        QFETCH(QString, op);
        QFETCH(QString, file);
        QFETCH(QByteArray, before);
        QFETCH(QStringList, extra);
        QFETCH(int, gridRows);
        TempFolder t;
        const QString path = t.folder.path(file);
        const Writer writer{op, t.dir.path(), extra};

        QStringList grid{closingHeading(QStringLiteral("12-03"), QStringLiteral("13-03"))};
        for (int s = 0; s < gridRows; ++s)
            grid << ClosingRow{QStringLiteral("TITOLO %1").arg(s, 5, 10, QLatin1Char('0'))}.line();
        QVERIFY(
            t.folder.rewrite(QStringLiteral("grid.txt"), platform::WorkFolder::joinLines(grid)));

        placeUserCopies(t.dir.path());
        QVERIFY(writeBytes(path, before));
        const qint64 whole = writer.runWhole();
        QVERIFY(whole > 0);
        const QByteArray after = readBytes(path);
        QVERIFY(after != before);
        QVERIFY(!after.isEmpty());

        constexpr int rounds = 40;
        int old = 0;
        int fresh = 0;
        auto* random = QRandomGenerator::global();
        for (int round = 0; round < rounds; ++round) {
            QVERIFY(writeBytes(path, before));
            // Anywhere in the operation (reading, building, writing, syncing, replacing), and
            // now and then after its end.
            writer.runKilledAfter(random->bounded(whole * 11 / 10 + 1));
            startAgain(t.dir.path());
            const QByteArray now = readBytes(path);
            if (now == before)
                ++old;
            else if (now == after)
                ++fresh;
            else
                QFAIL(qPrintable(QStringLiteral("round %1: the file is neither the old nor the "
                                                "new one (%2 bytes)")
                                     .arg(round)
                                     .arg(now.size())));
        }
        qInfo("%s: %d old, %d new, the whole operation %lld us", qPrintable(op), old, fresh,
              static_cast<long long>(whole));
    }

    // A writer killed at each step of a rewrite or of the torn-line repair, then the next
    // start and the next run: the file old or new, the piece set aside once, nothing left.
    void killedAtEveryStep_data()
    {
        using Step = platform::WorkFolder::Step;
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("step");
        QTest::newRow("save, temporary written")
            << QStringLiteral("save") << int(Step::tempWritten);
        QTest::newRow("save, renamed") << QStringLiteral("save") << int(Step::renamed);
        QTest::newRow("export, temporary written")
            << QStringLiteral("export") << int(Step::tempWritten);
        QTest::newRow("repair, its note half written")
            << QStringLiteral("cut") << int(Step::tempWritten);
        QTest::newRow("repair, noted") << QStringLiteral("cut") << int(Step::repairNoted);
        QTest::newRow("repair, piece set aside")
            << QStringLiteral("cut") << int(Step::pieceSetAside);
        QTest::newRow("repair, file cut") << QStringLiteral("cut") << int(Step::fileCut);
    }
    void killedAtEveryStep()
    {
        QFETCH(QString, op);
        QFETCH(int, step);
        TempFolder t;
        placeUserCopies(t.dir.path());
        const QString ticks = t.folder.path(QStringLiteral("Divezu.txt"));
        const QString aside = t.folder.path(QStringLiteral("Divezu.txt.frammenti"));
        const QString file = op == QStringLiteral("cut") ? ticks
                             : op == QStringLiteral("export")
                                 ? t.folder.path(QStringLiteral("12032024.txt"))
                                 : t.folder.path(QStringLiteral("divezu.dax"));
        const QByteArray whole = tickText(20);
        const QByteArray before =
            op == QStringLiteral("cut") ? whole + "TITOLO 0001   1,5" : historyText(30, 20, 16);
        QVERIFY(writeBytes(file, before));
        QVERIFY(writeBytes(aside, "earlier\r\n"));
        QStringList grid{closingHeading(QStringLiteral("12-03"), QStringLiteral("13-03"))};
        for (int s = 0; s < 20; ++s)
            grid << ClosingRow{QStringLiteral("TITOLO %1").arg(s, 5, 10, QLatin1Char('0'))}.line();
        QVERIFY(writeBytes(t.folder.path(QStringLiteral("grid.txt")),
                           platform::WorkFolder::joinLines(grid).toLatin1()));

        const Writer writer{op, t.dir.path(), {}};
        QVERIFY(writer.runStoppedAt(static_cast<platform::WorkFolder::Step>(step)));
        startAgain(t.dir.path());
        if (op == QStringLiteral("cut")) {
            // The first append of the next run looks once more: it sets the piece aside when
            // the killed run had not begun to, and finds nothing to do when it had.
            const auto piece = platform::WorkFolder(t.dir.path())
                                   .cutTornTail(QStringLiteral("Divezu.txt"),
                                                QStringLiteral("Divezu.txt.frammenti"));
            QVERIFY(piece);
            QCOMPARE(piece->isEmpty(), step != int(platform::WorkFolder::Step::tempWritten));
            QCOMPARE(readBytes(ticks), whole);
            QCOMPARE(readBytes(aside), QByteArray("earlier\r\nTITOLO 0001   1,5\r\n"));
        } else {
            const QByteArray now = readBytes(file);
            QVERIFY2(now == before ||
                         (now.size() > before.size() &&
                          now.startsWith(op == QStringLiteral("save") ? before : QByteArray())),
                     qPrintable(QString::number(now.size())));
        }
    }
};

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "test_crash_safety.moc"
