/*
 * Runs DBusDdeHost and DBusDdeClient against each other over the session bus, with the server
 * either in this process or in a child process started from the peer program. initTestCase starts
 * one server on each side, and the cases share them; cases that destroy or kill a server make
 * their own. The child is driven by text lines over its pipes, while the local server's pages are
 * set by direct calls. Clients and conversations live inside the test functions, and after a test
 * the local host must have no conversation left.
 */
#include "PageServer.h"

#include <platform/DBusDdeClient.h>
#include <platform/DBusDdeHost.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <csignal>
#include <memory>
#include <sys/types.h>

using namespace platform;

namespace {

// A failure must come back well inside this; it bounds a hang, it is no speed goal.
constexpr qint64 failureBoundMs = 2000;
// Bounded waits for another process to start or to answer.
constexpr int peerWaitMs = 5000;

const QString localService = QStringLiteral("vtplus");
const QString peerService = QStringLiteral("peerpages");

// Blocks without running the event loop, so queued bus messages stay undelivered meanwhile. The
// limit applies to each wait for more output, not to the whole line. Returns an empty array if the
// time runs out or the process ends first, which fails the caller's comparison with "ready" or
// "ok".
QByteArray readPeerLine(QProcess& peer)
{
    while (!peer.canReadLine())
        if (!peer.waitForReadyRead(peerWaitMs)) return {};
    return peer.readLine().trimmed();
}

// For a peer that only needs its own bus work done; one that calls our host must be awaited
// with QTRY so that our event loop answers it.
bool startPeer(QProcess& peer, const QStringList& args)
{
    peer.setProgram(QStringLiteral(DDE_PEER));
    peer.setArguments(args);
    // The peer's error output shows up among the test's own, while its standard output stays free
    // for the answers read here.
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start();
    return peer.waitForStarted(peerWaitMs);
}

// Adds a case twice, for the local server and for the child. It fills two columns, so the caller
// must have added the service and the bytes beforehand.
void addBothSides(const char* what, const QByteArray& bytes)
{
    QTest::addRow("%s, in process", what) << localService << bytes;
    QTest::addRow("%s, other process", what) << peerService << bytes;
}

} // namespace

class TestDBusDde : public QObject {
    Q_OBJECT

    QDBusConnection bus = QDBusConnection::sessionBus();
    std::unique_ptr<PageServer> local;
    // Declared after the server it points to, so it is destroyed before it.
    std::unique_ptr<DBusDdeHost> localHost;
    QProcess peer;

    // Sets a page on either side; returns once the server has taken it.
    bool setPage(const QString& service, const QString& topic, const QByteArray& bytes)
    {
        if (service == localService) {
            local->setPage(topic, bytes);
            return true;
        }
        // Hex keeps line ends and NUL bytes out of the line sent. Setting page303 to "first"
        // writes "set page303 6669727374". Waiting for "ok" means the page has been set before the
        // test goes on.
        peer.write("set " + topic.toLatin1() + ' ' + bytes.toHex() + '\n');
        return readPeerLine(peer) == "ok";
    }

private Q_SLOTS:
    void initTestCase()
    {
        // No skip: without a bus this whole transport is untested, which must show as a failure.
        QVERIFY2(bus.isConnected(), "no session bus; run under dbus-run-session");
        local = std::make_unique<PageServer>(localService);
        localHost = std::make_unique<DBusDdeHost>(local.get(), bus);
        QString error;
        QVERIFY2(localHost->registerOnBus(&error), qPrintable(error));
        QVERIFY(startPeer(peer, {QStringLiteral("server"), peerService}));
        QCOMPARE(readPeerLine(peer), QByteArray("ready"));
    }

    void cleanupTestCase()
    {
        // The peer sees the end of its input and gets five seconds to finish before it is killed.
        peer.closeWriteChannel();
        if (!peer.waitForFinished(peerWaitMs)) peer.kill();
    }

