#include <RecordingMessenger.h>
#include <TempFolder.h>
#include <link/DecoderLink.h>
#include <platform/Clock.h>
#include <platform/ControlSet.h>
#include <platform/DBusDdeClient.h>
#include <quotes/CaptureState.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <memory>

namespace {

const QString decoderBusName = QStringLiteral("org.kevro.dde.vtplus");
// Bounded waits for the decoder process; they bound a hang, they are no speed goal.
constexpr int startWaitMs = 10000;
constexpr int versionWaitMs = 10000;
// A vanished decoder must be reported well inside this.
constexpr qint64 failureBoundMs = 3000;
constexpr int subpageLength = 1008;

bool isMultiSubpagePage(int page)
{
    return (page >= 303 && page <= 310) || page == 315;
}

} // namespace

// The decoder link against the decoder stand-in running as its own process on the session
// bus, as a user runs the two programs side by side.
class TestBusDecoder : public QObject {
    Q_OBJECT

    QProcess decoderProcess;
    TempFolder temp;
    platform::RealClock clock;
    platform::ControlSet controls;
    quotes::CaptureState state;
    quotes::QuoteFiles files;
    RecordingMessenger messenger;
    std::unique_ptr<platform::DBusDdeClient> dde;
    std::unique_ptr<ddelink::DecoderLink> link;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(),
                 "no session bus; run under dbus-run-session");
        // A weekday in the middle of the trading hours, sixty times faster than real time so
        // that pages get new versions within a second or two.
        decoderProcess.setProgram(QStringLiteral(TELETEXT_DECODER));
        decoderProcess.setArguments({QStringLiteral("--simulate"), QStringLiteral("--date"),
                                     QStringLiteral("2024-03-13"), QStringLiteral("--clock"),
                                     QStringLiteral("10:00:00"), QStringLiteral("--speed"),
                                     QStringLiteral("60")});
        decoderProcess.setProcessChannelMode(QProcess::ForwardedChannels);
        decoderProcess.start();
        QVERIFY(decoderProcess.waitForStarted(startWaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(
            QDBusConnection::sessionBus().interface()->isServiceRegistered(decoderBusName),
            startWaitMs);

        dde = std::make_unique<platform::DBusDdeClient>();
        link = std::make_unique<ddelink::DecoderLink>(dde.get(), state, files, controls, messenger,
                                                      clock, temp.folder);
        // The decoder's date is not the computer's: the question about it is answered Yes.
        messenger.dialogs.setDefaultAnswer(platform::Dialogs::Yes);
    }

    void cleanupTestCase()
    {
        if (decoderProcess.state() != QProcess::NotRunning) {
            decoderProcess.kill();
            decoderProcess.waitForFinished(startWaitMs);
        }
    }

    void opensEveryPage()
    {
        link->ProbeDecoder();
        QCOMPARE(state.linkOpenResult, 0);
        link->OpenPageLinks();
        QCOMPARE(state.linkOpenResult, 0);
        QVERIFY2(state.missingPages.isEmpty(), qPrintable(state.missingPages));
        QCOMPARE(state.pageDate, QStringLiteral("13-03"));
        for (int k = 1; k <= ddelink::DecoderLink::pageSlotCount; ++k) {
            const int page = link->pageNumber(k);
            const QString text = link->slotText(k);
            QVERIFY2(link->slotLinked(k), qPrintable(QString::number(page)));
            QVERIFY2(!text.isEmpty(), qPrintable(QString::number(page)));
            QVERIFY2(
                text.size() % subpageLength == 0,
                qPrintable(QStringLiteral("page %1: %2 characters").arg(page).arg(text.size())));
            const qsizetype subpages = text.size() / subpageLength;
            QCOMPARE(link->slotItem(k), QStringLiteral("1,") + QString::number(subpages));
            if (isMultiSubpagePage(page)) QVERIFY2(subpages > 1, qPrintable(QString::number(page)));
        }
    }

    void newVersionReachesTheSlots_data()
    {
        QTest::addColumn<int>("slot");
        QTest::newRow("334, one subpage") << 1;
        QTest::newRow("303, several subpages") << 7;
        QTest::newRow("315, foreign markets") << 16;
    }

    void newVersionReachesTheSlots()
    {
        QFETCH(int, slot);
        const QString before = link->slotText(slot);
        QTRY_VERIFY_WITH_TIMEOUT(link->slotText(slot) != before, versionWaitMs);
        const QString after = link->slotText(slot);
        QCOMPARE(after.size() % subpageLength, 0);
        QCOMPARE(after.size(), before.size());
        QCOMPARE(link->slotItem(slot),
                 QStringLiteral("1,") + QString::number(after.size() / subpageLength));
    }

    void pageClockMovesOn()
    {
        // The first page carries the decoder's clock: a later version shows a later time.
        const QString before = link->slotText(1).mid(898, 6);
        QTRY_VERIFY_WITH_TIMEOUT(link->slotText(1).mid(898, 6) > before, versionWaitMs);
    }

    void vanishedDecoderIsReported()
    {
        decoderProcess.kill();
        QVERIFY(decoderProcess.waitForFinished(startWaitMs));
        messenger.clear();
        QElapsedTimer wall;
        wall.start();
        link->ProbeDecoder();
        QVERIFY2(wall.elapsed() < failureBoundMs, qPrintable(QString::number(wall.elapsed())));
        QCOMPARE(state.linkOpenResult, 1);
        QCOMPARE(messenger.messages, QStringList{QStringLiteral("NON Trovo VTPlus !")});

        // Opening the pages again fails the same way and leaves no link half open.
        wall.restart();
        link->OpenPageLinks();
        QVERIFY2(wall.elapsed() < failureBoundMs, qPrintable(QString::number(wall.elapsed())));
        QCOMPARE(state.linkOpenResult, 1);
    }
};

QTEST_GUILESS_MAIN(TestBusDecoder)
#include "test_bus_decoder.moc"
