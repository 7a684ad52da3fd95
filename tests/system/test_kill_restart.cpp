#include "LiteralCut.h"

#include <TempFolder.h>

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

namespace {

// Bounds a hang of the program, no speed goal.
constexpr int runWaitMs = 60000;
constexpr int kills = 20;
constexpr int pollMs = 5;
// What the program prints when it closes at the end of the day.
const QString closing = QStringLiteral("Chiusura programma in corso");

QString readLatin1(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// The clock time of the last whole line the headless program printed, or `fallback`.
QString lastPrintedTime(const QString& output, const QString& fallback)
{
    static const QRegularExpression stamp(QStringLiteral("^(\\d\\d:\\d\\d:\\d\\d) "),
                                          QRegularExpression::MultilineOption);
    QString last = fallback;
    const QString whole = output.left(output.lastIndexOf(u'\n') + 1);
    for (auto m = stamp.globalMatch(whole); m.hasNext();)
        last = m.next().captured(1);
    return last;
}

QStringList arguments(const QString& folder, const QString& clock)
{
    return {"--headless", "--demo",  "--speed",    "max",        "--seed",
            "5",          "--date",  "2024-03-13", "--clock",    clock,
            "--start",    "--until", "18:15:00",   "--data-dir", folder};
}

// Whether any record of the file is identical to the record before it of the same security.
QString firstRepeat(const QStringList& records)
{
    QHash<QString, QString> last;
    for (const QString& r : records) {
        const QString key = r.left(16);
        if (last.value(key) == r) return r;
        last.insert(key, r);
    }
    return QString();
}

} // namespace

class TestKillRestart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedAndRestarted()
    {
        TempFolder temp;
        const QString folder = temp.dir.path();
        const QString out = temp.folder.path(QStringLiteral("printed.txt"));
        QRandomGenerator rng(20240313);
        QString clock = QStringLiteral("09:00:00");
        QList<qint64> lengthsAtRestart;
        bool ended = false;
        for (int run = 0; run <= kills && !ended; ++run) {
            QProcess kevro;
            kevro.setProgram(QStringLiteral(KEVRO_PROGRAM));
            kevro.setArguments(arguments(folder, clock));
            kevro.setStandardOutputFile(out, QIODevice::Append);
            kevro.setStandardErrorFile(QProcess::nullDevice());
            lengthsAtRestart << temp.folder.length(QStringLiteral("Divezu.txt"));
            kevro.start();
            QVERIFY(kevro.waitForStarted());
            if (run < kills) {
                // A random moment of the run, counted in the lines it printed so that a busy
                // machine does not move it: it is killed as a crash would end it.
                const QString before = readLatin1(out);
                const qsizetype target =
                    before.count(u'\n') + 5 + static_cast<int>(rng.bounded(60));
                // On a busy machine the program may run well past its moment before the kill
                // lands; a run that reaches the end of the day is the last one, and one that
                // is closing already is let finish.
                while (!ended && readLatin1(out).count(u'\n') < target)
                    ended = kevro.waitForFinished(pollMs);
                if (!ended && readLatin1(out).mid(before.size()).contains(closing))
                    ended = kevro.waitForFinished(runWaitMs);
                if (ended) {
                    QCOMPARE(kevro.exitCode(), 0);
                    QVERIFY2(run >= kills / 2,
                             qPrintable(QStringLiteral("only %1 kills").arg(run)));
                    break;
                }
                kevro.kill();
                QVERIFY(kevro.waitForFinished(runWaitMs));
                clock = lastPrintedTime(readLatin1(out), clock);
            } else {
                // The last run goes to the end of the day and closes by itself.
                QVERIFY(kevro.waitForFinished(runWaitMs));
                QCOMPARE(kevro.exitCode(), 0);
            }
        }
        QVERIFY2(clock > QStringLiteral("09:10:00"), qPrintable(clock));

        QStringList ticks;
        QStringList preOpening;
        const QString tickText = readLatin1(temp.folder.path(QStringLiteral("Divezu.txt")));
        QVERIFY2(literal::splitRecords(tickText, 54, &ticks), "torn tick line");
        QVERIFY(literal::splitRecords(readLatin1(temp.folder.path(QStringLiteral("Divezua.txt"))),
                                      36, &preOpening));
        QVERIFY(ticks.size() > 10000);
        // No restart wrote again the record a security's lines already ended with.
        const QString repeat = firstRepeat(ticks);
        QVERIFY2(repeat.isEmpty(), qPrintable(repeat));
        // Every run but the first found data to go on from.
        QVERIFY(lengthsAtRestart.last() > 0);
    }
};

QTEST_GUILESS_MAIN(TestKillRestart)
#include "test_kill_restart.moc"
