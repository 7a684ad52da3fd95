#include "LiteralCut.h"

#include <TempFolder.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <csignal>

namespace {

// Bounds a hang of the program, no speed goal.
constexpr int runWaitMs = 60000;
constexpr int kills = 20;
constexpr int pollMs = 5;
const QString day = QStringLiteral("2024-03-13"); // a Wednesday
const QTime firstStart(9, 0);
const QString decoderBusName = QStringLiteral("org.kevro.dde.vtplus");
// Over the bus both programs run on scaled clocks this many times faster than real time.
constexpr int busSpeed = 100;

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

// The decoder as its own process on the test's session bus, its clock running from
// `firstStart` at `busSpeed`; `clock()` tells where that clock is now.
struct BusDecoder {
    ~BusDecoder()
    {
        if (process.state() == QProcess::NotRunning) return;
        process.kill();
        process.waitForFinished(runWaitMs);
    }
    bool start()
    {
        process.setProgram(QStringLiteral(TELETEXT_DECODER));
        process.setArguments({QStringLiteral("--simulate"), QStringLiteral("--seed"),
                              QStringLiteral("5"), QStringLiteral("--date"), day,
                              QStringLiteral("--clock"), firstStart.toString(Qt::ISODate),
                              QStringLiteral("--speed"), QString::number(busSpeed)});
        process.setStandardOutputFile(QProcess::nullDevice());
        since.start();
        process.start();
        if (!process.waitForStarted(runWaitMs)) return false;
        while (!QDBusConnection::sessionBus().interface()->isServiceRegistered(decoderBusName))
            if (since.elapsed() > runWaitMs || process.waitForFinished(pollMs)) return false;
        return true;
    }
    QString clock() const
    {
        return firstStart.addMSecs(static_cast<int>(since.elapsed() * busSpeed))
            .toString(Qt::ISODate);
    }
    QProcess process;
    QElapsedTimer since;
};

} // namespace

class TestKillRestart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedAndRestarted_data()
    {
        QTest::addColumn<bool>("overTheBus");
        QTest::addColumn<int>("linesPerRun"); // the most lines a run prints before its kill
        QTest::addColumn<QString>("lastRunUntil");
        // The whole day on the event clock, with the demo decoder in the program's process.
        QTest::newRow("demo decoder in process") << false << 60 << QStringLiteral("18:15:00");
        // A morning on scaled clocks, the decoder a process of its own that goes on serving
        // while the program is killed and started again.
        QTest::newRow("decoder over the bus") << true << 12 << QString();
    }

    void killedAndRestarted()
    {
        QFETCH(bool, overTheBus);
        QFETCH(int, linesPerRun);
        QFETCH(QString, lastRunUntil);
        BusDecoder decoder;
        if (overTheBus) {
            QVERIFY2(QDBusConnection::sessionBus().isConnected(),
                     "no session bus; run under dbus-run-session");
            QVERIFY(decoder.start());
        }
        TempFolder temp;
        const QString folder = temp.dir.path();
        const QString out = temp.folder.path(QStringLiteral("printed.txt"));
        QRandomGenerator rng(20240313);
        QString clock = firstStart.toString(Qt::ISODate);
        QList<qint64> lengthsAtRestart;
        bool ended = false;
        for (int run = 0; run <= kills && !ended; ++run) {
            QStringList arguments{"--headless", "--date", day, "--start", "--data-dir", folder};
            if (overTheBus) {
                // Restarted where the decoder's day has got to.
                clock = decoder.clock();
                if (run == kills)
                    lastRunUntil =
                        QTime::fromString(clock, Qt::ISODate).addSecs(5 * 60).toString(Qt::ISODate);
                arguments << "--speed" << QString::number(busSpeed);
            } else {
                arguments << "--demo"
                          << "--seed"
                          << "5"
                          << "--speed"
                          << "max";
            }
            arguments << "--clock" << clock;
            if (run == kills) arguments << "--until" << lastRunUntil;
            QProcess kevro;
            kevro.setProgram(QStringLiteral(KEVRO_PROGRAM));
            kevro.setArguments(arguments);
            kevro.setStandardOutputFile(out, QIODevice::Append);
            kevro.setStandardErrorFile(QProcess::nullDevice());
            lengthsAtRestart << temp.folder.length(QStringLiteral("Divezu.txt"));
            kevro.start();
            QVERIFY(kevro.waitForStarted());
            if (run < kills) {
                // A random moment of the run, counted in the lines it printed so that a busy
                // machine does not move it: it is killed as a crash would end it.
                const qsizetype target =
                    readLatin1(out).count(u'\n') + 2 + static_cast<int>(rng.bounded(linesPerRun));
                while (!ended && readLatin1(out).count(u'\n') < target)
                    ended = kevro.waitForFinished(pollMs);
                if (ended) {
                    // On a busy machine the program may run well past its moment before the
                    // kill lands: a run that closed by itself at the end of the day was the last.
                    QCOMPARE(kevro.exitCode(), 0);
                    QVERIFY2(run >= kills / 2, qPrintable(QStringLiteral("only %1 kills").arg(run)));
                    break;
                }
                kevro.kill();
                QVERIFY(kevro.waitForFinished(runWaitMs));
                clock = lastPrintedTime(readLatin1(out), clock);
            } else {
                // The last run goes on to its end and closes by itself.
                QVERIFY(kevro.waitForFinished(runWaitMs));
                QCOMPARE(kevro.exitCode(), 0);
            }
        }
        QVERIFY2(clock > QStringLiteral("09:10:00"), qPrintable(clock));

        QStringList ticks;
        QStringList preOpening;
        const QString tickText = readLatin1(temp.folder.path(QStringLiteral("Divezu.txt")));
        QVERIFY2(literal::splitRecords(tickText, 54, &ticks), "torn tick line");
        QVERIFY2(literal::splitRecords(readLatin1(temp.folder.path(QStringLiteral("Divezua.txt"))),
                                       36, &preOpening),
                 "torn pre-opening line");
        qInfo("%lld tick and %lld pre-opening records; last restart at %s",
              static_cast<long long>(ticks.size()), static_cast<long long>(preOpening.size()),
              qPrintable(clock));
        QVERIFY(!ticks.isEmpty());
        QVERIFY(!preOpening.isEmpty());
        // No restart wrote again the record a security's lines already ended with.
        for (const QStringList* records : {&ticks, &preOpening}) {
            const QString repeat = firstRepeat(*records);
            QVERIFY2(repeat.isEmpty(), qPrintable(repeat));
        }
        // Every run but the first found data to go on from.
        QVERIFY(lengthsAtRestart.last() > 0);
    }
};

QTEST_GUILESS_MAIN(TestKillRestart)
#include "test_kill_restart.moc"
