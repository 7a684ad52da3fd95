#include "XlsxReadBack.h"

#include <CellRange.h>
#include <PokeBlock.h>
#include <SheetsServer.h>
#include <Workbook.h>
#include <WorkbookFile.h>

#include <platform/Clock.h>
#include <platform/Dde.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/file.h>
#include <sys/stat.h>

using sheets::Workbook;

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

    // A workbook opened again, by this run or the next, carries on from its file: the rows it
    // had stay, new ones join them, and no copy is made of a file it wrote itself.
    void aWorkbookCarriesOnFromItsFile()
    {
        const QString book = QStringLiteral("Divezu.xls");
        const QString file = dir.filePath(QStringLiteral("Divezu.xlsx"));
        server->openWorkbook(book);
        QVERIFY(server->poke(book, QStringLiteral("r2:r400c2:c5"),
                             "Titolo: ENEL 13-mar-24\r\n\r\n\tFlash\tMin\tMax\r\n"
                             "09:10\t 5.5\t 5.4\t 5.6\r\n"));
        QVERIFY(server->flush());
        QVERIFY(server->closeWorkbook(book));
        QVERIFY(server->openWorkbook(book));
        QVERIFY(server->poke(book, QStringLiteral("r6c2:c5"), "09:11\t 5.25\t 5.2\t 5.6\r\n"));
        QVERIFY(server->flush());

        server = std::make_unique<sheets::SheetsServer>(dir.path(), clock); // the next run
        QSignalSpy kept(server.get(), &sheets::SheetsServer::fileKept);
        QSignalSpy unreadable(server.get(), &sheets::SheetsServer::fileUnreadable);
        QVERIFY(server->openWorkbook(book));
        QVERIFY(!server->workbook(book)->isDirty());
        QCOMPARE(server->request(book, QStringLiteral("r4:r6c2:c5")).value_or(QByteArray()),
                 QByteArray("\tFlash\tMin\tMax\r\n09:10\t5.5\t5.4\t5.6\r\n09:11\t5.25\t5.2\t5.6\r\n"));
        QVERIFY(server->poke(book, QStringLiteral("r7c2:c5"), "09:12\t 5.3\t 5.2\t 5.6\r\n"));
        QVERIFY(server->flush());
        QCOMPARE(kept.count(), 0);
        QCOMPARE(unreadable.count(), 0);

        QString error;
        const std::optional<ReadCells> cells = readBackXlsx(file, &error);
        QVERIFY2(cells, qPrintable(error));
        QCOMPARE(cells->value({2, 2}), QStringLiteral("s:Titolo: ENEL 13-mar-24"));
        QCOMPARE(cells->value({4, 3}), QStringLiteral("s:Flash"));
        QCOMPARE(cells->value({5, 3}), QStringLiteral("n:5.5"));
        QCOMPARE(cells->value({6, 2}), QStringLiteral("s:09:11"));
        QCOMPARE(cells->value({7, 3}), QStringLiteral("n:5.3"));
        QCOMPARE(cells->size(), 16);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Divezu.xlsx")});
    }

    // A file that cannot be read is never written over before it is kept, under a name that
    // no older copy has: the workbook starts empty and says so.
    void aFileThatCannotBeReadIsKept()
    {
        const QString file = dir.filePath(QStringLiteral("Divezu0.xlsx"));
        auto put = [](const QString& path, const QByteArray& bytes) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        auto bytesOf = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
        };
        QVERIFY(put(file, "before"));
        // Every name a copy could take is taken by older copies, but one.
        for (int n = 1; n <= sheets::SheetsServer::maxKeptCopies; ++n)
            QVERIFY(put(file + QStringLiteral(".bak") + (n > 1 ? QString::number(n) : QString()),
                        "older " + QByteArray::number(n)));
        QVERIFY(QFile::remove(file + QStringLiteral(".bak7")));

        const QString book = QStringLiteral("Divezu0.xls");
        QSignalSpy unreadable(server.get(), &sheets::SheetsServer::fileUnreadable);
        QSignalSpy kept(server.get(), &sheets::SheetsServer::fileKept);
        QVERIFY(server->openWorkbook(book));
        QCOMPARE(unreadable.count(), 1);
        QCOMPARE(unreadable.at(0).at(1).toString(), file);
        QVERIFY(server->workbook(book)->cells().empty());
        server->poke(book, QStringLiteral("r1c1"), "1");
        QVERIFY(server->flush());
        QCOMPARE(kept.count(), 1);
        QCOMPARE(kept.at(0).at(2).toString(), file + QStringLiteral(".bak7"));
        QVERIFY2(kept.at(0).at(3).toString().startsWith(QStringLiteral("it cannot be read")),
                 qPrintable(kept.at(0).at(3).toString()));
        QCOMPARE(bytesOf(file + QStringLiteral(".bak7")), QByteArray("before"));
        for (int n = 1; n <= sheets::SheetsServer::maxKeptCopies; ++n)
            if (n != 7)
                QCOMPARE(bytesOf(file + QStringLiteral(".bak") + (n > 1 ? QString::number(n) : QString())),
                         "older " + QByteArray::number(n));
        // Kept once: the file is the workbook's own now.
        server->poke(book, QStringLiteral("r1c1"), "2");
        QVERIFY(server->flush());
        QCOMPARE(kept.count(), 1);

        // While it cannot be kept (every name taken), it is not written over.
        QVERIFY(QFile::remove(file));
        QVERIFY(put(file, "again"));
        server = std::make_unique<sheets::SheetsServer>(dir.path(), clock);
        QSignalSpy failed(server.get(), &sheets::SheetsServer::saveFailed);
        QVERIFY(server->openWorkbook(book));
        server->poke(book, QStringLiteral("r1c1"), "3");
        QVERIFY(!server->flush());
        QCOMPARE(failed.count(), 1);
        QVERIFY2(failed.at(0).at(1).toString().contains(QStringLiteral("all taken")),
                 qPrintable(failed.at(0).at(1).toString()));
        QCOMPARE(bytesOf(file), QByteArray("again"));
        QVERIFY(server->workbook(book)->isDirty());
    }

    void aFileWithMoreThanCellsIsKeptOnce_data()
    {
        QTest::addColumn<QString>("extra");
        QTest::newRow("a formula") << QStringLiteral("formula");
        QTest::newRow("a second sheet") << QStringLiteral("sheet");
        QTest::newRow("a bold cell") << QStringLiteral("format");
    }

    // A file that another program made holds more than a rewrite keeps: its cells are the
    // workbook's, and the file is kept as it was before the first save writes over it.
    void aFileWithMoreThanCellsIsKeptOnce()
    {
        QFETCH(QString, extra);
        const QString file = dir.filePath(QStringLiteral("kevrorv.xlsx"));
        QProcess writer;
        writer.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(XLSX_WRITER), file, extra});
        writer.write("1\t1\ts\tENEL\n1\t2\tn\t5.5\n");
        writer.closeWriteChannel();
        QVERIFY(writer.waitForFinished(60000));
        QCOMPARE(writer.exitCode(), 0);
        QFile original(file);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray before = original.readAll();
        original.close();

        const QString book = QStringLiteral("kevrorv.xls");
        QSignalSpy kept(server.get(), &sheets::SheetsServer::fileKept);
        QVERIFY(server->openWorkbook(book));
        QCOMPARE(server->request(book, QStringLiteral("r1c1:c2")).value_or(QByteArray()),
                 QByteArray("ENEL\t5.5\r\n"));
        // Nothing sent: nothing written, nothing kept.
        QVERIFY(server->closeWorkbook(book));
        QCOMPARE(kept.count(), 0);
        QVERIFY(server->openWorkbook(book));
        server->poke(book, QStringLiteral("r2c1:c2"), "ENI\t 3.5\r\n");
        QVERIFY(server->flush());
        QCOMPARE(kept.count(), 1);
        QVERIFY2(kept.at(0).at(3).toString().startsWith(QStringLiteral("it holds more than")),
                 qPrintable(kept.at(0).at(3).toString()));
        QFile copy(file + QStringLiteral(".bak"));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), before);

        // The next run finds the file the workbook wrote: no second copy.
        server = std::make_unique<sheets::SheetsServer>(dir.path(), clock);
        QSignalSpy keptNext(server.get(), &sheets::SheetsServer::fileKept);
        QVERIFY(server->openWorkbook(book));
        server->poke(book, QStringLiteral("r3c1"), "A2A\r\n");
        QVERIFY(server->flush());
        QCOMPARE(keptNext.count(), 0);
        QCOMPARE(server->request(book, QStringLiteral("r1:r3c1:c2")).value_or(QByteArray()),
                 QByteArray("ENEL\t5.5\r\nENI\t3.5\r\nA2A\t\r\n"));
        QVERIFY(!QFile::exists(file + QStringLiteral(".bak2")));
    }

    // Another program saved over the workbook's file while it was open here: what it wrote is
    // kept before the next save writes over it.
    void aFileChangedBehindTheWorkbookIsKept()
    {
        const QString book = QStringLiteral("Divezu.xls");
        const QString file = dir.filePath(QStringLiteral("Divezu.xlsx"));
        server->openWorkbook(book);
        server->poke(book, QStringLiteral("r5c2"), "09:10\r\n");
        QVERIFY(server->flush());
        Workbook other(QStringLiteral("Divezu.xls"));
        other.poke(*sheets::parseCellRange(u"r1c1"), u"dell'utente");
        QString error;
        QVERIFY(sheets::writeWorkbookFile(other, file, &error));

        QSignalSpy kept(server.get(), &sheets::SheetsServer::fileKept);
        server->poke(book, QStringLiteral("r6c2"), "09:11\r\n");
        QVERIFY(server->flush());
        QCOMPARE(kept.count(), 1);
        QCOMPARE(kept.at(0).at(3).toString(), QStringLiteral("another program changed it"));
        // (openpyxl reads only files named .xlsx)
        const QString copy = dir.filePath(QStringLiteral("kept.xlsx"));
        QVERIFY(QFile::copy(file + QStringLiteral(".bak"), copy));
        const std::optional<ReadCells> theirs = readBackXlsx(copy, &error);
        QVERIFY2(theirs, qPrintable(error));
        QCOMPARE(*theirs, (ReadCells{{{1, 1}, QStringLiteral("s:dell'utente")}}));
        const std::optional<ReadCells> ours = readBackXlsx(file, &error);
        QVERIFY2(ours, qPrintable(error));
        QCOMPARE(*ours, (ReadCells{{{5, 2}, QStringLiteral("s:09:10")},
                                   {{6, 2}, QStringLiteral("s:09:11")}}));
    }

    void twoNamesOfOneFileAreNotOpenAtOnce()
    {
        QVERIFY(server->openWorkbook(QStringLiteral("Divezu.xls")));
        QString error;
        QVERIFY(!server->openWorkbook(QStringLiteral("DIVEZU.XLSX"), &error));
        QVERIFY2(error.contains(QStringLiteral("Divezu.xls")), qPrintable(error));
        QVERIFY(server->openWorkbook(QStringLiteral("divezu.xls"))); // the same workbook
        QCOMPARE(server->openWorkbooks(), QStringList{QStringLiteral("Divezu.xls")});
    }

    // What a save killed in the middle left is removed at the next start; nothing else is,
    // however like it its name, and no file a running save holds.
    void unfinishedSavesAreRemovedAtStart()
    {
        server.reset();
        const QStringList others{
            QStringLiteral(".Divezu.xlsx.AbC123"),                 // no mark
            QStringLiteral(".Divezu.xlsx.kevro-sheets-AbC12"),      // five after the mark
            QStringLiteral(".Divezu.xlsx.kevro-sheets-AbC1234"),    // seven
            QStringLiteral(".Divezu.xlsx.kevro-sheets-AbC12!"),
            QStringLiteral("Divezu.xlsx.kevro-sheets-AbC123"),      // not hidden
            QStringLiteral(".Divezu.xlsx.kevro-sheets-AbC123.bak"),
            QStringLiteral(".kevro-sheets-AbC123"),                 // no workbook's name
            QStringLiteral("Divezu.xlsx"),
            QStringLiteral(".Divezu0.xlsx.kevro-sheets-Held01")};  // a save running elsewhere
        for (const QString& name : others) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(name.toUtf8());
        }
        QFile held(dir.filePath(others.last()));
        QVERIFY(held.open(QIODevice::ReadOnly));
        QCOMPARE(::flock(held.handle(), LOCK_EX), 0);
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral(".Dir.xlsx.kevro-sheets-Dir123")));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("Divezu.xlsx")),
                            dir.filePath(QStringLiteral(".Link.xlsx.kevro-sheets-Lnk123"))));
        for (const char* leftover : {".Divezu.xlsx.kevro-sheets-AbC123", ".x.y.kevro-sheets-zZ09aA"}) {
            QFile f(dir.filePath(QString::fromLatin1(leftover)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }

        server = std::make_unique<sheets::SheetsServer>(dir.path(), clock);
        QStringList removed = server->removedLeftovers();
        removed.sort();
        QCOMPARE(removed, (QStringList{QStringLiteral(".Divezu.xlsx.kevro-sheets-AbC123"),
                                       QStringLiteral(".x.y.kevro-sheets-zZ09aA")}));
        for (const QString& name : others) {
            QFile f(dir.filePath(name));
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(name));
            QCOMPARE(f.readAll(), name.toUtf8());
        }
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral(".Dir.xlsx.kevro-sheets-Dir123"))).isDir());
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral(".Link.xlsx.kevro-sheets-Lnk123"))).isSymLink());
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
