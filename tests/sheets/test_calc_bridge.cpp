#include <CalcServer.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Short, so that the hung cases stay quick; every call must end within it and a margin.
constexpr int timeoutMs = 300;
constexpr int marginMs = 3000;

} // namespace

// kevro-sheets --calc without a LibreOffice: the blocks it sends to its bridge, the blocks it
// answers with, and a bridge that hangs, dies or mixes up its answers, through a stand-in.
class TestCalcBridge : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString log() const { return dir.filePath(QStringLiteral("requests.log")); }

    std::unique_ptr<sheets::CalcServer> serverIn(const QString& mode)
    {
        QFile::remove(log());
        return std::make_unique<sheets::CalcServer>(QStringLiteral(CALC_STANDIN),
                                                    mode + u' ' + log(), timeoutMs);
    }

    QList<QJsonObject> requests() const
    {
        QFile f(log());
        QList<QJsonObject> out;
        if (!f.open(QIODevice::ReadOnly)) return out;
        while (!f.atEnd())
            out.append(QJsonDocument::fromJson(f.readLine()).object());
        return out;
    }

private Q_SLOTS:
    void aPokeSendsNumbersAsNumbersAndTextsAsTexts()
    {
        auto server = serverIn(QStringLiteral("answer"));
        QSignalSpy poked(server.get(), &sheets::CalcServer::poked);
        QVERIFY(server->poke(QStringLiteral("Divezu0.xls"), QStringLiteral("r2:r3c3:c5"),
                             "1.5\tENEL\t\r\n09:10\t-2\t12,5\tout of range\r\nout\r\n"));
        QCOMPARE(poked.size(), 1);
        const QList<QJsonObject> sent = requests();
        QCOMPARE(sent.size(), 1); // one call for the whole block
        const QJsonObject& poke = sent.first();
        QCOMPARE(poke.value("op").toString(), QStringLiteral("poke"));
        QCOMPARE(poke.value("name").toString(), QStringLiteral("Divezu0.xls"));
        QCOMPARE(poke.value("row").toInt(), 2);
        QCOMPARE(poke.value("column").toInt(), 3);
        QCOMPARE(QJsonDocument(poke.value("rows").toArray()).toJson(QJsonDocument::Compact),
                 QByteArray(R"([[1.5,"ENEL",null],["09:10",-2,"12,5"]])"));
    }

    void aRequestAnswersWithABlock()
    {
        auto server = serverIn(QStringLiteral("answer"));
        const std::optional<QByteArray> block =
            server->request(QStringLiteral("dazorez.aza"), QStringLiteral("r1:r2c1:c3"));
        QVERIFY(block);
        QCOMPARE(*block, QByteArray("1.5\tENEL\t\r\n-2\t09:10\t\r\n"));
        const QJsonObject get = requests().value(0);
        QCOMPARE(get.value("rows").toInt(), 2);
        QCOMPARE(get.value("columns").toInt(), 3);
    }

    void whatIsNoPlainNameOrRangeNeverReachesLibreOffice()
    {
        auto server = serverIn(QStringLiteral("answer"));
        QVERIFY(!server->hasTopic(QStringLiteral("../Divezu0.xls")));
        QVERIFY(!server->hasTopic(QStringLiteral("/tmp/Divezu0.xls")));
        QVERIFY(!server->poke(QStringLiteral("Divezu0.xls"), QStringLiteral("A1:B2"), "1\r\n"));
        QVERIFY(!server->request(QStringLiteral("Divezu0.xls"), QStringLiteral("r1:r70000c1:c1")));
        QVERIFY(requests().isEmpty());
        QVERIFY(server->hasTopic(QStringLiteral("Divezu0.xls")));
    }

    // A LibreOffice that stops answering, or a bridge that ends, fails the call in bounded
    // time, and the next call starts a new bridge.
    void everyCallIsBounded_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("why");
        QTest::newRow("hangs") << QStringLiteral("hang")
                               << QStringLiteral("LibreOffice did not answer in time");
        QTest::newRow("dies") << QStringLiteral("die")
                              << QStringLiteral("the LibreOffice bridge ended");
    }

    void everyCallIsBounded()
    {
        QFETCH(QString, mode);
        QFETCH(QString, why);
        auto server = serverIn(mode);
        QSignalSpy failed(server.get(), &sheets::CalcServer::failed);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!server->hasTopic(QStringLiteral("Divezu0.xls")));
        QVERIFY(!server->poke(QStringLiteral("Divezu0.xls"), QStringLiteral("r1:r1c1:c1"), "1"));
        QVERIFY(!server->request(QStringLiteral("Divezu0.xls"), QStringLiteral("r1:r1c1:c1")));
        QVERIFY2(timer.elapsed() < 3 * timeoutMs + marginMs,
                 qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().at(1).toString(), why);
        QCOMPARE(requests().size(), 3); // each call reached a bridge of its own
    }

    // Without python3-uno no later call can do better: the server says so, and
    // kevro-sheets stops instead of starting the bridge again for every probe.
    void aBridgeThatCannotRunIsToldApartFromOneThatDied_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("cannotRun");
        QTest::newRow("python3-uno missing") << QStringLiteral("cannot") << true;
        QTest::newRow("died") << QStringLiteral("die") << false;
        QTest::newRow("answers") << QStringLiteral("answer") << false;
    }

    void aBridgeThatCannotRunIsToldApartFromOneThatDied()
    {
        QFETCH(QString, mode);
        QFETCH(bool, cannotRun);
        auto server = serverIn(mode);
        QCOMPARE(server->reach(), mode == QLatin1String("answer"));
        QCOMPARE(server->bridgeCannotRun(), cannotRun);
    }

    void aBridgeThatHungIsReplaced()
    {
        auto server = serverIn(QStringLiteral("once"));
        QVERIFY(!server->hasTopic(QStringLiteral("Divezu0.xls")));
        QVERIFY(server->hasTopic(QStringLiteral("Divezu0.xls")));
    }

    void anAnswerToAnotherCallIsNotTaken()
    {
        auto server = serverIn(QStringLiteral("stale"));
        QVERIFY(server->hasTopic(QStringLiteral("Divezu0.xls")));
        QVERIFY(server->poke(QStringLiteral("Divezu0.xls"), QStringLiteral("r1:r1c1:c1"), "1"));
    }
};

QTEST_GUILESS_MAIN(TestCalcBridge)
#include "test_calc_bridge.moc"
