#pragma once

// What the bus tests share: the program in the test's process on a scaled clock, the decoder
// as its own process on the session bus.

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
#include <QSet>
#include <QTest>

#include <csignal>
#include <memory>

namespace bus {

const QString decoderBusName = QStringLiteral("org.kevro.dde.vtplus");
const QDate marketDay(2024, 3, 13); // a Wednesday
// Both programs run this many times faster than real time; the bus waits of the program are
// shortened by as much, so that a frozen decoder costs it what it would in a real day.
constexpr int busSpeed = 40;
constexpr int busTimeoutMs = 1000 / 4;
constexpr int hungForRealMs = 5000;
// Bounded waits for the decoder process; they bound a hang, they are no speed goal.
constexpr int startWaitMs = 10000;

inline QString clockArg(const QTime& t)
{
    return t.toString(QStringLiteral("HH:mm:ss"));
}

inline QString readLatin1(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

inline QSet<QString> recordSet(const QString& block)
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
    explicit BusRun(const QTime& start, int runSpeed = busSpeed)
        : speed(runSpeed), clock(QDateTime(marketDay, start), runSpeed),
          dde(std::make_unique<platform::DBusDdeClient>())
    {
        dde->setTimeout(busTimeoutMs);
        dde->setHungFor(hungForRealMs / speed);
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

    const int speed;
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
inline void noRepeatsBetweenCycles(const QList<CycleSeen>& cycles)
{
    for (qsizetype n = 1; n < cycles.size(); ++n) {
        const QSet<QString> before = recordSet(cycles.at(n - 1).appended);
        for (const QString& r : recordSet(cycles.at(n).appended))
            QVERIFY2(!before.contains(r), qPrintable(QStringLiteral("repeated: ") + r));
    }
}

} // namespace bus
