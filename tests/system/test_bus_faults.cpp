#include "LiteralCut.h"

#include <TempFolder.h>
#include <app/Kevro.h>
#include <platform/Clock.h>
#include <platform/DBusDdeClient.h>
#include <platform/Dialogs.h>
#include <platform/Events.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <csignal>
#include <memory>

namespace {

const QString decoderBusName = QStringLiteral("org.kevro.dde.vtplus");
const QDate marketDay(2024, 3, 13); // a Wednesday
// Both programs run this many times faster than real time; the bus waits of the program are
// shortened by as much, so that a frozen decoder costs it what it would in a real day.
constexpr int speed = 40;
constexpr int busTimeoutMs = 1000 / 4;
constexpr int hungForMs = 5000 / speed;
// Bounded waits for the decoder process; they bound a hang, they are no speed goal.
constexpr int startWaitMs = 10000;

QString clockArg(const QTime& t)
{
    return t.toString(QStringLiteral("HH:mm:ss"));
}

QString readLatin1(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

QSet<QString> recordSet(const QString& block)
{
    const QStringList list = block.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    return QSet<QString>(list.cbegin(), list.cend());
}

// One capture cycle as the test saw it end.
struct CycleSeen {
    QTime at;
    bool allLinked = false;
    QString appended; // what it added to the tick file
};

// The program in this process on a scaled clock, the decoder as its own process on the
// session bus, both started at the same program time.
struct BusRun {
    explicit BusRun(const QTime& start)
        : clock(QDateTime(marketDay, start), speed),
          dde(std::make_unique<platform::DBusDdeClient>())
    {
        dde->setTimeout(busTimeoutMs);
        dde->setHungFor(hungForMs);
        dialogs.setDefaultAnswer(platform::Dialogs::Yes);
        kevro = std::make_unique<app::Kevro>(clock, dialogs, dde.get(), temp.dir.path());
        kevro->messages.setPrinter([this](const QString& l) { printed.append(l); });
    }
    ~BusRun()
    {
        if (decoder.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(decoder.processId()), SIGCONT);
            decoder.kill();
            decoder.waitForFinished(startWaitMs);
        }
    }

    bool startDecoder(const QStringList& faults = {})
    {
        decoder.setProgram(QStringLiteral(TELETEXT_DECODER));
        decoder.setArguments(QStringList{QStringLiteral("--simulate"), QStringLiteral("--date"),
                                         marketDay.toString(Qt::ISODate), QStringLiteral("--clock"),
                                         clockArg(clock.time()), QStringLiteral("--speed"),
                                         QString::number(speed)} +
                             faults);
        decoder.setProcessChannelMode(QProcess::ForwardedChannels);
        decoder.start();
        if (!decoder.waitForStarted(startWaitMs)) return false;
        QElapsedTimer wait;
        wait.start();
        while (!QDBusConnection::sessionBus().interface()->isServiceRegistered(decoderBusName))
            if (wait.elapsed() > startWaitMs || decoder.waitForFinished(5)) return false;
        return true;
    }
    void killDecoder()
    {
        decoder.kill();
        decoder.waitForFinished(startWaitMs);
    }
    void signalDecoder(int sig) { ::kill(static_cast<pid_t>(decoder.processId()), sig); }

    void open()
    {
        kevro->program.LoadWindow();
        kevro->program.InitialiseProgram();
        kevro->link.StartStopLink();
        noteCycle();
    }

    // Lets both programs run up to `until` on the program's clock.
    void runUntil(const QTime& until)
    {
        while (clock.time() < until) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            noteCycle();
        }
    }

    void noteCycle()
    {
        if (kevro->state.cycleStartTime == seenStart || !kevro->state.captureIdle) return;
        seenStart = kevro->state.cycleStartTime;
        const QString file = readLatin1(temp.folder.path(kevro->files.tickFile()));
        cycles.append({clock.time(), kevro->link.allPagesLinked(), file.mid(seenLength)});
        seenLength = file.size();
    }

    // The cycles that ended after `t`.
    QList<CycleSeen> cyclesAfter(const QTime& t) const
    {
        QList<CycleSeen> out;
        for (const CycleSeen& c : cycles)
            if (c.at > t) out.append(c);
        return out;
    }

    int printedCount(const QString& text) const
    {
        int n = 0;
        for (const QString& l : printed)
            if (l.contains(text)) ++n;
        return n;
    }

    TempFolder temp;
    platform::ScaledClock clock;
    platform::ScriptedDialogs dialogs;
    std::unique_ptr<platform::DBusDdeClient> dde;
    std::unique_ptr<app::Kevro> kevro;
    QProcess decoder;
    QStringList printed;
    QList<CycleSeen> cycles;
    double seenStart = -1.0;
    qsizetype seenLength = 0;
};

// No record of one cycle's append occurs again in the next one's.
void noRepeatsBetweenCycles(const QList<CycleSeen>& cycles)
{
    for (qsizetype n = 1; n < cycles.size(); ++n) {
        const QSet<QString> before = recordSet(cycles.at(n - 1).appended);
        for (const QString& r : recordSet(cycles.at(n).appended))
            QVERIFY2(!before.contains(r), qPrintable(QStringLiteral("repeated: ") + r));
    }
}

} // namespace

class TestBusFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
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
        run.runUntil(QTime(9, 22));
        QVERIFY(!run.kevro->link.allPagesLinked());
        QVERIFY(run.startDecoder());
        const QTime restarted = run.clock.time();
        run.runUntil(QTime(9, 24));

        // Capture is back within two cycles of the restart, without the user.
        const QList<CycleSeen> after = run.cyclesAfter(restarted);
        QVERIFY(after.size() >= 4);
        QVERIFY(after.at(0).allLinked || after.at(1).allLinked);
        QVERIFY(after.last().allLinked);
        QString appendedAfter;
        for (const CycleSeen& c : after)
            appendedAfter += c.appended;
        QVERIFY(!appendedAfter.isEmpty());
        QCOMPARE(run.printedCount(QStringLiteral("Perso il collegamento con VTplus !")), 1);
        QCOMPARE(run.printedCount(QStringLiteral("VTplus di nuovo collegato !")), 1);
        QVERIFY(run.kevro->state.linkActive);

        // Every record found reached the file, once.
        const QString ticks = readLatin1(run.temp.folder.path(run.kevro->files.tickFile()));
        QString journal;
        for (const CycleSeen& c : run.cycles)
            journal += c.appended;
        QCOMPARE(journal, ticks);
        const QStringList all = ticks.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(QSet<QString>(all.cbegin(), all.cend()).size(), all.size());
        noRepeatsBetweenCycles(run.cycles);
    }

    void decoderFrozenDuringForcedRelinks()
    {
        BusRun run(QTime(10, 0));
        QVERIFY(run.startDecoder({QStringLiteral("--stuck-page"), QStringLiteral("305")}));
        run.open();
        run.runUntil(QTime(10, 2));
        QVERIFY(run.kevro->state.relinkRequested);
        run.signalDecoder(SIGSTOP);
        run.runUntil(QTime(10, 3));
        run.signalDecoder(SIGCONT);
        const QTime continued = run.clock.time();
        run.runUntil(QTime(10, 5));

        const QList<CycleSeen> after = run.cyclesAfter(continued);
        QVERIFY(after.size() >= 3);
        QVERIFY(after.at(0).allLinked || after.at(1).allLinked);
        // Every slot linked and holding whole subpages of the item it follows.
        const decoder::DecoderLink& link = run.kevro->link;
        for (int k = 1; k <= decoder::DecoderLink::pageSlotCount; ++k) {
            const QString page = QString::number(link.pageNumber(k));
            QVERIFY2(link.slotLinked(k), qPrintable(page));
            const qsizetype subpages = link.slotText(k).size() / 1008;
            QVERIFY2(subpages > 0, qPrintable(page));
            QCOMPARE(link.slotItem(k), QStringLiteral("1,") + QString::number(subpages));
        }
        noRepeatsBetweenCycles(run.cycles);
    }

    void soakOfRestarts()
    {
        // Twenty kills of the decoder at random moments of a morning, each followed by a
        // restart a little later; the seed fixes the moments.
        constexpr int restarts = 20;
        BusRun run(QTime(9, 10));
        QVERIFY(run.startDecoder());
        run.open();
        QRandomGenerator rng(1310);
        QTime moment = run.clock.time();
        qsizetype lengthAtLastRestart = 0;
        for (int n = 0; n < restarts; ++n) {
            moment = moment.addSecs(60 + static_cast<int>(rng.bounded(120)));
            run.runUntil(moment);
            run.killDecoder();
            moment = moment.addSecs(20 + static_cast<int>(rng.bounded(60)));
            run.runUntil(moment);
            QVERIFY(run.startDecoder());
            lengthAtLastRestart = run.seenLength;
        }
        const QTime lastRestart = run.clock.time();
        run.runUntil(lastRestart.addSecs(8 * 60));
        QVERIFY(run.kevro->link.allPagesLinked());
        QCOMPARE(run.printedCount(QStringLiteral("Perso il collegamento con VTplus !")), restarts);
        QCOMPARE(run.printedCount(QStringLiteral("VTplus di nuovo collegato !")), restarts);

        // The record checks of an undisturbed day: whole records, none quoted before 09:10,
        // every append in the file, none twice in a cycle or from one cycle to the next, and
        // none identical to the one before it of its security.
        const QString ticks = readLatin1(run.temp.folder.path(run.kevro->files.tickFile()));
        QStringList records;
        QVERIFY2(literal::splitRecords(ticks, 54, &records), "torn tick record");
        QString journal;
        for (const CycleSeen& c : std::as_const(run.cycles)) {
            journal += c.appended;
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
            QVERIFY2(time.at(2) == u':' && time >= QStringLiteral("09:10"), qPrintable(r));
            QVERIFY2(last.value(r.left(16)) != r, qPrintable(r));
            last.insert(r.left(16), r);
            names.insert(r.left(16));
            if (at >= lengthAtLastRestart) namesAfterRestart.insert(r.left(16));
            at += 56;
        }
        // Every security of the morning captured again after the last restart.
        QVERIFY2(namesAfterRestart == names, qPrintable(QStringLiteral("%1 of %2")
                                                            .arg(namesAfterRestart.size())
                                                            .arg(names.size())));
    }
};

QTEST_GUILESS_MAIN(TestBusFaults)
#include "test_bus_faults.moc"
