/*
 * Runs kevro-sheets as a child process and talks to it over two channels: command lines on its
 * standard input, answered on its standard output, and DDE conversations over the session bus. The
 * files it saves are then checked with an outside reader. All tests share the one process and the
 * one client, and Qt Test runs them in the order of declaration. That order matters: the feed test
 * closes dazorez.aza for good, and the last test ends the process.
 */
#include "XlsxReadBack.h"

#include <platform/DBusDdeClient.h>
#include <platform/Dde.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString sheetsBusName = QStringLiteral("org.kevro.dde.excel");
// Bounded waits for the other process; they bound a hang, they are no speed goal.
constexpr int waitMs = 10000;

} // namespace

// kevro-sheets as its own process on the session bus, driven the way a user runs it:
// workbooks opened on the command line and closed through its command input.
class TestBusSheets : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Declared after dir, so it is destroyed first and the folder outlives the process that writes
    // into it.
    QProcess sheetsProcess;
    std::unique_ptr<platform::DBusDdeClient> dde;

    // Returns the next output line without its line end, or an empty string when a wait times out
    // or the process has ended.
    QString answer()
    {
        // A wait can end with only part of a line received, hence the loop. The limit applies to
        // each wait, not to the sum of them.
        while (!sheetsProcess.canReadLine())
            if (!sheetsProcess.waitForReadyRead(waitMs)) return QString();
        return QString::fromLocal8Bit(sheetsProcess.readLine()).trimmed();
    }

    // Sends one command line and waits for kevro-sheets to answer it.
    QString command(const QString& line)
    {
        // Answers are matched to commands by order alone, so each one has to be read before the
        // next command is sent.
        sheetsProcess.write((line + u'\n').toLocal8Bit());
        return answer();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(),
                 "no session bus; run under dbus-run-session");
        sheetsProcess.setProgram(QStringLiteral(SHEETS_PROGRAM));
        sheetsProcess.setArguments({QStringLiteral("--folder"), dir.path(),
                                    QStringLiteral("--open"), QStringLiteral("Divezu0.xls"),
                                    QStringLiteral("--open"), QStringLiteral("dazorez.aza"),
                                    QStringLiteral("--commands")});
        // Error output goes straight to the test's own, so answer() sees standard output only.
        sheetsProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        sheetsProcess.start();
        QVERIFY(sheetsProcess.waitForStarted(waitMs));
        // The client is created only after the name is on the bus, so that the first conversation
        // finds a server.
        QTRY_VERIFY_WITH_TIMEOUT(
            QDBusConnection::sessionBus().interface()->isServiceRegistered(sheetsBusName), waitMs);
        // This also takes the greeting off the output; left there, it would pass for the answer to
        // the first command. The names are expected in another order than they were opened in.
        QVERIFY(answer().startsWith(QLatin1String("serving dazorez.aza Divezu0.xls")));
        dde = std::make_unique<platform::DBusDdeClient>();
    }

    void cleanupTestCase()
    {
        // After a full run the process has already ended by itself. This catches a run that failed
        // earlier; kill() gives it no chance to save.
        if (sheetsProcess.state() != QProcess::NotRunning) {
            sheetsProcess.kill();
            sheetsProcess.waitForFinished(waitMs);
        }
    }

    void refusesTopicsThatAreNoPlainFileName_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::newRow("parent folder") << QStringLiteral("../x");
        QTest::newRow("absolute path") << QStringLiteral("/etc/passwd");
        QTest::newRow("hidden file") << QStringLiteral(".hidden");
        QTest::newRow("not open") << QStringLiteral("Divezus.xls");
    }

    void refusesTopicsThatAreNoPlainFileName()
    {
        QFETCH(QString, topic);
        platform::DdeConversation probe(dde.get());
        probe.setTopic(QStringLiteral("excel|") + topic);
        // No row can be linked yet: four are not acceptable names, and Divezus.xls has not been
        // opened.
        QVERIFY(!probe.setLinkKind(platform::LinkKind::Cold));
        QVERIFY(command(QStringLiteral("open ") + topic)
                    .startsWith(topic == QLatin1String("Divezus.xls") ? "opened" : "error"));
        if (topic == QLatin1String("Divezus.xls")) {
            // The conversation that was refused before links once the workbook is open. Closing it
            // again leaves the two workbooks from the command line for the tests below.
            QVERIFY(probe.setLinkKind(platform::LinkKind::Cold));
            QCOMPARE(command(QStringLiteral("close ") + topic), QStringLiteral("closed ") + topic);
        }
    }

    void pokeRequestAndCloseInMidFeed()
    {
        platform::DdeConversation text6(dde.get());
        text6.setTopic(QStringLiteral("excel|dazorez.aza"));
        QVERIFY(text6.setLinkKind(platform::LinkKind::Cold));
        // The range is far larger than the block, which fills it from the top left: "1", "ENEL"
        // and " 5.5" land in row 3, columns 1 to 3.
        text6.setItem(QStringLiteral("r1:r400c1:c10"));
        QVERIFY(text6.poke(QStringLiteral("Titolo\r\nNum\tTitolo\r\n1\tENEL\t 5.5\r\n")));
        text6.setItem(QStringLiteral("r3c1:c3"));
        QVERIFY(text6.request());
        // The blank before 5.5 is gone because the field was stored as a number.
        QCOMPARE(text6.text(), QStringLiteral("1\tENEL\t5.5\r\n"));
        // A malformed range is an error result; the conversation still works.
        text6.setItem(QStringLiteral("r1:r400"));
        QVERIFY(!text6.poke(QStringLiteral("x")));
        text6.setItem(QStringLiteral("r4c1"));
        QVERIFY(text6.poke(QStringLiteral("2\r\n")));

        // text6 is still linked here, so the workbook is closed under a live conversation.
        QCOMPARE(command(QStringLiteral("close dazorez.aza")),
                 QStringLiteral("closed dazorez.aza"));
        // The old link no longer accepts data, and after it is dropped a new one is refused too,
        // since the topic is not served any more.
        QVERIFY(!text6.poke(QStringLiteral("3\r\n")));
        text6.setLinkKind(platform::LinkKind::None);
        QVERIFY(!text6.setLinkKind(platform::LinkKind::Cold));

        // Closing wrote the file at once.
        const std::optional<ReadCells> cells =
            readBackXlsx(dir.filePath(QStringLiteral("dazorez.aza.xlsx")));
        QVERIFY(cells);
        QCOMPARE(cells->value({3, 3}), QStringLiteral("n:5.5"));
        QCOMPARE(cells->value({3, 2}), QStringLiteral("s:ENEL"));
        // Row 4 holds the second poke; the "3" sent after closing has not replaced it.
        QCOMPARE(cells->value({4, 1}), QStringLiteral("n:2"));
    }

    // Has to stay the last test, as the process is gone afterwards.
    void quittingSavesWhatIsPending()
    {
        platform::DdeConversation text6(dde.get());
        text6.setTopic(QStringLiteral("excel|Divezu0.xls"));
        QVERIFY(text6.setLinkKind(platform::LinkKind::Cold));
        text6.setItem(QStringLiteral("r1:r260c1:c9"));
        QVERIFY(text6.poke(QStringLiteral("ENEL\t 5.5\t09:10\r\n")));
        text6.setLinkKind(platform::LinkKind::None);
        // The end of its command input is what makes kevro-sheets quit, here with a poke not yet
        // followed by a close.
        sheetsProcess.closeWriteChannel();
        QVERIFY(sheetsProcess.waitForFinished(waitMs));
        QCOMPARE(sheetsProcess.exitStatus(), QProcess::NormalExit);
        QCOMPARE(sheetsProcess.exitCode(), 0);
        const std::optional<ReadCells> cells =
            readBackXlsx(dir.filePath(QStringLiteral("Divezu0.xlsx")));
        QVERIFY(cells);
        const ReadCells expected{{{1, 1}, QStringLiteral("s:ENEL")},
                                 {{1, 2}, QStringLiteral("n:5.5")},
                                 {{1, 3}, QStringLiteral("s:09:10")}};
        // The whole map is compared, so any further cell reported from the 260 by 9 range would
        // fail the test.
        QCOMPARE(*cells, expected);
    }
};

QTEST_GUILESS_MAIN(TestBusSheets)
#include "test_bus_sheets.moc"
