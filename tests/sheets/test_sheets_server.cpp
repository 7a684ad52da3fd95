#include "XlsxReadBack.h"

#include <PokeBlock.h>
#include <SheetsServer.h>
#include <WorkbookFile.h>

#include <platform/Clock.h>
#include <platform/Dde.h>

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

QByteArray latin1(const QString& s)
{
    return s.toLatin1();
}

} // namespace

// The spreadsheet stand-in as a DDE server: which topics it answers, what a poke does to a
// workbook, and the workbook files it writes.
class TestSheetsServer : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    platform::ManualClock clock{QDateTime(QDate(2025, 3, 12), QTime(9, 30))};
    std::unique_ptr<sheets::SheetsServer> server;

    // Moves the clock on and lets the save timer run.
    void pass(double seconds)
    {
        clock.advance(seconds);
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(dir.isValid());
        server = std::make_unique<sheets::SheetsServer>(dir.path(), clock);
    }

    void cleanup()
    {
        server.reset();
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
    }

    void refusesWhatIsNotAPlainFileName_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::newRow("parent folder") << QStringLiteral("../x");
        QTest::newRow("absolute path") << QStringLiteral("/etc/passwd");
        QTest::newRow("hidden file") << QStringLiteral(".hidden");
        QTest::newRow("dot dot") << QStringLiteral("..");
        QTest::newRow("subfolder") << QStringLiteral("sub/book.xls");
    }

    void refusesWhatIsNotAPlainFileName()
    {
        QFETCH(QString, topic);
        QString error;
        QVERIFY(!server->openWorkbook(topic, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!server->hasTopic(topic));
        QVERIFY(!server->poke(topic, QStringLiteral("r1c1"), "x"));
        QVERIFY(!server->request(topic, QStringLiteral("r1c1")));
        QVERIFY(server->openWorkbooks().isEmpty());

        // Over a conversation it is a failure to connect, as for a workbook not open.
        platform::InProcessDde dde;
        dde.registerServer(server.get());
        platform::DdeConversation text6(&dde);
        text6.setTopic(QStringLiteral("excel|") + topic);
        QVERIFY(!text6.setLinkKind(platform::LinkKind::Cold));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void aTopicAnswersOnlyWhileItsWorkbookIsOpen()
    {
        platform::InProcessDde dde;
        dde.registerServer(server.get());
        platform::DdeConversation text6(&dde);
        text6.setTopic(QStringLiteral("excel|Divezu0.xls"));
        QVERIFY(!text6.setLinkKind(platform::LinkKind::Cold));

        QVERIFY(server->openWorkbook(QStringLiteral("Divezu0.xls")));
        // Letter case does not matter, as for file names on the desktop the feeds come from.
        QVERIFY(server->hasTopic(QStringLiteral("DIVEZU0.XLS")));
        QVERIFY(text6.setLinkKind(platform::LinkKind::Cold));
        text6.setItem(QStringLiteral("r1c1:c2"));
        QVERIFY(text6.poke(QStringLiteral("a\t1\r\n")));
        QVERIFY(text6.request());
        QCOMPARE(text6.text(), QStringLiteral("a\t1\r\n"));

        // Closed in mid-conversation: the next poke fails, and so does a new conversation.
        QVERIFY(server->closeWorkbook(QStringLiteral("divezu0.xls")));
        QVERIFY(!text6.poke(QStringLiteral("b\r\n")));
        text6.setLinkKind(platform::LinkKind::None);
        QVERIFY(!text6.setLinkKind(platform::LinkKind::Cold));
    }

    void malformedOrOversizedInputIsAnErrorResult_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("no columns") << QStringLiteral("r1:r260") << QByteArray("x");
        QTest::newRow("row zero") << QStringLiteral("r0c1") << QByteArray("x");
        QTest::newRow("past the sheet") << QStringLiteral("r1c99999") << QByteArray("x");
        QTest::newRow("garbage") << QStringLiteral("\x01\xff:") << QByteArray("x");
        QTest::newRow("oversized block")
            << QStringLiteral("r1c1") << QByteArray(sheets::maxPokeLength + 1, 'x');
    }

    void malformedOrOversizedInputIsAnErrorResult()
    {
        QFETCH(QString, item);
        QFETCH(QByteArray, data);
        const QString book = QStringLiteral("b.xls");
        server->openWorkbook(book);
        QVERIFY(!server->poke(book, item, data));
        QVERIFY(server->workbook(book)->cells().empty());
        QVERIFY(!server->workbook(book)->isDirty());
    }

    void requestsAreBounded()
    {
        const QString book = QStringLiteral("b.xls");
        server->openWorkbook(book);
        QVERIFY(!server->request(book, QStringLiteral("r1:r1048576c1:c16384")));
        QVERIFY(!server->request(book, QStringLiteral("r1:r")));
        const std::optional<QByteArray> ok = server->request(book, QStringLiteral("r1:r400c1:c10"));
        QVERIFY(ok);
        QCOMPARE(ok->count("\r\n"), 400);
    }

    void savesAtMostOnceASecond()
    {
        const QString book = QStringLiteral("Divezu.xls");
        const QString file = dir.filePath(QStringLiteral("Divezu.xlsx"));
        server->openWorkbook(book);
        QSignalSpy saves(server.get(), &sheets::SheetsServer::saved);

        QVERIFY(server->poke(book, QStringLiteral("r5c2:c3"), "09:10\t 1.5\r\n"));
        pass(0.5);
        QCOMPARE(saves.count(), 0);
        QVERIFY(server->poke(book, QStringLiteral("r6c2:c3"), "09:11\t 1.6\r\n"));
        pass(0.6);
        QCOMPARE(saves.count(), 1);
        QVERIFY(QFile::exists(file));

        // Quiet: no more saves. A poke that changes nothing saves nothing.
        pass(5);
        QCOMPARE(saves.count(), 1);
        QVERIFY(server->poke(book, QStringLiteral("r6c2:c3"), "09:11\t 1.6\r\n"));
        pass(2);
        QCOMPARE(saves.count(), 1);

        // Closing saves what is pending at once.
        QVERIFY(server->poke(book, QStringLiteral("r7c2"), "09:12\r\n"));
        QVERIFY(server->closeWorkbook(book));
        QCOMPARE(saves.count(), 2);
        // Only the workbook file remains: the temporary files went into it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Divezu.xlsx")});
    }

    void anEarlierFileIsKeptOnce()
    {
        const QString file = dir.filePath(QStringLiteral("Divezu0.xlsx"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("before");
        }
        const QString book = QStringLiteral("Divezu0.xls");
        server->openWorkbook(book);
        server->poke(book, QStringLiteral("r1c1"), "1");
        // While the earlier file cannot be kept (a folder in the way), it is not written over.
        const QString backup = file + QStringLiteral(".bak");
        QVERIFY(QDir().mkdir(backup));
        QVERIFY(!server->flush());
        QFile earlier(file);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("before"));
        earlier.close();
        QVERIFY(QDir().rmdir(backup));

        QVERIFY(server->flush());
        server->poke(book, QStringLiteral("r1c1"), "2");
        QVERIFY(server->flush());
        QFile bak(backup);
        QVERIFY(bak.open(QIODevice::ReadOnly));
        QCOMPARE(bak.readAll(), QByteArray("before"));
    }

    // A saved file is as readable as any file the user makes there, or keeps what it was
    // given, though it is written through a private temporary file.
    void savedFileHasTheUsualPermissions_data()
    {
        QTest::addColumn<int>("umask");
        QTest::addColumn<int>("existing"); // the mode of a file already there, or -1
        QTest::addColumn<int>("expected");
        QTest::newRow("new file, umask 022") << 022 << -1 << 0644;
        QTest::newRow("new file, umask 077") << 077 << -1 << 0600;
        QTest::newRow("a file given to the group") << 022 << 0660 << 0660;
    }

    void savedFileHasTheUsualPermissions()
    {
        QFETCH(int, umask);
        QFETCH(int, existing);
        QFETCH(int, expected);
        const QByteArray file = QFile::encodeName(dir.filePath(QStringLiteral("Divezu.xlsx")));
        if (existing >= 0) {
            QFile f(QString::fromLocal8Bit(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            QCOMPARE(::chmod(file.constData(), mode_t(existing)), 0);
        }
        const mode_t before = ::umask(mode_t(umask));
        const QString book = QStringLiteral("Divezu.xls");
        server->openWorkbook(book);
        server->poke(book, QStringLiteral("r1c1"), "1");
        const bool saved = server->flush();
        ::umask(before);
        QVERIFY(saved);
        struct stat st = {};
        QCOMPARE(::stat(file.constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), expected);
    }

    void aFailedSaveIsTriedAgain()
    {
        const QString book = QStringLiteral("b.xls");
        server->openWorkbook(book);
        QSignalSpy failures(server.get(), &sheets::SheetsServer::saveFailed);
        QVERIFY(QDir(dir.path()).removeRecursively());
        server->poke(book, QStringLiteral("r1c1"), "1");
        pass(1.1);
        QCOMPARE(failures.count(), 1);
        QVERIFY(server->workbook(book)->isDirty());
        // Closing cannot save either: the workbook stays open with what it was sent.
        QString error;
        QVERIFY(!server->closeWorkbook(book, &error));
        QVERIFY2(error.startsWith(QStringLiteral("cannot save b.xls")), qPrintable(error));
        QVERIFY(server->hasTopic(book));
        QCOMPARE(server->workbook(book)->cell(1, 1).number, 1.0);
        QVERIFY(QDir().mkpath(dir.path()));
        pass(1.1);
        QVERIFY(!server->workbook(book)->isDirty());
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("b.xlsx"))));
        QVERIFY(server->closeWorkbook(book));
        QVERIFY(!server->hasTopic(book));
    }

    void anOutsideReaderSeesNumbersAndTextsAtTheirCells()
    {
        const QString book = QStringLiteral("Divezu0.xls");
        server->openWorkbook(book);
        // A heading row of texts, a row of a named entry, an empty entry, and a chart row
        // away from the corner; Latin-1 text as the program sends it.
        const QString block = QStringLiteral("   12/03/25\tVar%\tUltimo\r\n"
                                             "ENEL\t 1.25\t-0.5\t09:10\t12,5\r\n"
                                             "\t\t\t\t\r\n"
                                             "Società\t 1234567.125\t0\r\n");
        QVERIFY(server->poke(book, QStringLiteral("r1:r260c1:c4"), latin1(block)));
        QVERIFY(server->poke(book, QStringLiteral("r300c2:c5"), "09:11\t 2.5\t\t 3\r\n"));
        QVERIFY(server->flush());

        QString error;
        const std::optional<ReadCells> cells =
            readBackXlsx(dir.filePath(QStringLiteral("Divezu0.xlsx")), &error);
        QVERIFY2(cells, qPrintable(error));
        const ReadCells expected{
            {{1, 1}, QStringLiteral("s:   12/03/25")}, {{1, 2}, QStringLiteral("s:Var%")},
            {{1, 3}, QStringLiteral("s:Ultimo")},      {{2, 1}, QStringLiteral("s:ENEL")},
            {{2, 2}, QStringLiteral("n:1.25")},        {{2, 3}, QStringLiteral("n:-0.5")},
            {{2, 4}, QStringLiteral("s:09:10")}, // the fifth field lies outside the range
            {{4, 1}, QStringLiteral("s:Società")},     {{4, 2}, QStringLiteral("n:1234567.125")},
            {{4, 3}, QStringLiteral("n:0")},           {{300, 2}, QStringLiteral("s:09:11")},
            {{300, 3}, QStringLiteral("n:2.5")},       {{300, 5}, QStringLiteral("n:3")},
        };
        QCOMPARE(*cells, expected);
    }
};

QTEST_GUILESS_MAIN(TestSheetsServer)
#include "test_sheets_server.moc"
