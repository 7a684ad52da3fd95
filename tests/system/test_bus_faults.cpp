/*
 * Breaks the decoder process in the middle of a run, once by killing it and once by freezing it,
 * and checks that capture recovers without repeating records. Each test has its own BusRun, whose
 * runUntil notes the cycles that the checks read afterwards. The decoder must be on the bus before
 * open, which starts the link.
 */
#include "BusRun.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QSet>
#include <QTest>

#include <csignal>

using namespace bus;

class TestBusFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A failure here keeps Qt Test from running the tests below.
        QVERIFY2(QDBusConnection::sessionBus().isConnected(),
                 "no session bus; run under dbus-run-session");
    }

    void decoderKilledAndRestarted()
    {
        BusRun run(QTime(9, 14));
        QVERIFY(run.startDecoder());
        run.open();
        QVERIFY(run.kevro->state.linkActive);
        run.runUntil(QTime(9, 17));
        const qsizetype beforeKill = run.cycles.size();
        QVERIFY(beforeKill >= 5);
        run.killDecoder();
        // Five program minutes without a decoder, 7.5 real seconds at speed 40.
        run.runUntil(QTime(9, 22));
        QVERIFY(!run.kevro->link.allPagesLinked());
        // The new process is given the program's present time, so the two clocks agree again.
        QVERIFY(run.startDecoder());
        const QTime restarted = run.clock.time();
        run.runUntil(QTime(9, 24));

        // Capture is back within two cycles of the restart, without the user.
        const QList<CycleSeen> after = run.cyclesAfter(restarted);
        QVERIFY(after.size() >= 4);
        // The first cycle noted may have begun before the decoder was back, so the second may be
        // the linked one.
        QVERIFY(after.at(0).allLinked || after.at(1).allLinked);
        QVERIFY(after.last().allLinked);
        QString appendedAfter;
        for (const CycleSeen& c : after)
            appendedAfter += c.appended;
        QVERIFY(!appendedAfter.isEmpty());
        // The outage spans several cycles but is to be announced once.
        QCOMPARE(run.printedCount(QStringLiteral("Perso il collegamento con VTplus !")), 1);
        QCOMPARE(run.printedCount(QStringLiteral("VTplus di nuovo collegato !")), 1);
        QVERIFY(run.kevro->state.linkActive);

        // Every record found reached the file, once.
        const QString ticks = readLatin1(run.temp.folder.path(run.kevro->files.tickFile()));
        QString journal;
        for (const CycleSeen& c : run.cycles)
            journal += c.appended;
        // Joined appends equal the file only if it just grew and nothing followed the last noted
        // cycle.
        QCOMPARE(journal, ticks);
        const QStringList all = ticks.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // A set drops duplicates, so one repeated record makes it smaller than the list.
        QCOMPARE(QSet<QString>(all.cbegin(), all.cend()).size(), all.size());
        noRepeatsBetweenCycles(run.cycles);
    }

    void decoderFrozenDuringForcedRelinks()
    {
        BusRun run(QTime(10, 0));
        QVERIFY(run.startDecoder({QStringLiteral("--stuck-page"), QStringLiteral("305")}));
        run.open();
        run.runUntil(QTime(10, 2));
        // The relink must be pending before the freeze, or the freeze would not meet it.
        QVERIFY(run.kevro->state.relinkRequested);
        // A stopped process keeps its bus name, so unlike a kill it shows only as missing answers.
        run.signalDecoder(SIGSTOP);
        run.runUntil(QTime(10, 3));
        run.signalDecoder(SIGCONT);
        const QTime continued = run.clock.time();
        run.runUntil(QTime(10, 5));

        const QList<CycleSeen> after = run.cyclesAfter(continued);
        QVERIFY(after.size() >= 3);
        QVERIFY(after.at(0).allLinked || after.at(1).allLinked);
        // Every slot linked and holding whole subpages of the item it follows.
        const ddelink::DecoderLink& link = run.kevro->link;
        for (int k = 1; k <= ddelink::DecoderLink::pageSlotCount; ++k) {
            const QString page = QString::number(link.pageNumber(k));
            QVERIFY2(link.slotLinked(k), qPrintable(page));
            const qsizetype subpages = link.slotText(k).size() / 1008;
            QVERIFY2(subpages > 0, qPrintable(page));
            // With 3024 characters, for example, the slot holds 3 subpages and its item must be
            // "1,3".
            QCOMPARE(link.slotItem(k), QStringLiteral("1,") + QString::number(subpages));
        }
        noRepeatsBetweenCycles(run.cycles);
    }
};

QTEST_GUILESS_MAIN(TestBusFaults)
#include "test_bus_faults.moc"
