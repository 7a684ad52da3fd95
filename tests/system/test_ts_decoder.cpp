#include "../teletext/StreamFixture.h"

#include <PageSource.h>
#include <Simulator.h>
#include <TeletextServer.h>
#include <TempFolder.h>
#include <TsDemux.h>
#include <app/Kevro.h>
#include <platform/Clock.h>
#include <platform/DBusDdeClient.h>
#include <platform/Dde.h>
#include <platform/Dialogs.h>
#include <platform/Events.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <random>

using streamfixture::Stretch;

namespace {

const QString decoderBusName = QStringLiteral("org.kevro.dde.vtplus");
const QString channel = QStringLiteral("C52_");
const QDate marketDay(2024, 3, 13); // a Wednesday
const QTime programStart(11, 0, 0);
constexpr quint64 seed = 7;
// The decoder and the program on clocks three times faster than real time.
constexpr int speed = 3;
// The program runs for three capture cycles, 22 s apart.
constexpr int runSeconds = 60;
constexpr int startWaitMs = 20000;

// The broadcast: the day layout, the closing layout, the day layout again (the program saves
// its grid list on closing only in the day layout). The program's first cycle falls in the
// first stretch, the next ones 22 and 44 s later in the second and third, each well after the
// carousel (about 4 s) has sent every page of the new version.
const QList<Stretch>& stretches()
{
    static const QList<Stretch> s = {
        {QDateTime(marketDay, QTime(10, 30)), 14.0},
        {QDateTime(marketDay, QTime(17, 55)), 22.0},
        {QDateTime(marketDay, QTime(10, 45)), 40.0},
    };
    return s;
}
// Where the same versions change for the program that reads them straight from the simulator:
// seconds after its start, between its cycles as in the broadcast.
constexpr int directChanges[] = {11, 33};

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The simulator's pages of the three moments, each from its time on the program's clock.
class DirectSource : public teletext::PageSource {
public:
    DirectSource(const teletext::Simulator& s, platform::Clock& c) : sim(s), clock(c)
    {
        watch(clock);
    }
    QString pageText(int page) const override
    {
        return sim.pageTextAt(page, stretches().at(stretch()).pagesAt);
    }
    QDateTime versionTime(int page) const override
    {
        if (!teletext::ExchangePages::isServed(page)) return {};
        const int k = stretch();
        return QDateTime(marketDay, programStart.addSecs(k == 0 ? 0 : directChanges[k - 1]));
    }

private:
    int stretch() const
    {
        const int elapsed = programStart.secsTo(clock.time());
        int k = 0;
        for (int change : directChanges)
            if (elapsed >= change) ++k;
        return k;
    }
    const teletext::Simulator& sim;
    platform::Clock& clock;
};

struct Capture {
    QByteArray gridList;
    QByteArray ticks;
};

// The program in process, on a manual clock, reading the simulator's pages directly.
Capture captureDirect(const QString& dataDir)
{
    platform::ManualClock clock(QDateTime(marketDay, programStart));
    platform::ScriptedDialogs dialogs;
    dialogs.setDefaultAnswer(platform::Dialogs::Yes);
    teletext::Simulator sim(clock, seed);
    DirectSource source(sim, clock);
    teletext::TeletextServer server(&source, channel);
    platform::InProcessDde dde;
    dde.registerServer(&server);
    app::Kevro kevro(clock, dialogs, &dde, dataDir);
    kevro.messages.setPrinter([](const QString&) {});
    kevro.program.LoadWindow();
    kevro.program.InitialiseProgram();
    kevro.link.StartStopLink();
    const QTime until = programStart.addSecs(runSeconds);
    while (clock.time() < until) {
        clock.advance(0.5);
        platform::yieldEvents();
    }
    kevro.link.StartStopLink();
    kevro.program.CloseProgram();
    return {readFile(dataDir + QStringLiteral("/Divezu.lst")),
            readFile(dataDir + QStringLiteral("/Divezu.txt"))};
}

// A page as the decoder serves it over the bus, all of its subpages.
QString servedText(platform::DBusDdeClient& bus, int page)
{
    const auto id = bus.connectTopic(QStringLiteral("vtplus"), channel + QString::number(page));
    if (!id) return QString();
    const std::optional<QByteArray> text = bus.request(*id, QString());
    bus.disconnectTopic(*id);
    return text ? QString::fromLatin1(*text) : QString();
}

QString clockArg(const QTime& t)
{
    return t.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

// kevro-teletext decoding a broadcast transport stream, served over the session bus to the
// program running headless as its own process, as a user runs them with a tuner.
class TestTsDecoder : public QObject {
    Q_OBJECT

    TempFolder temp;
    QProcess decoder;

    void startDecoder(const QStringList& input)
    {
        decoder.setProgram(QStringLiteral(TELETEXT_DECODER));
        decoder.setArguments(input +
                             QStringList{QStringLiteral("--date"), marketDay.toString(Qt::ISODate),
                                         QStringLiteral("--clock"), clockArg(QTime(10, 0)),
                                         QStringLiteral("--speed"), QString::number(speed)});
        decoder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        decoder.start();
        QVERIFY(decoder.waitForStarted(startWaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(
            QDBusConnection::sessionBus().interface()->isServiceRegistered(decoderBusName),
            startWaitMs);
    }

    void stopDecoder()
    {
        if (decoder.state() == QProcess::NotRunning) return;
        decoder.terminate();
        if (!decoder.waitForFinished(startWaitMs)) decoder.kill();
        decoder.waitForFinished(startWaitMs);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(),
                 "no session bus; run under dbus-run-session");
    }

    void cleanup() { stopDecoder(); }

    void capturesWhatTheSimulatorServes()
    {
        platform::ManualClock simClock(QDateTime(marketDay, programStart));
        teletext::Simulator sim(simClock, seed);
        const QString stream = temp.dir.path() + QStringLiteral("/broadcast.ts");
        {
            QFile f(stream);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write(streamfixture::broadcast(sim, stretches())) > 0);
        }
        startDecoder({QStringLiteral("--ts"), stream});

        // The program starts once every page of the first version has come in whole.
        platform::DBusDdeClient bus;
        auto firstVersionServed = [&] {
            for (int page : teletext::ExchangePages::servedPages())
                if (streamfixture::withoutAddresses(servedText(bus, page)) !=
                    streamfixture::withoutAddresses(
                        sim.pageTextAt(page, stretches().first().pagesAt)))
                    return false;
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(firstVersionServed(), startWaitMs);

        const QString viaStream = temp.dir.path() + QStringLiteral("/stream");
        QVERIFY(QDir().mkpath(viaStream));
        QProcess kevro;
        kevro.setProgram(QStringLiteral(KEVRO_PROGRAM));
        kevro.setArguments(
            {QStringLiteral("--headless"), QStringLiteral("--start"), QStringLiteral("--date"),
             marketDay.toString(Qt::ISODate), QStringLiteral("--clock"), clockArg(programStart),
             QStringLiteral("--speed"), QString::number(speed), QStringLiteral("--until"),
             clockArg(programStart.addSecs(runSeconds)), QStringLiteral("--data-dir"), viaStream});
        kevro.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        kevro.start();
        QVERIFY(kevro.waitForStarted(startWaitMs));
        QVERIFY(kevro.waitForFinished(runSeconds * 1000 / speed + 4 * startWaitMs));
        const QByteArray printed = kevro.readAllStandardOutput();
        QCOMPARE(kevro.exitCode(), 0);
        QVERIFY2(decoder.state() == QProcess::Running, "the decoder went away");

        const QString direct = temp.dir.path() + QStringLiteral("/direct");
        QVERIFY(QDir().mkpath(direct));
        const Capture expected = captureDirect(direct);
        QVERIFY(!expected.ticks.isEmpty());
        QVERIFY(!expected.gridList.isEmpty());
        const QByteArray ticks = readFile(viaStream + QStringLiteral("/Divezu.txt"));
        const QByteArray gridList = readFile(viaStream + QStringLiteral("/Divezu.lst"));
        if (ticks != expected.ticks || gridList != expected.gridList)
            qWarning().noquote() << printed;
        QCOMPARE(ticks.count("\r\n"), expected.ticks.count("\r\n"));
        QCOMPARE(ticks, expected.ticks);
        QCOMPARE(gridList, expected.gridList);
    }

    // A damaged broadcast through a pipe: the decoder never serves a subpage with rows of
    // another, outlives the cut last packet, and ends up serving the last version whole.
    void lossyStreamThroughStandardInput()
    {
        platform::ManualClock simClock(QDateTime(marketDay, programStart));
        teletext::Simulator sim(simClock, seed);
        const QList<Stretch> broadcast = {{QDateTime(marketDay, QTime(10, 30)), 12.0},
                                          {QDateTime(marketDay, QTime(10, 45)), 24.0}};
        const QMap<int, QSet<QString>> sent = streamfixture::subpagesOf(sim, broadcast);
        startDecoder({QStringLiteral("--ts"), QStringLiteral("-")});
        decoder.write(streamfixture::lossy(streamfixture::broadcast(sim, broadcast), 0.01, 11));
        decoder.closeWriteChannel();

        platform::DBusDdeClient bus;
        QStringList strange;
        auto lastVersionServed = [&] {
            bool all = true;
            for (int page : teletext::ExchangePages::servedPages()) {
                const QString text = servedText(bus, page);
                strange << streamfixture::strangeSubpages(page, text, sent);
                all = all && streamfixture::withoutAddresses(text) ==
                                 streamfixture::withoutAddresses(
                                     sim.pageTextAt(page, broadcast.last().pagesAt));
            }
            return all;
        };
        QTRY_VERIFY_WITH_TIMEOUT(lastVersionServed() || !strange.isEmpty(), 3 * startWaitMs);
        QVERIFY2(strange.isEmpty(), qPrintable(strange.join(u' ')));
        QVERIFY2(decoder.state() == QProcess::Running, "the decoder went away");
    }
};

QTEST_GUILESS_MAIN(TestTsDecoder)
#include "test_ts_decoder.moc"