    // Runs after every test function and data row. It compares at once, without waiting, so the
    // end of a test's clients and conversations must already have reached the host.
    void cleanup()
    {
        // Every test closes what it opened, so the host is back to no conversations.
        QCOMPARE(localHost->conversationCount(), 0);
    }

    // The name is the service in lower case behind a fixed prefix. Dots inside the service stay
    // and separate elements of the bus name, which is why an empty element or a leading digit
    // cannot be used.
    void busNames_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("vtplus")
                               << QStringLiteral("org.kevro.dde.vtplus");
        QTest::newRow("lowered") << QStringLiteral("Excel")
                                 << QStringLiteral("org.kevro.dde.excel");
        QTest::newRow("dotted") << QStringLiteral("a.b_c-d")
                                << QStringLiteral("org.kevro.dde.a.b_c-d");
        QTest::newRow("empty") << QStringLiteral("") << QStringLiteral("");
        QTest::newRow("blank inside") << QStringLiteral("my app") << QStringLiteral("");
        QTest::newRow("leading digit") << QStringLiteral("1x") << QStringLiteral("");
        QTest::newRow("empty element") << QStringLiteral("a..b") << QStringLiteral("");
        QTest::newRow("slash") << QStringLiteral("a/b") << QStringLiteral("");
        // D-Bus limits a name to 255 characters.
        QTest::newRow("too long") << QString(300, u'a') << QStringLiteral("");
    }
    void busNames()
    {
        QFETCH(QString, service);
        QFETCH(QString, name);
        QCOMPARE(DBusDdeHost::busName(service), name);
    }

    // An object path may hold letters, digits and underscores, so another character becomes an
    // underscore and its two hex digits: the dot is _2e, the hyphen _2d. The underscore is escaped
    // as well, to _5f. Otherwise the services "a." and "a_2e" would share one path.
    void objectPaths_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << QStringLiteral("vtplus") << QStringLiteral("/dde/vtplus");
        QTest::newRow("lowered") << QStringLiteral("Excel") << QStringLiteral("/dde/excel");
        QTest::newRow("punctuation escaped")
            << QStringLiteral("a.b_c-d") << QStringLiteral("/dde/a_2eb_5fc_2dd");
        QTest::newRow("escape not mistaken for a dot")
            << QStringLiteral("a_2e") << QStringLiteral("/dde/a_5f2e");
    }
    void objectPaths()
    {
        QFETCH(QString, service);
        QFETCH(QString, path);
        QCOMPARE(DBusDdeHost::objectPath(service), path);
    }

    void connectFailsFast_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("topic");
        QTest::newRow("absent service") << QStringLiteral("nosuchapp") << QStringLiteral("system");
        QTest::newRow("absent topic, in process") << localService << QStringLiteral("nosuch");
        QTest::newRow("absent topic, other process") << peerService << QStringLiteral("nosuch");
        QTest::newRow("service unusable on the bus")
            << QStringLiteral("no such app") << QStringLiteral("system");
    }
    // Tries the same failure twice, first on the client and then through a DdeConversation. A
    // failed attempt must leave no conversation behind.
    void connectFailsFast()
    {
        QFETCH(QString, service);
        QFETCH(QString, topic);
        DBusDdeClient client(bus);
        QElapsedTimer elapsed;
        elapsed.start();
        QVERIFY(!client.connectTopic(service, topic));
        QVERIFY(elapsed.elapsed() < failureBoundMs);
        QCOMPARE(client.conversationCount(), 0);

        DdeConversation conversation(&client);
        // The conversation takes service and topic as one text with a bar between them. Setting
        // the topic does not report the failure; asking for the link does.
        conversation.setTopic(service + u'|' + topic);
        QVERIFY(!conversation.setLinkKind(LinkKind::Hot));
        QCOMPARE(conversation.linkKind(), LinkKind::None);
        QVERIFY(!conversation.lastError().isEmpty());
    }

    // A stopped process keeps its bus name but answers nothing, so the call is ended by the
    // client's time-out of 300 ms and not by an error from the bus.
    void unresponsiveServerTimesOut()
    {
        DBusDdeClient client(bus);
        client.setTimeout(300);
        const auto pid = static_cast<pid_t>(peer.processId());
        QCOMPARE(::kill(pid, SIGSTOP), 0);
        QElapsedTimer elapsed;
        elapsed.start();
        const bool connected =
            client.connectTopic(peerService, QStringLiteral("system")).has_value();
        const qint64 took = elapsed.elapsed();
        // The opening of every page link that follows fails at once: one time-out in all,
        // not one per page.
        elapsed.restart();
        int opened = 0;
        // These are 37 pages. Waiting 300 ms for each would take over 11 seconds; the check below
        // allows less than one time-out for them together.
        for (int page = 303; page <= 339; ++page)
            opened += client.connectTopic(peerService, QString::number(page)).has_value();
        const qint64 followers = elapsed.elapsed();
        // The peer must run again before the results are checked. A failing check returns from the
        // function at once and would leave the shared peer stopped for the tests that follow.
        QCOMPARE(::kill(pid, SIGCONT), 0);
        QVERIFY(!connected);
        QVERIFY(took < failureBoundMs);
        QCOMPARE(opened, 0);
        QVERIFY2(followers < 300, qPrintable(QString::number(followers)));

        // Another client, as after the hang has passed, is served again.
        DBusDdeClient later(bus);
        QVERIFY(later.connectTopic(peerService, QStringLiteral("system")));
    }

    void noBusIsAnError()
    {
        // A name under which no connection was made gives a disconnected QDBusConnection, which
        // stands in for a missing bus.
        const QDBusConnection none(QStringLiteral("kevro-test-no-such-connection"));
        QVERIFY(!none.isConnected());
        PageServer server(QStringLiteral("nobus"));
        DBusDdeHost host(&server, none);
        QString error;
        QVERIFY(!host.registerOnBus(&error));
        QVERIFY(!error.isEmpty());
        DBusDdeClient client(none);
        QVERIFY(!client.connectTopic(QStringLiteral("nobus"), QStringLiteral("system")));
    }

    void nameTakenIsRefused()
    {
        PageServer second(localService);
        // Uses the connection that already holds the name, so the refusal must not depend on the
        // name belonging to another process.
        DBusDdeHost host(&second, bus);
        QString error;
        QVERIFY(!host.registerOnBus(&error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!host.isRegistered());

        // The first host keeps serving.
        DBusDdeClient client(bus);
        const auto id = client.connectTopic(localService, QStringLiteral("system"));
        QVERIFY(id);
        QCOMPARE(localHost->conversationCount(), 1);
        client.disconnectTopic(*id);
        QCOMPARE(localHost->conversationCount(), 0);
    }

    void conversationAnswersOnlyItsClient()
    {
        DBusDdeClient client(bus);
        local->setPage(QStringLiteral("mine"), "private");
        const auto id = client.connectTopic(localService, QStringLiteral("mine"));
        QVERIFY(id);

        // Another client, on its own connection and thread so that our host can answer it, tries
        // every early conversation number.
        QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                              QStringLiteral("kevro-test-other"));
        int answered = 0;
        std::unique_ptr<QThread> stranger(QThread::create([&] {
            // The range has to include the number the host gave the conversation opened above, or
            // the test would prove nothing.
            for (quint64 n = 1; n <= 16; ++n) {
                for (const QString& method :
                     {QStringLiteral("Request"), QStringLiteral("Disconnect")}) {
                    QDBusMessage call = QDBusMessage::createMethodCall(
                        DBusDdeHost::busName(localService), DBusDdeHost::objectPath(localService),
                        DBusDdeHost::interfaceName, method);
                    call << QVariant::fromValue(n);
                    if (method == QLatin1String("Request")) call << QStringLiteral("1,1");
                    // Error replies and time-outs are not counted, so a count of 0 means that
                    // neither method worked for the stranger.
                    if (other.call(call, QDBus::Block, 1000).type() == QDBusMessage::ReplyMessage)
                        ++answered;
                }
            }
        }));
        stranger->start();
        // Waiting in the event loop lets the host answer the stranger's calls. The counter is read
        // after the thread has finished, so it needs no lock.
        QTRY_VERIFY_WITH_TIMEOUT(stranger->isFinished(), peerWaitMs);
        QDBusConnection::disconnectFromBus(QStringLiteral("kevro-test-other"));
        QCOMPARE(answered, 0);
        // The stranger also sent Disconnect for these numbers; the conversation must still be open
        // and serve its own client.
        QCOMPARE(localHost->conversationCount(), 1);
        QCOMPARE(client.request(*id, QStringLiteral("1,1")).value_or("<none>"),
                 QByteArray("private"));
        client.disconnectTopic(*id);
    }

    void requestKeepsBytes_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QByteArray>("bytes");
        addBothSides("latin-1 above 127", QByteArray("Citt\xe0 \xe8 \xb0 \xff"));
        addBothSides("cr lf rows", QByteArray("row one\r\nrow two\r\n"));
        // The length is given because the array would otherwise end at the NUL after the first
        // letter.
        addBothSides("nul and control bytes", QByteArray("a\0b\x01\x7f", 5));
        // An empty answer is still an answer: request must return an empty array here, not a
        // missing value.
        addBothSides("empty", QByteArray());
    }
    void requestKeepsBytes()
    {
        QFETCH(QString, service);
        QFETCH(QByteArray, bytes);
        DBusDdeClient client(bus);
        const auto id = client.connectTopic(service, QStringLiteral("echo"));
        QVERIFY(id);
        // The echo topic sends back the bytes that the item spells in hex, so no page has to be
        // set first.
        const std::optional<QByteArray> got =
            client.request(*id, QString::fromLatin1(bytes.toHex()));
        QVERIFY(got);
        QCOMPARE(*got, bytes);
        client.disconnectTopic(*id);
        QVERIFY2(!client.request(*id, QString()), "a closed conversation must not answer");
    }

    void requestOfMissingDataFails_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QByteArray>("bytes");
        // The bytes are not used by this test; the column is there because addBothSides fills it.
        addBothSides("page gone", QByteArray());
    }
    void requestOfMissingDataFails()
    {
        QFETCH(QString, service);
        DBusDdeClient client(bus);
        // "system" is served, but has no items.
        const auto id = client.connectTopic(service, QStringLiteral("system"));
        QVERIFY(id);
        QVERIFY(!client.request(*id, QStringLiteral("1,1")));
        client.disconnectTopic(*id);
    }

    void pokeAndExecute_data() { requestKeepsBytes_data(); }
    // Writes an item and reads it back through the same conversation, then sends a command. The
    // topic "readonly" accepts the connection but must refuse both, and the client must report
    // that.
    void pokeAndExecute()
    {
        QFETCH(QString, service);
        QFETCH(QByteArray, bytes);
        QVERIFY(setPage(service, QStringLiteral("sheet"), QByteArray("old")));
        DBusDdeClient client(bus);
        const auto id = client.connectTopic(service, QStringLiteral("sheet"));
        QVERIFY(id);
        QVERIFY(client.poke(*id, QStringLiteral("R1C1"), bytes));
        QCOMPARE(client.request(*id, QStringLiteral("R1C1")).value_or("<none>"), bytes);
        QVERIFY(client.execute(*id, bytes));
        // The record of pokes and commands can be looked at in this process, but not in the child.
        if (service == localService) {
            QCOMPARE(local->pokes.last().item, QStringLiteral("R1C1"));
            QCOMPARE(local->commands.last().data, bytes);
        }

        const auto refusing = client.connectTopic(service, QStringLiteral("readonly"));
        QVERIFY(refusing);
        QVERIFY(!client.poke(*refusing, QStringLiteral("R1C1"), bytes));
        QVERIFY(!client.execute(*refusing, bytes));
        client.disconnectTopic(*id);
        client.disconnectTopic(*refusing);
    }

    void hotLinkFollowsServer_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QByteArray>("bytes");
        addBothSides("page text", QByteArray("Borsa \xe8 aperta\r\nFTSE MIB +0,5\r\n"));
    }
    void hotLinkFollowsServer()
    {
        QFETCH(QString, service);
        QFETCH(QByteArray, bytes);
        const QString topic = QStringLiteral("page303");
        QVERIFY(setPage(service, topic, "first"));
        DBusDdeClient client(bus);
        DdeConversation page(&client);
        page.setTopic(service + u'|' + topic);
        QVERIFY(page.setItem(QStringLiteral("1,1")));
        // Opening the link brings the present text with it, before the event loop has run.
        QVERIFY2(page.setLinkKind(LinkKind::Hot), qPrintable(page.lastError()));
        QCOMPARE(page.text(), QStringLiteral("first"));

        QSignalSpy changed(&page, &DdeConversation::textChanged);
        QVERIFY(setPage(service, topic, bytes));
        // Only the event loop delivers the new data.
        QCOMPARE(page.text(), QStringLiteral("first"));
        QTRY_COMPARE(page.text(), QString::fromLatin1(bytes));
        QCOMPARE(changed.count(), 1);

        // After the link is closed a change no longer arrives; a second, still linked page on the
        // same server marks when it would have.
        DdeConversation marker(&client);
        marker.setTopic(service + QStringLiteral("|marker"));
        QVERIFY(setPage(service, QStringLiteral("marker"), "m0"));
        QVERIFY(marker.setLinkKind(LinkKind::Hot));
        QVERIFY(page.setLinkKind(LinkKind::None));
        // Messages from one sender arrive in the order sent. Once the marker shows m1, an update
        // for the closed page would have arrived as well, so the unchanged text proves that none
        // was sent on.
        QVERIFY(setPage(service, topic, "after close"));
        QVERIFY(setPage(service, QStringLiteral("marker"), "m1"));
        QTRY_COMPARE(marker.text(), QStringLiteral("m1"));
        QCOMPARE(page.text(), QString::fromLatin1(bytes));
    }

    void hostsKeepTheirConversationsApart()
    {
        // Two fresh hosts both number their first conversation 1.
        PageServer alpha(QStringLiteral("alpha"));
        PageServer beta(QStringLiteral("beta"));
        DBusDdeHost alphaHost(&alpha, bus);
        DBusDdeHost betaHost(&beta, bus);
        QVERIFY(alphaHost.registerOnBus());
        QVERIFY(betaHost.registerOnBus());
        alpha.setPage(QStringLiteral("p"), "a0");
        beta.setPage(QStringLiteral("p"), "b0");

        DBusDdeClient client(bus);
        DdeConversation a(&client);
        DdeConversation b(&client);
        a.setTopic(QStringLiteral("alpha|p"));
        b.setTopic(QStringLiteral("beta|p"));
        // The client now holds two conversations with the same number, so it has to tell them
        // apart by host as well. If it went by the number alone, b1 would end up in a too.
        QVERIFY(a.setLinkKind(LinkKind::Hot));
        QVERIFY(b.setLinkKind(LinkKind::Hot));

        alpha.setPage(QStringLiteral("p"), "a1");
        QTRY_COMPARE(a.text(), QStringLiteral("a1"));
        beta.setPage(QStringLiteral("p"), "b1");
        QTRY_COMPARE(b.text(), QStringLiteral("b1"));
        QCOMPARE(a.text(), QStringLiteral("a1"));
    }

    void hostGoneLosesConversations_data()
    {
        QTest::addColumn<bool>("deleteServer");
        QTest::newRow("host deleted") << false;
        QTest::newRow("server deleted") << true;
    }
    // Either end of the pair may go first. With the server deleted, the host lives on without it
    // until the function returns and must still end the conversation.
    void hostGoneLosesConversations()
    {
        QFETCH(bool, deleteServer);
        auto server = std::make_unique<PageServer>(QStringLiteral("transient"));
        auto host = std::make_unique<DBusDdeHost>(server.get(), bus);
        QVERIFY(host->registerOnBus());
        server->setPage(QStringLiteral("p"), "text");

        DBusDdeClient client(bus);
        QSignalSpy lost(&client, &DdeTransport::conversationLost);
        DdeConversation page(&client);
        page.setTopic(QStringLiteral("transient|p"));
        QVERIFY(page.setLinkKind(LinkKind::Hot));

        if (deleteServer)
            server.reset();
        else
            host.reset();
        QTRY_COMPARE(lost.count(), 1);
        QCOMPARE(page.linkKind(), LinkKind::None);
        // The last text stays readable after the link is lost.
        QCOMPARE(page.text(), QStringLiteral("text"));
        QCOMPARE(client.conversationCount(), 0);
        QVERIFY(!client.connectTopic(QStringLiteral("transient"), QStringLiteral("p")));
    }

    void killedServerFailsCleanly()
    {
        // Has a process of its own, since killing the shared peer would break the other tests.
        QProcess doomed;
        QVERIFY(startPeer(doomed, {QStringLiteral("server"), QStringLiteral("doomed")}));
        QCOMPARE(readPeerLine(doomed), QByteArray("ready"));
        // The hex digits are the bytes of the page text compared below.
        doomed.write("set p 74657874\n");
        QCOMPARE(readPeerLine(doomed), QByteArray("ok"));

        DBusDdeClient client(bus);
        QSignalSpy lost(&client, &DdeTransport::conversationLost);
        DdeConversation page(&client);
        page.setTopic(QStringLiteral("doomed|p"));
        QVERIFY(page.setLinkKind(LinkKind::Hot));
        QCOMPARE(page.text(), QStringLiteral("text"));
        // A conversation without a link must be reported lost too, which makes two losses in all.
        const auto plain = client.connectTopic(QStringLiteral("doomed"), QStringLiteral("system"));
        QVERIFY(plain);

        // The process cannot say goodbye when killed, so the client has to learn of it from the
        // bus.
        doomed.kill();
        QVERIFY(doomed.waitForFinished(peerWaitMs));
        QTRY_COMPARE(lost.count(), 2);
        QCOMPARE(page.linkKind(), LinkKind::None);

        // The calls after the loss share one limit of two seconds, so none of them may sit out a
        // long time-out.
        QElapsedTimer elapsed;
        elapsed.start();
        QVERIFY(!client.request(*plain, QStringLiteral("1,1")));
        QVERIFY(!client.connectTopic(QStringLiteral("doomed"), QStringLiteral("system")));
        QVERIFY(!page.setLinkKind(LinkKind::Hot));
        QVERIFY(elapsed.elapsed() < failureBoundMs);
    }

    void killedClientIsDropped()
    {
        // The page is set before the other process asks for its topic.
        local->setPage(QStringLiteral("page304"), "text");
        QProcess client;
        QVERIFY(startPeer(client, {QStringLiteral("client"), localService,
                                   QStringLiteral("page304"), QStringLiteral("1,1")}));
        // The peer calls our host, so wait in the event loop.
        QTRY_VERIFY_WITH_TIMEOUT(client.canReadLine(), peerWaitMs);
        QCOMPARE(client.readLine().trimmed(), QByteArray("linked"));
        QCOMPARE(localHost->conversationCount(), 1);
        // Data for a gone client must not trouble the host.
        local->setPage(QStringLiteral("page304"), "more");

        // The killed client sends no Disconnect. The host must notice that it has left the bus and
        // drop the conversation, which takes the event loop.
        client.kill();
        QVERIFY(client.waitForFinished(peerWaitMs));
        QTRY_COMPARE(localHost->conversationCount(), 0);
        // A change after the drop must find no receiver and do no harm.
        local->setPage(QStringLiteral("page304"), "after");
    }
};

QTEST_GUILESS_MAIN(TestDBusDde)
#include "test_dbus_dde.moc"
