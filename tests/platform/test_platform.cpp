#include <platform/Clock.h>
#include <platform/Dde.h>
#include <platform/Events.h>
#include <platform/TextForms.h>
#include <platform/WorkFolder.h>

#include "TempFolder.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace platform;

namespace {

class PagesServer : public DdeServer {
public:
    QString serviceName() const override { return QStringLiteral("vtplus"); }
    bool hasTopic(const QString& topic) const override
    {
        return topic.compare(QStringLiteral("system"), Qt::CaseInsensitive) == 0 ||
               topics.contains(topic);
    }
    std::optional<QByteArray> request(const QString& topic, const QString& item) override
    {
        if (!topics.contains(topic)) return std::nullopt;
        return (topics.value(topic) + QStringLiteral("@") + item).toLatin1();
    }
    void setPage(const QString& topic, const QString& text)
    {
        topics.insert(topic, text);
        Q_EMIT topicChanged(topic);
    }
    QHash<QString, QString> topics;
};

} // namespace

class TestPlatform : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void numberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << QStringLiteral(" 0");
        QTest::newRow("positive") << 2280.0 << QStringLiteral(" 2280");
        QTest::newRow("negative") << -15.0 << QStringLiteral("-15");
        QTest::newRow("decimals") << 1.5 << QStringLiteral(" 1.5");
        QTest::newRow("negative decimals") << -0.25 << QStringLiteral("-0.25");
        QTest::newRow("no thousands separator") << 1234567.0 << QStringLiteral(" 1234567");
    }
    void numberText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(platform::numberText(value), text);
    }

    void clockForms()
    {
        const QDateTime dt(QDate(2026, 3, 9), QTime(9, 5, 7));
        QCOMPARE(clockText(dt.time()), QStringLiteral("09:05:07"));
        QCOMPARE(hourMinuteText(dt.time()), QStringLiteral("09:05"));
        QCOMPARE(dayMonthText(dt.date()), QStringLiteral("09-03"));
        QCOMPARE(dateSlashText(dt.date()), QStringLiteral("09/03/2026"));
        QVERIFY(longDateTimeText(dt).endsWith(QStringLiteral(" 09-") +
                                              QLocale::system().monthName(3, QLocale::ShortFormat) +
                                              QStringLiteral("-2026  09:05:07")));
        QCOMPARE(yearMinuteText(dt), QStringLiteral("2026  09:05"));
        QCOMPARE(secondsText(0.456), QStringLiteral("0.46"));
    }

    void splitLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("crlf") << QStringLiteral("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("no last end") << QStringLiteral("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("lone lf and cr") << QStringLiteral("a\nb\rc") << QStringList{"a", "b", "c"};
        QTest::newRow("empty lines kept")
            << QStringLiteral("\r\n\r\nx\r\n") << QStringList{"", "", "x"};
        QTest::newRow("empty") << QString() << QStringList{};
    }
    void splitLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(WorkFolder::splitLines(text), lines);
    }

    void folderRoundTripIsLatin1()
    {
        TempFolder t;
        const QString text = QStringLiteral("Citt\u00e0 \u00e8\r\n");
        QVERIFY(t.folder.rewrite(QStringLiteral("a.txt"), text));
        QFile raw(t.folder.path(QStringLiteral("a.txt")));
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QCOMPARE(raw.readAll(), QByteArray("Citt\xe0 \xe8\r\n"));
        QCOMPARE(t.folder.length(QStringLiteral("a.txt")), 9);
        QVERIFY(t.folder.append(QStringLiteral("a.txt"), QStringLiteral("x\r\n")));
        QCOMPARE(*t.folder.readLines(QStringLiteral("a.txt")),
                 (QStringList{QStringLiteral("Citt\u00e0 \u00e8"), QStringLiteral("x")}));
        QCOMPARE(t.folder.length(QStringLiteral("none")), -1);
        QVERIFY(!t.folder.readAll(QStringLiteral("none")));
    }

    void failedRewriteKeepsOldFile()
    {
        TempFolder t;
        QVERIFY(t.folder.rewrite(QStringLiteral("keep.cfg"), QStringLiteral("old\r\n")));
        WorkFolder missing(t.dir.path() + QStringLiteral("/no/such/dir"));
        QVERIFY(!missing.rewrite(QStringLiteral("keep.cfg"), QStringLiteral("new")));
        QVERIFY(!missing.append(QStringLiteral("keep.cfg"), QStringLiteral("new")));
        QVERIFY(!missing.lastError().isEmpty());
        QCOMPARE(*t.folder.readAll(QStringLiteral("keep.cfg")), QStringLiteral("old\r\n"));
    }

    void failedAppendLeavesTheFileAsItWas_data()
    {
        QTest::addColumn<qint64>("space");
        QTest::addColumn<bool>("written");
        QTest::newRow("full disk") << qint64(0) << false;
        QTest::newRow("room for part of the text") << qint64(7) << false;
        QTest::newRow("room for exactly the text") << qint64(12) << true;
    }
    void failedAppendLeavesTheFileAsItWas()
    {
        QFETCH(qint64, space);
        QFETCH(bool, written);
        TempFolder t;
        const QString name = QStringLiteral("Divezu.txt");
        QVERIFY(t.folder.append(name, QStringLiteral("first\r\n")));
        t.folder.setSpaceLeft([&] { return space; });
        QCOMPARE(t.folder.append(name, QStringLiteral("one\r\ntwo\r\n\r\n")), written);
        QCOMPARE(*t.folder.readAll(name), written ? QStringLiteral("first\r\none\r\ntwo\r\n\r\n")
                                                  : QStringLiteral("first\r\n"));
        if (!written) QVERIFY(!t.folder.lastError().isEmpty());
    }

    void tornTailIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("kept");
        QTest::addColumn<QByteArray>("piece");
        QTest::newRow("whole") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n")
                               << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("LF line ends")
            << QByteArray("a\nb\n") << QByteArray("a\nb\n") << QByteArray();
        QTest::newRow("torn") << QByteArray("a\r\nbc") << QByteArray("a\r\n") << QByteArray("bc");
        QTest::newRow("cut after CR")
            << QByteArray("a\r\nbc\r") << QByteArray("a\r\n") << QByteArray("bc");
        QTest::newRow("no line end at all")
            << QByteArray("abc") << QByteArray() << QByteArray("abc");
        const QByteArray longLine(70000, 'x');
        QTest::newRow("piece longer than the look-back")
            << QByteArray("a\r\n") + longLine << QByteArray("a\r\n") << longLine;
    }
    void tornTailIsSetAside()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, kept);
        QFETCH(QByteArray, piece);
        TempFolder t;
        QFile f(t.folder.path(QStringLiteral("q.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        const std::optional<QString> cut =
            t.folder.cutTornTail(QStringLiteral("q.txt"), QStringLiteral("q.bad"));
        QVERIFY(cut);
        QCOMPARE(cut->toLatin1(), piece);
        QCOMPARE(t.folder.readAll(QStringLiteral("q.txt"))->toLatin1(), kept);
        QCOMPARE(t.folder.readAll(QStringLiteral("q.bad")).value_or(QString()).toLatin1(),
                 piece.isEmpty() ? QByteArray() : piece + "\r\n");
        QCOMPARE(*t.folder.cutTornTail(QStringLiteral("none.txt"), QStringLiteral("q.bad")),
                 QString());
    }

    void staleRewritesAreRemoved()
    {
        TempFolder t;
        const QStringList present{QStringLiteral("Divezu.lst"), QStringLiteral("Divezu.lst.Ab12C"),
                                  QStringLiteral("Divezu.lst.Ab12Cd9"),
                                  QStringLiteral("notes.txt.backup"), QStringLiteral("divezu.tmp")};
        for (const QString& n : present + QStringList{QStringLiteral("Divezu.lst.Ab12Cd"),
                                                      QStringLiteral("Divezu.cfg.x9Y8z7")})
            QVERIFY(t.folder.rewrite(n, QStringLiteral("x")));
        QCOMPARE(t.folder.removeStaleRewrites(
                     {QStringLiteral("Divezu.lst"), QStringLiteral("Divezu.cfg")}),
                 2);
        QStringList left = QDir(t.dir.path()).entryList(QDir::Files);
        left.sort();
        QStringList expected = present;
        expected.sort();
        QCOMPARE(left, expected);
    }

    void manualClockTimersTickOnlyInYield()
    {
        ManualClock clock(QDateTime(QDate(2026, 3, 9), QTime(23, 59, 59, 500)));
        std::unique_ptr<ClockTimer> timer(clock.createTimer(nullptr));
        QSignalSpy ticks(timer.get(), &ClockTimer::timeout);
        timer->setInterval(22000);
        clock.advance(21.9);
        yieldEvents();
        QCOMPARE(ticks.count(), 0);
        clock.advance(0.2);
        QCOMPARE(ticks.count(), 0); // posted, not yet delivered
        yieldEvents();
        QCOMPARE(ticks.count(), 1);
        QCOMPARE(clock.date(), QDate(2026, 3, 10)); // went past midnight
        QVERIFY(clock.elapsed() > 22.0);            // waits use elapsed time
        timer->setInterval(0);
        clock.advance(100);
        yieldEvents();
        QCOMPARE(ticks.count(), 1);
    }

    void inProcessHotLinkFollowsServer()
    {
        InProcessDde dde;
        PagesServer server;
        server.topics.insert(QStringLiteral("C52_334"), QStringLiteral("v1"));
        dde.registerServer(&server);

        DdeConversation probe(&dde);
        probe.setTopic(QStringLiteral("vtplus|system"));
        QVERIFY(probe.setLinkKind(LinkKind::Cold));
        QVERIFY(probe.setLinkKind(LinkKind::None));

        DdeConversation absent(&dde);
        absent.setTopic(QStringLiteral("excel|book.xls"));
        QVERIFY(!absent.setLinkKind(LinkKind::Hot));
        QCOMPARE(absent.linkKind(), LinkKind::None);

        DdeConversation page(&dde);
        page.setTopic(QStringLiteral("vtplus|C52_334"));
        page.setItem(QStringLiteral("1,1"));
        QVERIFY(page.setLinkKind(LinkKind::Hot));
        QCOMPARE(page.text(), QStringLiteral("v1@1,1"));
        QVERIFY(page.setItem(QStringLiteral("1,3")));
        QCOMPARE(page.text(), QStringLiteral("v1@1,3"));

        server.setPage(QStringLiteral("C52_334"), QStringLiteral("v2"));
        QCOMPARE(page.text(), QStringLiteral("v1@1,3")); // only during a yield
        yieldEvents();
        QCOMPARE(page.text(), QStringLiteral("v2@1,3"));

        QVERIFY(page.setLinkKind(LinkKind::None));
        server.setPage(QStringLiteral("C52_334"), QStringLiteral("v3"));
        yieldEvents();
        QCOMPARE(page.text(), QStringLiteral("v2@1,3")); // a closed link keeps its text
        QCOMPARE(dde.conversationCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "test_platform.moc"
