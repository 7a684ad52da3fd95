/*
 * Checks the platform library's text forms, work folder, canvas, manual clock, in-process DDE and
 * data folder search without opening a window. A test with a "_data" twin runs once for each row
 * that the twin adds and fetches its columns by name. The folder tests work in a fresh TempFolder,
 * place and read bytes past WorkFolder through writeRaw and readRaw, and bring about failures by
 * handing the folder functions for the space left, the sync and the steps. Several canvas tests
 * draw the same picture in two ways and compare what the canvases hold. Clock ticks and DDE
 * updates are delivered in yieldEvents, so those tests check both before and after a yield.
 */
#include <platform/Canvas.h>
#include <platform/Clock.h>
#include <platform/Dde.h>
#include <platform/Events.h>
#include <platform/SharedData.h>
#include <platform/TextForms.h>
#include <platform/WorkFolder.h>

#include "TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

using namespace platform;

namespace {

// Puts bytes on the disk without WorkFolder, so that a test decides the exact name and content it
// starts from. An existing file is emptied first, as WriteOnly does. The result is true only when
// the open worked and every byte was taken; the file is closed on return, so the next statement
// sees it whole.
bool writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as "(missing)" and not as empty bytes. A comparison can so
// tell a file that is gone from one that was emptied, and a failed test prints the difference.
QByteArray readRaw(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Lines of CR LF ending in `size` bytes.
QByteArray filler(int size, char c)
{
    QByteArray b(size, c);
    // The line ends fall on bytes 78 and 79 of each run of 80. A size of 400 gives five whole
    // lines, the last LF at index 399; a size of 300 gives three lines and 60 bytes after them
    // with no line end. Below 80 bytes there is no line end, and size 0 stays empty.
    for (int i = 79; i < size; i += 80) {
        b[i - 1] = '\r';
        b[i] = '\n';
    }
    return b;
}

// Stands in for another program that serves pages. Its answers carry both the page's text and the
// item asked for, such as "v1@1,3", so a test can read from a conversation's text which version
// and which item it got.
class PagesServer : public DdeServer {
public:
    QString serviceName() const override { return QStringLiteral("vtplus"); }
    // The "system" topic is there in any case of letters and without an entry in the map, so a
    // program can ask whether the server runs at all. Page topics must match exactly, capitals
    // included.
    bool hasTopic(const QString& topic) const override
    {
        return topic.compare(QStringLiteral("system"), Qt::CaseInsensitive) == 0 ||
               topics.contains(topic);
    }
    std::optional<QByteArray> request(const QString& topic, const QString& item) override
    {
        // A topic without a page gives no value, which is not the same as a page with empty text.
        // That holds for "system" too as long as no page is stored under that name, although
        // hasTopic accepts it.
        if (!topics.contains(topic)) return std::nullopt;
        return (topics.value(topic) + QStringLiteral("@") + item).toLatin1();
    }
    void setPage(const QString& topic, const QString& text)
    {
        // The new text is stored before the signal goes out, so a listener that asks for the page
        // from within the signal already gets the new version.
        topics.insert(topic, text);
        Q_EMIT topicChanged(topic);
    }
    // Page text by topic. A test may insert here directly to have a page in place with no
    // topicChanged sent; a change that conversations should hear of goes through setPage.
    QHash<QString, QString> topics;
};

} // namespace

// The tests share no fields: each builds what it needs, so one can be run alone. What does outlast
// its test is the environment that sharedDataFolders sets with qputenv; it is declared last, and
// QTest runs the slots in the order of their declaration.
class TestPlatform : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The first character is the place of the sign: a blank for zero and above, a minus below.
    // 2280 so gives " 2280" and -15 gives "-15". Fractions keep the zero before the point.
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
        // The namespace has to be written out: within the class the plain name finds this test
        // slot, which hides the function under test.
        QCOMPARE(platform::numberText(value), text);
    }

    void clockForms()
    {
        // Day, month, hour, minute and second all have one digit, so a missing leading zero shows,
        // and day 9 differs from month 3, so a swapped order shows as well.
        const QDateTime dt(QDate(2026, 3, 9), QTime(9, 5, 7));
        QCOMPARE(clockText(dt.time()), QStringLiteral("09:05:07"));
        QCOMPARE(hourMinuteText(dt.time()), QStringLiteral("09:05"));
        QCOMPARE(dayMonthText(dt.date()), QStringLiteral("09-03"));
        QCOMPARE(dateSlashText(dt.date()), QStringLiteral("09/03/2026"));
        // The short month name depends on the machine's locale, so the expected text takes it from
        // there. Only the end of the text is compared; what comes before the date is left open
        // here.
        QVERIFY(longDateTimeText(dt).endsWith(QStringLiteral(" 09-") +
                                              QLocale::system().monthName(3, QLocale::ShortFormat) +
                                              QStringLiteral("-2026  09:05:07")));
        QCOMPARE(yearMinuteText(dt), QStringLiteral("2026  09:05"));
        // Rounded to two decimals, not cut: 0.456 becomes 0.46, where cutting would give 0.45.
        QCOMPARE(secondsText(0.456), QStringLiteral("0.46"));
    }

    // A line end closes a line and does not open a next one: "a\r\nb\r\n" is two lines, not three.
    // CR LF counts as one end, while a lone CR or LF is an end of its own.
    void splitLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("crlf") << QStringLiteral("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("no last end") << QStringLiteral("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("lone lf and cr") << QStringLiteral("a\nb\rc") << QStringList{"a", "b", "c"};
        QTest::newRow("empty lines kept")
            << QStringLiteral("\r\n\r\nx\r\n") << QStringList{"", "", "x"};
        // No text gives an empty list, not a list with one empty line.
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
        // Nine bytes: four letters, the accented a, a blank, the accented e, CR and LF. In Latin-1
        // an accented letter takes one byte; in UTF-8 the same text would be eleven bytes long.
        QCOMPARE(t.folder.length(QStringLiteral("a.txt")), 9);
        QVERIFY(t.folder.append(QStringLiteral("a.txt"), QStringLiteral("x\r\n")));
        QCOMPARE(*t.folder.readLines(QStringLiteral("a.txt")),
                 (QStringList{QStringLiteral("Citt\u00e0 \u00e8"), QStringLiteral("x")}));
        // A file that is not there has length -1, so callers can tell it from an empty one, whose
        // length is 0. In the same way readAll gives no value for it, which must be checked before
        // the result is dereferenced.
        QCOMPARE(t.folder.length(QStringLiteral("none")), -1);
        QVERIFY(!t.folder.readAll(QStringLiteral("none")));
    }

    void failedRewriteKeepsOldFile()
    {
        TempFolder t;
        QVERIFY(t.folder.rewrite(QStringLiteral("keep.cfg"), QStringLiteral("old\r\n")));
        // The writes that must fail go to a folder that does not exist, under the same file name
        // as the one just written. Both must report the failure and leave an error text.
        WorkFolder missing(t.dir.path() + QStringLiteral("/no/such/dir"));
        QVERIFY(!missing.rewrite(QStringLiteral("keep.cfg"), QStringLiteral("new")));
        QVERIFY(!missing.append(QStringLiteral("keep.cfg"), QStringLiteral("new")));
        QVERIFY(!missing.lastError().isEmpty());
        QCOMPARE(*t.folder.readAll(QStringLiteral("keep.cfg")), QStringLiteral("old\r\n"));
    }

    void failedAppendLeavesTheFileAsItWas_data()
    {
        QTest::addColumn<qint64>("space"); // -1: no limit
        QTest::addColumn<int>("syncError");
        QTest::addColumn<bool>("inHalves"); // begun, and finished after other work
        QTest::addColumn<bool>("written");
        // Every case is run twice, through append and through beginAppend with finishAppend, so
        // both ways must give the same file, the same result and the same error.
        for (const bool halves : {false, true}) {
            const char* how = halves ? " (in two halves)" : "";
            QTest::addRow("full disk%s", how) << qint64(0) << 0 << halves << false;
            // The text to append is 12 bytes: "one" and "two" with their line ends are 5 each, the
            // empty line is 2. Room for 7 takes the first line and "tw", so a part may already be
            // in the file when the failure comes, and it has to go again.
            QTest::addRow("room for part of the text%s", how) << qint64(7) << 0 << halves << false;
            QTest::addRow("room for exactly the text%s", how) << qint64(12) << 0 << halves << true;
            // No limit on the space in the sync rows, so that the injected sync error is the only
            // thing that can make the append fail.
            QTest::addRow("the disk refuses the data at the sync%s", how)
                << qint64(-1) << EIO << halves << false;
            QTest::addRow("no room left at the sync%s", how)
                << qint64(-1) << ENOSPC << halves << false;
        }
    }
    void failedAppendLeavesTheFileAsItWas()
    {
        QFETCH(qint64, space);
        QFETCH(int, syncError);
        QFETCH(bool, inHalves);
        QFETCH(bool, written);
        TempFolder t;
        const QString name = QStringLiteral("Divezu.txt");
        QVERIFY(t.folder.append(name, QStringLiteral("first\r\n")));
        if (space >= 0) t.folder.setSpaceLeft([&] { return space; });
        // Atomic because the sync function may run on a worker thread while this thread goes on.
        std::atomic<int> syncs = 0;
        std::atomic<bool> onWorker = false;
        QThread* const mainThread = QThread::currentThread();
        // Takes the place of the folder's data sync. It follows the contract of such a function: 0
        // when the data is on the disk, otherwise the error number. It notes the thread it was
        // called on first, then gives the row's error or syncs the file for real.
        t.folder.setDataSync([&](int fd) {
            ++syncs;
            onWorker = QThread::currentThread() != mainThread;
            if (syncError != 0) return syncError;
            return ::fdatasync(fd) == 0 ? 0 : errno;
        });
        const QString text = QStringLiteral("one\r\ntwo\r\n\r\n");
        bool saved = false;
        if (inHalves) {
            platform::WorkFolder::PendingAppend pending = t.folder.beginAppend(name, text);
            saved = t.folder.finishAppend(pending);
        } else {
            saved = t.folder.append(name, text);
        }
        QCOMPARE(saved, written);
        // All or nothing: on failure the file is back at "first" and its line end, also when part
        // of the text was written or when all of it was and only the sync failed.
        QCOMPARE(*t.folder.readAll(name), written ? QStringLiteral("first\r\none\r\ntwo\r\n\r\n")
                                                  : QStringLiteral("first\r\n"));
        if (!written) QVERIFY(!t.folder.lastError().isEmpty());
        if (syncError != 0) QCOMPARE(t.folder.lastErrorNumber(), syncError);
        // The data is synced once when every byte went in, on the worker when begun.
        const bool allIn = space < 0 || space >= 12;
        // With room for 0 or 7 bytes the text does not fit, and the sync must not be reached. Once
        // all 12 bytes are in, one sync is made, whether it then succeeds or fails.
        QCOMPARE(syncs.load(), allIn ? 1 : 0);
        // The thread is known only if the sync ran. The plain append must sync on the calling
        // thread, the one in halves on another.
        if (allIn) QCOMPARE(onWorker.load(), inHalves);
        // The folder is usable again at once.
        t.folder.setSpaceLeft({});
        t.folder.setDataSync({});
        QVERIFY(t.folder.append(name, QStringLiteral("last\r\n")));
    }

    // A torn tail is what stands after the last LF. "kept" is the file up to and including that
    // LF, "piece" is the rest. A file that ends in LF, or an empty one, has no piece and stays as
    // it is.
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
        // The CR at the end is half of a line end, so it is left out of the piece: "bc" and CR
        // give the piece "bc". Its full line end is added when it is set aside.
        QTest::newRow("cut after CR")
            << QByteArray("a\r\nbc\r") << QByteArray("a\r\n") << QByteArray("bc");
        QTest::newRow("no line end at all")
            << QByteArray("abc") << QByteArray() << QByteArray("abc");
        // Without a line end in 70000 bytes the last LF lies far before the end of the file. The
        // search must go on until it finds it, and the piece must come out whole.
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
        // A value means that the repair went well, an empty one that there was nothing to cut. A
        // file that does not exist counts as nothing to cut, not as a failure.
        QVERIFY(cut);
        QCOMPARE(cut->toLatin1(), piece);
        QCOMPARE(t.folder.readAll(QStringLiteral("q.txt"))->toLatin1(), kept);
        // When nothing was torn the second file need not exist, so a missing one is read as empty.
        // Otherwise it holds the piece closed by CR LF, so that the next piece starts on a line of
        // its own.
        QCOMPARE(t.folder.readAll(QStringLiteral("q.bad")).value_or(QString()).toLatin1(),
                 piece.isEmpty() ? QByteArray() : piece + "\r\n");
        QCOMPARE(*t.folder.cutTornTail(QStringLiteral("none.txt"), QStringLiteral("q.bad")),
                 QString());
    }

    void staleRewritesAreRemoved()
    {
        TempFolder t;
        // The user's own copies, whatever they are called, and the program's files.
        const QStringList kept{QStringLiteral("Divezu.lst"),
                               QStringLiteral("Divezu.lst.Ab12Cd"),
                               QStringLiteral("Divezu.cfg.x9Y8z7"),
                               QStringLiteral("divezu.dax.backup"),
                               QStringLiteral("divezu.dax.202403"),
                               QStringLiteral("DIVEZU.DAX.OLD123"),
                               QStringLiteral(".divezu.dax.ABC123"),
                               QStringLiteral(".kevro-tmp-divezu.dax"),
                               QStringLiteral(".kevro-tmp-divezu.dax-AB12"),
                               QStringLiteral(".KEVRO-TMP-divezu.dax-AB12cd"),
                               QStringLiteral("kevro-tmp-divezu.dax-AB12cd"),
                               QStringLiteral("divezu.tmp")};
        // What is removed has the form ".kevro-tmp-", a file name, a dash and six letters or
        // digits. The names to keep come close to it in one point each: no ending, an ending of
        // four characters, the prefix in capitals, or no dot in front.
        const QStringList stale{QStringLiteral(".kevro-tmp-Divezu.lst-Ab12Cd"),
                                QStringLiteral(".kevro-tmp-13032024.txt-000000"),
                                QStringLiteral(".kevro-tmp-Divezu0.cfg-zZ9aA1")};
        // Each file holds its own name as content, so the last loop shows that the kept files were
        // neither changed nor exchanged.
        for (const QString& n : kept + stale)
            QVERIFY(writeRaw(t.folder.path(n), n.toLatin1()));
        const WorkFolder::Leftovers left = t.folder.removeStaleRewrites();
        QStringList removed = left.removed;
        removed.sort();
        QStringList expectedRemoved = stale;
        expectedRemoved.sort();
        QCOMPARE(removed, expectedRemoved);
        // Names that start with a dot are hidden files, which QDir lists only with the Hidden
        // flag. Without it the temporaries would be missing from the listing whether they were
        // removed or not.
        QStringList now = QDir(t.dir.path()).entryList(QDir::Files | QDir::Hidden);
        now.sort();
        QStringList expected = kept;
        expected.sort();
        QCOMPARE(now, expected);
        for (const QString& n : kept)
            QCOMPARE(readRaw(t.dir.filePath(n)), n.toLatin1());
    }

    void temporaryOfARunningRewriteIsKept()
    {
        TempFolder t;
        const QString name = QStringLiteral(".kevro-tmp-Divezu.cfg-Ab12Cd");
        QVERIFY(writeRaw(t.dir.filePath(name), "half"));
        // Another run holds it while it writes.
        const int fd = ::open(QFile::encodeName(t.dir.filePath(name)).constData(), O_RDONLY);
        QVERIFY(fd >= 0);
        // An flock lock belongs to the open file, not to the process. A second open of the same
        // file is refused the lock even from here, so this test can play the part of the other run
        // by itself.
        QCOMPARE(::flock(fd, LOCK_EX), 0);
        QVERIFY(t.folder.removeStaleRewrites().removed.isEmpty());
        QVERIFY(QFile::exists(t.dir.filePath(name)));
        ::close(fd);
        // Closing the descriptor gave up the lock. The same file now counts as left over and is
        // removed, which shows that the lock alone had kept it before.
        QCOMPARE(t.folder.removeStaleRewrites().removed, QStringList{name});
    }

    void rewriteOnAFullDevice_data()
    {
        QTest::addColumn<int>("oldSize");
        QTest::addColumn<int>("newSize");
        QTest::addColumn<qint64>("space");
        QTest::addColumn<bool>("written");
        // Below and above the 16 KB a buffered writer keeps before it writes.
        QTest::newRow("small file, no room") << 300 << 400 << qint64(0) << false;
        // The old file takes up space until the new one is complete, so the whole new size must
        // fit: with room for 399 bytes a text of 400 fails, although 300 bytes of old content are
        // about to be replaced.
        QTest::newRow("small file, room for part") << 300 << 400 << qint64(399) << false;
        QTest::newRow("small file, room for it") << 300 << 400 << qint64(400) << true;
        QTest::newRow("16 KB, one byte short") << 100 << 16384 << qint64(16383) << false;
        QTest::newRow("big file, room for the old size")
            << 200000 << 200100 << qint64(200000) << false;
        QTest::newRow("big file, room for it") << 200000 << 200100 << (qint64(1) << 30) << true;
        // An empty file needs no room for data, so emptying works on a full disk too.
        QTest::newRow("emptied, no room") << 300 << 0 << qint64(0) << true;
    }
    void rewriteOnAFullDevice()
    {
        QFETCH(int, oldSize);
        QFETCH(int, newSize);
        QFETCH(qint64, space);
        QFETCH(bool, written);
        TempFolder t;
        const QString name = QStringLiteral("Divezu.cfg");
        const QByteArray before = filler(oldSize, 'o');
        QVERIFY(writeRaw(t.folder.path(name), before));
        t.folder.setSpaceLeft([&] { return space; });
        const QByteArray after = filler(newSize, 'n');
        QCOMPARE(t.folder.rewrite(name, QString::fromLatin1(after)), written);
        QCOMPARE(readRaw(t.folder.path(name)), written ? after : before);
        if (!written) {
            QCOMPARE(t.folder.lastError(), QString::fromLocal8Bit(std::strerror(ENOSPC)));
            QCOMPARE(t.folder.lastErrorNumber(), ENOSPC);
        }
        // Nothing is left beside the file.
        QCOMPARE(QDir(t.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    }

    void rewriteKeepsPermissionsAndFollowsLinks()
    {
        TempFolder t;
        const QString name = QStringLiteral("Divezu1.cfg");
        QVERIFY(writeRaw(t.folder.path(name), "old"));
        QVERIFY(QFile::setPermissions(t.folder.path(name), QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(t.folder.rewrite(name, QStringLiteral("new")));
        // Rewriting must not open a private file to others: no group or other flags may appear. On
        // Unix, Qt reports the rights of the current user besides those of the owner; the test
        // owns the file, so the User flags are expected with the Owner ones.
        QCOMPARE(QFile::permissions(t.folder.path(name)),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        // A link to a file kept elsewhere stays a link; the file it points at is written.
        QTemporaryDir elsewhere;
        // The real file lies in another folder than the link, so a rewrite that simply replaced
        // the name in the work folder would turn the link into a plain file and leave this one
        // old.
        const QString real = elsewhere.filePath(QStringLiteral("storico.dax"));
        QVERIFY(writeRaw(real, "old"));
        QVERIFY(QFile::link(real, t.folder.path(QStringLiteral("divezu.dax"))));
        QVERIFY(t.folder.rewrite(QStringLiteral("divezu.dax"), QStringLiteral("new")));
        QVERIFY(QFileInfo(t.dir.filePath(QStringLiteral("divezu.dax"))).isSymLink());
        QCOMPARE(readRaw(real), QByteArray("new"));
    }

    void failureTextsAreTheSystems()
    {
        TempFolder t;
        // A folder that bears the file's name makes the write fail with EISDIR. The other two
        // cases are a work folder that does not exist, ENOENT, and room for two bytes out of
        // three, ENOSPC. Each text must be the system's own for that error.
        QVERIFY(QDir(t.dir.path()).mkdir(QStringLiteral("Divezu.lst")));
        QVERIFY(!t.folder.rewrite(QStringLiteral("Divezu.lst"), QStringLiteral("x")));
        QCOMPARE(t.folder.lastError(), QString::fromLocal8Bit(std::strerror(EISDIR)));
        WorkFolder missing(t.dir.filePath(QStringLiteral("none")));
        QVERIFY(!missing.rewrite(QStringLiteral("Divezu.cfg"), QStringLiteral("x")));
        QCOMPARE(missing.lastError(), QString::fromLocal8Bit(std::strerror(ENOENT)));
        t.folder.setSpaceLeft([] { return qint64(2); });
        QVERIFY(!t.folder.append(QStringLiteral("Divezu.txt"), QStringLiteral("abc")));
        QCOMPARE(t.folder.lastError(), QString::fromLocal8Bit(std::strerror(ENOSPC)));
        QVERIFY(!t.folder.lastError().contains(QStringLiteral("Unknown")));
    }

    // Each row has the name the program asks for and the spelling found on the disk, which differs
    // from it only in capitals. The last row has both alike, so the plain case is covered too.
    void namesAreFoundWhateverTheirCase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("onDisk");
        const struct {
            const char* row;
            const char* name;
            const char* disk;
        } rows[] = {
            {"history", "divezu.dax", "Divezu.dax"},
            {"history in capitals", "divezu.dax", "DIVEZU.DAX"},
            {"companion", "zuzar4az.dax", "Zuzar4az.dax"},
            {"companion of the funds", "fondo4j.dax", "FONDO4J.DAX"},
            {"quote file", "Divezu.txt", "divezu.txt"},
            {"pre-opening quote file", "Divezua.txt", "DIVEZUA.TXT"},
            {"grid list", "Divezu.lst", "divezu.LST"},
            {"settings", "Divezu.cfg", "DIVEZU.CFG"},
            {"portfolio 0", "Divezu0.cfg", "divezu0.cfg"},
            {"portfolio 1", "Divezu1.cfg", "DIVEZU1.CFG"},
            {"foreign list", "kevro.tlx", "Kevro.TLX"},
            {"help", "zaveza1.txt", "Zaveza1.txt"},
            {"questions and answers", "kevrrfaq.txt", "KEVRRFAQ.TXT"},
            {"day export", "13032024.txt", "13032024.TXT"},
            {"decoder script", "Divezu.vts", "divezu.vts"},
            {"as given", "Divezu.cfg", "Divezu.cfg"},
        };
        for (const auto& r : rows)
            QTest::newRow(r.row) << QString::fromLatin1(r.name) << QString::fromLatin1(r.disk);
    }
    void namesAreFoundWhateverTheirCase()
    {
        QFETCH(QString, name);
        QFETCH(QString, onDisk);
        TempFolder t;
        QVERIFY(writeRaw(t.dir.filePath(onDisk), "first\r\n"));
        WorkFolder& f = t.folder;
        QCOMPARE(f.onDisk(name), onDisk);
        QVERIFY(f.exists(name));
        // Seven bytes, "first" with CR LF, found through the name as the program spells it. From
        // here on each call gets that spelling and has to reach the file of the other one.
        QCOMPARE(f.length(name), 7);
        QVERIFY(f.lastModified(name));
        QCOMPARE(*f.readLines(name), QStringList{QStringLiteral("first")});
        QCOMPARE(*f.readFirstLines(name, 1), QStringList{QStringLiteral("first")});
        QVERIFY(f.append(name, QStringLiteral("second\r\n")));
        QCOMPARE(readRaw(t.dir.filePath(onDisk)), QByteArray("first\r\nsecond\r\n"));
        QVERIFY(f.rewrite(name, QStringLiteral("third\r\n")));
        QCOMPARE(*f.readAll(name), QStringLiteral("third\r\n"));
        QVERIFY(writeRaw(t.dir.filePath(onDisk), "torn"));
        // The file is "torn" with no line end, so all of it is the piece and nothing stays. The
        // file for pieces did not exist and is created under the name as given.
        QCOMPARE(*f.cutTornTail(name, name + QStringLiteral(".frammenti")), QStringLiteral("torn"));
        QVERIFY(f.truncate(name));
        // Every write went into the file that was there: still one file, of its own name.
        QCOMPARE(QDir(t.dir.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{onDisk, name + QStringLiteral(".frammenti")}));
        // Length 0 and not -1: truncating leaves an empty file in place. Only the remove that
        // follows makes the name free for a new file with the spelling given.
        QCOMPARE(f.length(name), 0);
        QVERIFY(f.remove(name));
        QVERIFY(!f.exists(name));
        // With nothing there, a new file gets the name as given.
        QVERIFY(f.rewrite(name, QStringLiteral("new")));
        QVERIFY(QFile::exists(t.dir.filePath(name)));
        QCOMPARE(f.onDisk(name), name);
    }

    void aListingKeptFollowsTheFolder()
    {
        TempFolder t;
        QVERIFY(writeRaw(t.dir.filePath(QStringLiteral("DIVEZU.CFG")), "a"));
        // A folder that looks left alone for a minute: a listing taken now is not kept on the
        // strength of a modification time that a copying tool may have set back.
        const auto settle = [&] {
            // Sets the folder's access and modification times back by 60 seconds; utimensat takes
            // them in that order.
            timespec times[2];
            ::clock_gettime(CLOCK_REALTIME, &times[0]);
            times[0].tv_sec -= 60;
            times[1] = times[0];
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(t.dir.path()).constData(), times, 0),
                     0);
        };
        settle();
        QCOMPARE(t.folder.onDisk(QStringLiteral("Divezu.lst")), QStringLiteral("Divezu.lst"));
        QCOMPARE(t.folder.onDisk(QStringLiteral("Divezu.cfg")), QStringLiteral("DIVEZU.CFG"));
        // A file that comes, one that goes, by another program.
        QVERIFY(writeRaw(t.dir.filePath(QStringLiteral("divezu.LST")), "b"));
        // Creating the file gave the folder a new modification time, so the listing taken before
        // must be read again. A listing that was kept would still answer with the name as asked
        // for.
        QCOMPARE(t.folder.onDisk(QStringLiteral("Divezu.lst")), QStringLiteral("divezu.LST"));
        settle();
        QCOMPARE(t.folder.onDisk(QStringLiteral("Divezu.lst")), QStringLiteral("divezu.LST"));
        // Removing a file changes the folder's time as well. The name then has no match on the
        // disk any more, and the answer falls back to the spelling asked for.
        QVERIFY(QFile::remove(t.dir.filePath(QStringLiteral("DIVEZU.CFG"))));
        QCOMPARE(t.folder.onDisk(QStringLiteral("Divezu.cfg")), QStringLiteral("Divezu.cfg"));
    }

    void theExactNameWinsOverItsTwins()
    {
        TempFolder t;
        for (const char* n : {"DIVEZU.DAX", "divezu.dax", "Divezu.dax", "Divezu.cfg.backup",
                              "DIVEZU1.CFG", "Divezu1.Cfg", "notes.txt"})
            QVERIFY(writeRaw(t.dir.filePath(QString::fromLatin1(n)), n));
        QCOMPARE(t.folder.onDisk(QStringLiteral("divezu.dax")), QStringLiteral("divezu.dax"));
        QCOMPARE(*t.folder.readAll(QStringLiteral("divezu.dax")), QStringLiteral("divezu.dax"));
        // No exact name: the first in code order, every time.
        QCOMPARE(t.folder.onDisk(QStringLiteral("Divezu1.cfg")), QStringLiteral("DIVEZU1.CFG"));
        // Names that differ only in capitals form a group, sorted by character code, where
        // capitals come before small letters: "DIVEZU.DAX", "Divezu.dax", "divezu.dax". The backup
        // copy and the notes have no twin and are in no group.
        QCOMPARE(
            t.folder.caseClashes(),
            (QList<QStringList>{{QStringLiteral("DIVEZU.DAX"), QStringLiteral("Divezu.dax"),
                                 QStringLiteral("divezu.dax")},
                                {QStringLiteral("DIVEZU1.CFG"), QStringLiteral("Divezu1.Cfg")}}));
    }

    // The folder as a process killed at each step of a repair or a rewrite leaves it, then
    // the next start: the piece set aside once, the file old or new, nothing left over.
    void stoppedAtEveryStep_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("repair");
        // The step "renamed" is reported both in a repair, when its note gets its name, and in a
        // rewrite. The flag therefore tells which of the two operations to run, not only what to
        // check.
        const struct {
            const char* row;
            WorkFolder::Step step;
            bool repair;
        } rows[] = {
            {"repair noted", WorkFolder::Step::repairNoted, true},
            {"piece set aside", WorkFolder::Step::pieceSetAside, true},
            {"file cut", WorkFolder::Step::fileCut, true},
            {"repair's note written", WorkFolder::Step::renamed, true},
            {"rewrite's temporary written", WorkFolder::Step::tempWritten, false},
            {"rewrite renamed", WorkFolder::Step::renamed, false},
        };
        for (const auto& r : rows)
            QTest::newRow(r.row) << static_cast<int>(r.step) << r.repair;
    }
    void stoppedAtEveryStep()
    {
        QFETCH(int, step);
        QFETCH(bool, repair);
        TempFolder t;
        const QString name = QStringLiteral("Divezu.txt");
        const QString aside = QStringLiteral("Divezu.txt.frammenti");
        const QByteArray whole = "a\r\nb\r\n";
        QVERIFY(writeRaw(t.folder.path(name), whole + "tor"));
        QVERIFY(writeRaw(t.folder.path(aside), "old\r\n"));
        QVERIFY(writeRaw(t.folder.path(QStringLiteral("divezu.dax.backup")), "copy"));
        QTemporaryDir snapshot;
        bool taken = false;
        // Copies the folder as it is at the moment the wanted step is first reported; that copy is
        // what a kill at this point would leave. The operation itself goes on to its end in the
        // first folder, and later reports of the same step are passed over.
        t.folder.setStepWatcher([&](WorkFolder::Step s) {
            if (taken || static_cast<int>(s) != step) return;
            taken = true;
            const QDir d(t.dir.path());
            for (const QString& n : d.entryList(QDir::Files | QDir::Hidden))
                QFile::copy(d.filePath(n), snapshot.filePath(n));
        });
        if (repair)
            QCOMPARE(*t.folder.cutTornTail(name, aside), QStringLiteral("tor"));
        else
            QVERIFY(t.folder.rewrite(name, QStringLiteral("new\r\n")));
        // Without this, a step that is no longer reported would leave the snapshot empty, and the
        // checks below would be about a state that never was.
        QVERIFY(taken);

        // The next start in the folder as it was at that moment.
        WorkFolder next(snapshot.path());
        next.removeStaleRewrites();
        QStringList left = QDir(snapshot.path()).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        // The sort goes by character code, so both names with a capital D come before
        // "divezu.dax.backup". No note and no temporary may be left, and the user's copy must
        // still be there.
        QCOMPARE(left, (QStringList{name, aside, QStringLiteral("divezu.dax.backup")}));
        QCOMPARE(readRaw(snapshot.filePath(QStringLiteral("divezu.dax.backup"))),
                 QByteArray("copy"));
        if (repair) {
            // The result is the same for each step of the repair: the file without its tail, the
            // piece once after the older one. If the stop came before the piece was set aside it
            // is added now; if it came after, it must not be added again.
            QCOMPARE(readRaw(snapshot.filePath(name)), whole);
            QCOMPARE(readRaw(snapshot.filePath(aside)), QByteArray("old\r\ntor\r\n"));
            // And the first append of that run finds nothing more to do.
            QCOMPARE(*next.cutTornTail(name, aside), QString());
            QCOMPARE(readRaw(snapshot.filePath(aside)), QByteArray("old\r\ntor\r\n"));
        } else {
            // Stopped before the rename, the file is the old one with its torn tail, since a
            // rewrite does not repair; stopped after it, the new one. A mixture of the two, or an
            // empty file, fails.
            const QByteArray now = readRaw(snapshot.filePath(name));
            QVERIFY2(now == whole + "tor" || now == "new\r\n", now.constData());
        }
    }

    void repairCutShortIsFinishedByTheNextAppend()
    {
        TempFolder t;
        const QString name = QStringLiteral("Divezu.txt");
        const QString aside = QStringLiteral("Divezu.txt.frammenti");
        QVERIFY(writeRaw(t.folder.path(name), "a\r\ntor"));
        QTemporaryDir snapshot;
        // At this step the second file already holds "tor" with its line end, while the main file
        // is not yet cut. The snapshot then gets a further "to", so the second file reads "tor",
        // CR LF, "to".
        t.folder.setStepWatcher([&](WorkFolder::Step s) {
            if (s != WorkFolder::Step::pieceSetAside) return;
            const QDir d(t.dir.path());
            for (const QString& n : d.entryList(QDir::Files | QDir::Hidden))
                QFile::copy(d.filePath(n), snapshot.filePath(n));
            // Half of a second append of the piece, as a kill in its write leaves it.
            QFile f(snapshot.filePath(aside));
            QVERIFY(f.open(QIODevice::Append));
            f.write("to");
        });
        QVERIFY(t.folder.cutTornTail(name, aside));
        WorkFolder next(snapshot.path());
        // Here removeStaleRewrites is not called first: the next cutTornTail has to find the
        // unfinished repair and complete it alone. It gives the piece back as if the repair had
        // just been made, and the surplus "to" is gone afterwards.
        QCOMPARE(*next.cutTornTail(name, aside), QStringLiteral("tor"));
        QCOMPARE(readRaw(snapshot.filePath(name)), QByteArray("a\r\n"));
        QCOMPARE(readRaw(snapshot.filePath(aside)), QByteArray("tor\r\n"));
        QCOMPARE(QDir(snapshot.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{name, aside}));
    }

    // The drawing keeps whole twips, rounded as std::lround rounds: halves away from zero,
    // whatever the line's start, and text places the same way.
    void canvasRoundsToWholeTwips_data()
    {
        QTest::addColumn<double>("v");
        QTest::newRow("whole") << 880.0;
        QTest::newRow("half up") << 2.5;
        QTest::newRow("half down") << -2.5;
        // The largest double below a half. Adding 0.5 and cutting would give 1, since the sum
        // itself is rounded up to 1.0; the right result is 0.
        QTest::newRow("just below a half") << 0.49999999999999994;
        QTest::newRow("just below a half, negative") << -0.49999999999999994;
        QTest::newRow("just above a half") << 1200.5000000000002;
        QTest::newRow("a third") << 866.6666666666666;
        QTest::newRow("minus two thirds") << -0.6666666666666666;
        // Too large for an int. With a 64-bit long, lround gives 5000000000, and the cast keeps
        // the low 32 bits, 705032704. The canvas must come to the same number.
        QTest::newRow("far out") << 5e9;
        QTest::newRow("far out, negative") << -5e9;
    }
    void canvasRoundsToWholeTwips()
    {
        QFETCH(double, v);
        const int expected = static_cast<int>(std::lround(v));
        Canvas c;
        c.Line(v, -v, 10.5, v);
        c.LineTo(v, 7.25); // drawn on: starts at the rounded end of the line before
        c.Line(10.5, v, -v, 3); // the same start given again
        c.CurrentX = v;
        c.CurrentY = -v;
        c.Print(QStringLiteral("x"));
        const auto& s = c.segments();
        QCOMPARE(s.size(), size_t(3));
        // For v = 2.5 the first line runs from 3, -3 to 11, 3: halves go away from zero on both
        // sides, and 10.5 becomes 11. The second line then starts at 11, 3.
        QCOMPARE((QList<int>{s[0].x1, s[0].y1, s[0].x2, s[0].y2}),
                 (QList<int>{expected, static_cast<int>(std::lround(-v)), 11, expected}));
        QCOMPARE((QList<int>{s[1].x1, s[1].y1, s[1].x2, s[1].y2}),
                 (QList<int>{11, expected, expected, 7}));
        QCOMPARE((QList<int>{s[2].x1, s[2].y1, s[2].x2, s[2].y2}),
                 (QList<int>{11, expected, static_cast<int>(std::lround(-v)), 3}));
        QCOMPARE(c.texts().at(0).x, expected);
        QCOMPARE(c.texts().at(0).y, static_cast<int>(std::lround(-v)));
    }

    // Whoever reads the drawing on another thread is waited for before any change of what it
    // reads, once, and the drawing it read is the one it started on; a change after it is
    // done waits for nothing.
    void changesWaitForAReader_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("line") << QStringLiteral("line");
        QTest::newRow("lines at once") << QStringLiteral("linesTo");
        QTest::newRow("lines along an axis") << QStringLiteral("along");
        QTest::newRow("lines along an axis through values") << QStringLiteral("values");
        QTest::newRow("lines along an axis through other values") << QStringLiteral("alongValues");
        QTest::newRow("text") << QStringLiteral("print");
        QTest::newRow("clear") << QStringLiteral("cls");
        QTest::newRow("background") << QStringLiteral("back");
        QTest::newRow("character width") << QStringLiteral("charWidth");
        QTest::newRow("the canvas ends") << QStringLiteral("end");
    }
    void changesWaitForAReader()
    {
        QFETCH(QString, change);
        // Plays a reader on one thread. The canvas calls finishReading before it changes; there
        // the reader compares the drawing with what it noted at the start and signs off. It is
        // declared before the canvas, so it is still alive when the canvas goes and calls it.
        struct Reader : Canvas::Reader {
            void start(Canvas& c)
            {
                canvas = &c;
                started = now();
                c.startReading(this);
            }
            void finishReading() override
            {
                ++waits;
                // Equal values show that the call came before the change was made. Called after
                // it, at least one of them would differ.
                sameDrawing = now() == started;
                // Signing off is what makes the next change free of waiting; still signed on, the
                // reader would be called again and the count would go to 2.
                canvas->stopReading(this);
            }
            // A short summary of the drawing with something in it for the rows' changes: counts
            // for lines, texts and clearing, the background colour, and the width of a character
            // for the change of character width.
            QList<qint64> now() const
            {
                return {canvas->clearCount(), static_cast<qint64>(canvas->texts().size()),
                        static_cast<qint64>(canvas->segmentCount()),
                        static_cast<qint64>(canvas->vertices().size()), canvas->BackColor(),
                        canvas->charWidth(9)};
            }
            Canvas* canvas = nullptr;
            QList<qint64> started;
            int waits = 0;
            bool sameDrawing = false;
        } reader;
        auto c = std::make_unique<Canvas>();
        c->Print(QStringLiteral("title"));
        c->Line(0, 0, 100, 100);
        reader.start(*c);
        Canvas::Axis axis;
        axis.build(0, 10, 5);
        const double values[5] = {1.5, 2.5, 3.0, 4.25, 5.0};
        const auto changeOnce = [&] {
            if (change == QStringLiteral("line")) c->LineTo(200, 50);
            if (change == QStringLiteral("linesTo"))
                c->LinesTo(3, [](size_t k) { return std::pair{10.0 * k, 5.0}; });
            if (change == QStringLiteral("along")) c->LinesAlong(axis, [](size_t) { return 7.0; });
            if (change == QStringLiteral("values")) c->LinesAlongValues(axis, values);
            if (change == QStringLiteral("alongValues")) {
                const double ys[] = {7.0, 7.5, 8.0, 8.5, 9.0};
                c->LinesAlongValues(axis, ys);
            }
            if (change == QStringLiteral("print")) c->Print(QStringLiteral("x"));
            if (change == QStringLiteral("cls")) c->Cls();
            if (change == QStringLiteral("back")) c->SetBackColor(0xff000080u);
            if (change == QStringLiteral("charWidth")) c->setCharWidthPerPoint(12.5);
            if (change == QStringLiteral("end")) c.reset();
        };
        changeOnce();
        QCOMPARE(reader.waits, 1);
        QVERIFY(reader.sameDrawing);
        // In the row where the canvas ends there is nothing left to change a second time. In the
        // others the second change must leave the count of waits at 1.
        if (c) {
            changeOnce();
            QCOMPARE(reader.waits, 1);
        }
    }

    // A run of lines drawn at once is the lines drawn one by one: the same segments in the
    // same order, the same end, one change signal.
    void linesToIsALineToEachPoint()
    {
        // The first point is also where the drawing starts, so the first line has no length. It
        // must be kept all the same: four points and the closing line make five segments.
        const std::vector<std::pair<double, double>> points{
            {200.0, 880.5}, {866.6666666666666, 1600.0}, {1533.3333333333333, 0.49999999999999994},
            {2200.0, -2.5}};
        const auto draw = [&](Canvas& c, bool atOnce) {
            c.Print(QStringLiteral("title"));
            c.ForeColor = 0xffff0000u;
            c.DrawWidth = 2;
            c.CurrentX = 200;
            c.CurrentY = 880.5;
            if (atOnce) {
                c.LinesTo(points.size(), [&](size_t k) { return points[k]; });
            } else {
                for (const auto& [x, y] : points)
                    c.LineTo(x, y);
            }
            // This text is put where the lines ended. Its place and order number so show that
            // LinesTo left the current position and the count of drawn things as the single lines
            // do.
            c.Print(QStringLiteral("after"), false);
            c.LineTo(10, 10);
        };
        Canvas one, all;
        QSignalSpy oneChanged(&one, &Canvas::changed), allChanged(&all, &Canvas::changed);
        draw(one, false);
        draw(all, true);
        QCOMPARE(all.segments().size(), size_t(5));
        for (size_t i = 0; i < one.segments().size(); ++i) {
            const Canvas::Segment& a = one.segments()[i];
            const Canvas::Segment& b = all.segments()[i];
            QCOMPARE((QList<qint64>{a.x1, a.y1, a.x2, a.y2, a.color, a.width, a.order}),
                     (QList<qint64>{b.x1, b.y1, b.x2, b.y2, b.color, b.width, b.order}));
        }
        QCOMPARE(all.texts().at(1).x, one.texts().at(1).x);
        QCOMPARE(all.texts().at(1).order, one.texts().at(1).order);
        QCOMPARE((QList<double>{all.CurrentX, all.CurrentY}), (QList<double>{10.0, 10.0}));
        // The two drawings must signal equally often, although one makes four calls for the lines
        // and the other a single one.
        QCOMPARE(allChanged.count(), oneChanged.count());
    }

    // Lines through the places of an axis are the lines to each place, the place being the
    // one before plus the step; an axis built again for other places holds those.
    void linesAlongAnAxisAreLinesToItsPlaces_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("count");
        QTest::newRow("thirds") << 200.0 << 2000.0 / 3 << 3;
        QTest::newRow("halves") << 0.5 << 1.0 << 4;
        QTest::newRow("negative, a quarter") << -10.5 << 0.25 << 9;
        // 1360 additions of a step that is no exact double gather small errors. Places computed as
        // start plus k times the step could round to another twip, so the axis has to add up as
        // the loop in the test does.
        QTest::newRow("a long day") << 200.0 << 2000.0 / 1360 << 1360;
    }
    void linesAlongAnAxisAreLinesToItsPlaces()
    {
        QFETCH(double, start);
        QFETCH(double, step);
        QFETCH(int, count);
        const auto y = [](size_t k) { return 880.5 - 0.5 * static_cast<double>(k); };
        Canvas one, along;
        one.CurrentX = along.CurrentX = start;
        one.CurrentY = along.CurrentY = 7.5;
        double x = start;
        for (int k = 0; k < count; ++k) {
            x += step;
            one.LineTo(x, y(static_cast<size_t>(k)));
        }
        Canvas::Axis axis;
        // Built first for places one further on, then again with the same count and step. Had the
        // second build kept anything of the first, the lines would lie one twip off.
        axis.build(start + 1, step, static_cast<size_t>(count));
        axis.build(start, step, static_cast<size_t>(count));
        along.LinesAlong(axis, y);
        along.LineTo(3, 4);
        one.LineTo(3, 4);
        QCOMPARE(along.segments().size(), one.segments().size());
        for (size_t i = 0; i < one.segments().size(); ++i) {
            const Canvas::Segment& a = one.segments()[i];
            const Canvas::Segment& b = along.segments()[i];
            QCOMPARE((QList<qint64>{a.x1, a.y1, a.x2, a.y2, a.order}),
                     (QList<qint64>{b.x1, b.y1, b.x2, b.y2, b.order}));
        }
        // The lines along the axis and the one drawn on after them follow each other without a gap
        // and in one pen, so they make a single run.
        QCOMPARE(along.polylines().size(), size_t(1));
    }

    // Lines along an axis through values held in an array are the lines along it through the
    // same values: rounded the same way near every half and far outside the picture, in
    // runs of any length, ending at the last value.
    void linesAlongValuesAreLinesAlongThem_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::newRow("one") << QList<double>{880.5};
        QTest::newRow("halves") << QList<double>{2.5, -2.5, 0.5, -0.5, 1599.5, -1599.5, 3.5};
        QTest::newRow("next to halves")
            << QList<double>{0.49999999999999994, -0.49999999999999994, 1200.5000000000002,
                             -1200.5000000000002, 1200.4999999999998, 866.6666666666666};
        QTest::newRow("far out") << QList<double>{5e9, 1.0, -5e9, 1073741823.5, -1073741823.5,
                                                  1073741824.0, 12.25, 1e300};
        // NaN and the infinities stand between ordinary values. What they become is not fixed
        // here, only that both ways agree and that the values around them still come out right.
        QTest::newRow("no numbers among numbers")
            << QList<double>{1.5, std::numeric_limits<double>::quiet_NaN(), 2.5, -2.5,
                             std::numeric_limits<double>::infinity(), 3.5,
                             -std::numeric_limits<double>::infinity(), 0.5, -0.0, 7.5};
        QList<double> day;
        // A fixed seed gives the same values in every run, so a failure can be repeated. They lie
        // from 160 up to 1600, and every seventh is put on an exact half, where the rounding
        // matters most.
        QRandomGenerator r(7);
        for (int k = 0; k < 1361; ++k) {
            const double v = 160 + r.generateDouble() * 1440;
            day.append(k % 7 == 0 ? std::floor(v) + 0.5 : v);
        }
        QTest::newRow("a long day") << day;
    }
    void linesAlongValuesAreLinesAlongThem()
    {
        QFETCH(QList<double>, values);
        Canvas::Axis axis;
        // The step divides 2000 by the number of values, so the last place is about 2200 whatever
        // the row: one value gives a single step of 2000. A row must hold at least one value, here
        // and for the start height taken from the first.
        axis.build(200, 2000.0 / static_cast<double>(values.size()),
                   static_cast<size_t>(values.size()));
        Canvas along, throughValues;
        for (Canvas* c : {&along, &throughValues}) {
            c->Print(QStringLiteral("title"));
            c->CurrentX = 200;
            c->CurrentY = values.front();
        }
        along.LinesAlong(axis, [&](size_t k) { return values[static_cast<qsizetype>(k)]; });
        throughValues.LinesAlongValues(axis, values.constData());
        QCOMPARE(throughValues.vertices(), along.vertices());
        QCOMPARE(throughValues.polylines().size(), along.polylines().size());
        QCOMPARE(throughValues.segmentCount(), along.segmentCount());
        QCOMPARE((QList<double>{throughValues.CurrentX, throughValues.CurrentY}),
                 (QList<double>{along.CurrentX, along.CurrentY}));
        // Drawn on from the end: the same start.
        along.LineTo(10, 10);
        throughValues.LineTo(10, 10);
        QCOMPARE(throughValues.vertices(), along.vertices());
    }

    // Lines drawn on from where the last one ended, in the same pen and with nothing drawn
    // between, are kept as one run; the segments read back are the lines one by one, in
    // order, also when more is drawn after they were read.
    void runsHoldTheLinesInOrder_data()
    {
        QTest::addColumn<int>("breaker");
        QTest::addColumn<int>("runs");
        QTest::newRow("drawn on") << 0 << 1;
        QTest::newRow("another colour") << 1 << 2;
        QTest::newRow("another width") << 2 << 2;
        QTest::newRow("a text between") << 3 << 2;
        QTest::newRow("a jump") << 4 << 2;
        QTest::newRow("read between") << 5 << 1;
        QTest::newRow("a jump to a place that rounds to the end") << 6 << 1;
    }
    void runsHoldTheLinesInOrder()
    {
        QFETCH(int, breaker);
        QFETCH(int, runs);
        Canvas c;
        c.ForeColor = 0xffff0000u;
        c.CurrentX = 10;
        c.CurrentY = 20;
        c.LineTo(30.4, 40);
        c.LineTo(50, 60.6);
        switch (breaker) {
        case 1:
            c.ForeColor = 0xff00ff00u;
            break;
        case 2:
            c.DrawWidth = 2;
            break;
        case 3:
            c.Print(QStringLiteral("x"), false);
            // The position is put back to the end of the last line, so that the text between is
            // the only thing left that can end the run.
            c.CurrentX = 50;
            c.CurrentY = 60.6;
            break;
        case 4:
            c.CurrentX = 100;
            break;
        case 5:
            QCOMPARE(c.segments().size(), size_t(2));
            break;
        case 6:
            // 49.8 and 61.2 round to 50 and 61, the same whole twips at which the line to 50, 60.6
            // ended. Runs are joined by the rounded places, so this is no jump.
            c.CurrentX = 49.8;
            c.CurrentY = 61.2;
            break;
        }
        c.LineTo(70, 80);
        c.LineTo(90, 100);
        QCOMPARE(c.polylines().size(), size_t(runs));
        QCOMPARE(c.segmentCount(), size_t(4));
        const auto& s = c.segments();
        QCOMPARE(s.size(), size_t(4));
        const int startX = breaker == 4 ? 100 : 50;
        const int startY = 61;
        QCOMPARE((QList<int>{s[0].x1, s[0].y1, s[0].x2, s[0].y2}), (QList<int>{10, 20, 30, 40}));
        QCOMPARE((QList<int>{s[1].x1, s[1].y1, s[1].x2, s[1].y2}), (QList<int>{30, 40, 50, 61}));
        QCOMPARE((QList<int>{s[2].x1, s[2].y1, s[2].x2, s[2].y2}),
                 (QList<int>{startX, startY, 70, 80}));
        QCOMPARE((QList<int>{s[3].x1, s[3].y1, s[3].x2, s[3].y2}), (QList<int>{70, 80, 90, 100}));
        // Texts and lines take their order numbers from one count. With the text between, it gets
        // number 2, and the last two lines get 3 and 4 in place of 2 and 3.
        const int textOrders = breaker == 3 ? 1 : 0;
        QCOMPARE((QList<int>{s[0].order, s[1].order, s[2].order, s[3].order}),
                 (QList<int>{0, 1, 2 + textOrders, 3 + textOrders}));
        for (size_t k = 0; k < s.size(); ++k) {
            const size_t run = c.polylineOf(k);
            QVERIFY(run < c.polylines().size());
            QCOMPARE(s[k].color, c.polylines()[run].color);
            QCOMPARE(s[k].width, c.polylines()[run].width);
        }
        // Four segments have the indexes 0 to 3. An index past the last gives the number of runs,
        // which is no valid index into them, so a caller has to check for it.
        QCOMPARE(c.polylineOf(4), c.polylines().size());
        c.Cls();
        QVERIFY(c.segments().empty());
        QVERIFY(c.polylines().empty());
    }

    void manualClockTimersTickOnlyInYield()
    {
        // Half a second before midnight, so that the 22.1 seconds of the test cross into the next
        // day: the clock then shows 00:00:21.6 on 10 March. The interval is in milliseconds, the
        // advances are in seconds.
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
        // Interval 0 switches the timer off. A QTimer with interval 0 would instead fire on each
        // pass of the event loop.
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
        // The topic is written as service and topic with a bar between. This link asks only
        // whether the server is there: it opens on "system" and is closed again at once.
        probe.setTopic(QStringLiteral("vtplus|system"));
        QVERIFY(probe.setLinkKind(LinkKind::Cold));
        QVERIFY(probe.setLinkKind(LinkKind::None));

        DdeConversation absent(&dde);
        absent.setTopic(QStringLiteral("excel|book.xls"));
        // No server of that name is registered, so the link is refused and the conversation stays
        // unlinked; it does not remain half open.
        QVERIFY(!absent.setLinkKind(LinkKind::Hot));
        QCOMPARE(absent.linkKind(), LinkKind::None);

        DdeConversation page(&dde);
        page.setTopic(QStringLiteral("vtplus|C52_334"));
        page.setItem(QStringLiteral("1,1"));
        QVERIFY(page.setLinkKind(LinkKind::Hot));
        // Opening a hot link fetches the text at once, with no yield needed, and so does a new
        // item on an open link below. Only changes that come from the server wait for the yield.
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
        // Conversations count while they are linked, not while the objects exist: all three are
        // still alive here, but two closed their link and one never got it.
        QCOMPARE(dde.conversationCount(), 0);
    }

    // Where the help texts shipped with the program are looked for, in order.
    void sharedDataFolders_data()
    {
        QTest::addColumn<QString>("executableDir");
        QTest::addColumn<bool>("fromBuild");
        QTest::newRow("installed") << QStringLiteral("/opt/kevro/bin") << false;
        // The test's own folder is a build folder, so this row expects one more place to look than
        // the installed one.
        QTest::newRow("build folder") << QCoreApplication::applicationDirPath() << true;
    }

    void sharedDataFolders()
    {
        QFETCH(QString, executableDir);
        QFETCH(bool, fromBuild);
        // Fixed values take the place of the user's settings, so the expected list does not depend
        // on the machine.
        qputenv("XDG_DATA_HOME", "/home/utente/.local/share");
        qputenv("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
        const QStringList folders = platform::sharedDataFolders(executableDir);
        // The folder beside the program comes first, so "/opt/kevro/bin" looks in
        // "/opt/kevro/share/kevro" before the user's data folder and then the system's, in the
        // order of XDG_DATA_DIRS.
        QStringList expected{QDir::cleanPath(executableDir + QStringLiteral("/../share/kevro")),
                             QStringLiteral("/home/utente/.local/share/kevro"),
                             QStringLiteral("/usr/local/share/kevro"),
                             QStringLiteral("/usr/share/kevro")};
        QCOMPARE(folders.mid(0, expected.size()), expected);
        QCOMPARE(folders.size(), expected.size() + (fromBuild ? 1 : 0));
        // From the build folder, the source tree's copy comes last.
        if (fromBuild) QVERIFY(QFileInfo::exists(folders.last() + QStringLiteral("/zaveza1.txt")));
    }
};

// Makes a QCoreApplication and no QApplication, so no display is needed. The application object
// must be there for applicationDirPath and for the events that the clock and DDE tests deliver.
QTEST_GUILESS_MAIN(TestPlatform)
#include "test_platform.moc"
