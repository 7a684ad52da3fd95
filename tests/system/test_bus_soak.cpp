#include "BusRun.h"
#include "LiteralCut.h"

#include <QDBusConnection>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <algorithm>

using namespace bus;

namespace {

// The soak runs a whole trading day, faster than the other bus tests.
constexpr int soakSpeed = 400;
constexpr qsizetype cyclesAfterLastRestart = 6;

} // namespace

class TestBusSoak : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(),
                 "no session bus; run under dbus-run-session");
    }

    void soakOfRestarts()
    {
        // A trading day in which the decoder is killed at twenty random moments and started
        // again a little later each time; the seed fixes the moments.
        constexpr int restarts = 20;
        const QTime opening(9, 5);
        const QTime lastKill(16, 50);
        BusRun run(opening, soakSpeed);
        QVERIFY(run.startDecoder());
        run.open();
        QRandomGenerator rng(1310);
        QList<int> kills;
        const int span = opening.secsTo(lastKill);
        for (int n = 0; n < restarts; ++n)
            kills << 5 * 60 + static_cast<int>(rng.bounded(span - 5 * 60));
        std::sort(kills.begin(), kills.end());
        qsizetype lengthAtLastRestart = 0;
        QTime restartedAt = opening;
        for (const int at : std::as_const(kills)) {
            // A kill falls at least a minute after the restart before it.
            const QTime kill = std::max(opening.addSecs(at), restartedAt.addSecs(60));
            run.runUntil(kill);
            run.killDecoder();
            run.runUntil(kill.addSecs(20 + static_cast<int>(rng.bounded(60))));
            QVERIFY(run.startDecoder());
            restartedAt = run.clock.time();
            lengthAtLastRestart = run.seenLength;
        }
        // After the last restart: eight minutes, and at least a few whole cycles however slow
        // the machine (a cycle may take longer than its turn on a scaled clock).
        const QTime lastRestart = run.clock.time();
        run.runUntil(lastRestart.addSecs(8 * 60));
        while (run.cyclesAfter(lastRestart).size() < cyclesAfterLastRestart)
            run.runUntil(run.clock.time().addSecs(60));
        qInfo("%lld cycles, %lld after the last restart at %s",
              static_cast<long long>(run.cycles.size()),
              static_cast<long long>(run.cyclesAfter(lastRestart).size()),
              qPrintable(lastRestart.toString(Qt::ISODate)));
        QVERIFY(run.kevro->link.allPagesLinked());
        QCOMPARE(run.printedCount(QStringLiteral("Perso il collegamento con VTplus !")), restarts);
        QCOMPARE(run.printedCount(QStringLiteral("VTplus di nuovo collegato !")), restarts);

        // The record checks of an undisturbed day: whole records, none saved before 09:10,
        // every append in the file, none twice in a cycle or from one cycle to the next, and
        // none identical to the one before it of its security. (A record saved just after
        // 09:10 may carry an earlier quote time: an index page still showing 09:09 then.)
        const QString ticks = readLatin1(run.temp.folder.path(run.kevro->files.tickFile()));
        QStringList records;
        QVERIFY2(literal::splitRecords(ticks, 54, &records), "torn tick record");
        QString journal;
        for (const CycleSeen& c : std::as_const(run.cycles)) {
            journal += c.appended;
            QVERIFY2(c.at >= QTime(9, 10) || c.appended.isEmpty(),
                     qPrintable(c.at.toString(Qt::ISODate)));
            QStringList inCycle;
            QVERIFY(literal::splitRecords(c.appended, 54, &inCycle));
            QCOMPARE(QSet<QString>(inCycle.cbegin(), inCycle.cend()).size(), inCycle.size());
        }
        QCOMPARE(journal, ticks);
        noRepeatsBetweenCycles(run.cycles);
        QHash<QString, QString> last;
        QSet<QString> names;
        QSet<QString> namesAfterRestart;
        qsizetype at = 0;
        for (const QString& r : std::as_const(records)) {
            const QString time = r.mid(31, 5);
            QVERIFY2(time.at(2) == u':' && time >= QStringLiteral("09:0"), qPrintable(r));
            QVERIFY2(last.value(r.left(16)) != r, qPrintable(r));
            last.insert(r.left(16), r);
            names.insert(r.left(16));
            if (at >= lengthAtLastRestart) namesAfterRestart.insert(r.left(16));
            at += 56;
        }
        // Every security of the day captured again after the last restart.
        QVERIFY2(
            namesAfterRestart == names,
            qPrintable(QStringLiteral("%1 of %2").arg(namesAfterRestart.size()).arg(names.size())));
    }
};

QTEST_GUILESS_MAIN(TestBusSoak)
#include "test_bus_soak.moc"
