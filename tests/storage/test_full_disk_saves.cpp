#include "WindowedProgram.h"

#include <views/Portfolio.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <functional>

namespace {

const QDate marketDay(2024, 3, 13);
const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));

// A file system of its own, small enough to fill: a tmpfs mounted over a fresh folder.
struct SmallDisk {
    SmallDisk()
    {
        QProcess mount;
        mount.start(QStringLiteral("mount"),
                    {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                     QStringLiteral("size=2m"), QStringLiteral("tmpfs"), dir.path()});
        mounted = mount.waitForFinished() && mount.exitStatus() == QProcess::NormalExit &&
                  mount.exitCode() == 0;
        if (!mounted)
            why = QString::fromLocal8Bit(mount.readAllStandardError()).trimmed() +
                  mount.errorString();
    }
    ~SmallDisk()
    {
        if (mounted) QProcess::execute(QStringLiteral("umount"), {dir.path()});
    }
    QString filler() const { return dir.filePath(QStringLiteral(".filler")); }

    // Takes every byte left, down to the last one.
    void fill()
    {
        QFile f(filler());
        QVERIFY(f.open(QIODevice::Append | QIODevice::Unbuffered));
        for (qint64 chunk = 64 * 1024; chunk > 0; chunk /= 2) {
            const QByteArray block(chunk, 'F');
            while (f.write(block) == chunk) {
            }
        }
        QVERIFY(f.size() > 0);
    }
    // Gives back about `bytes` of what fill took.
    void leave(qint64 bytes)
    {
        QFile f(filler());
        QVERIFY(f.resize(std::max<qint64>(0, f.size() - bytes)));
    }
    void free() { QFile::remove(filler()); }

    QTemporaryDir dir;
    bool mounted = false;
    QString why;
};

QByteArray historyBytes(int days, int nameWidth)
{
    QString text;
    QDate d(2023, 1, 2);
    for (int day = 0; day < days; ++day, d = d.addDays(1)) {
        text +=
            QStringLiteral(">") + d.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("\r\n");
        for (int s = 0; s < 40; ++s)
            text += quotes::padRight(QStringLiteral("TITOLO %1").arg(s, 2, 10, QLatin1Char('0')),
                                     nameWidth) +
                    quotes::rightAligned(QStringLiteral("%1,%2").arg(1 + s).arg(day % 1000), 7) +
                    QStringLiteral("\r\n");
    }
    return text.toLatin1();
}

const QString tick = QStringLiteral("ALFA             19,352   +1,25 10:15   19,010  19,480");

// A decoder that serves every page, for page slot 1 to hold a link.
struct AnyPageDecoder : platform::DdeServer {
    QString serviceName() const override { return QStringLiteral("decoder"); }
    bool hasTopic(const QString&) const override { return true; }
    std::optional<QByteArray> request(const QString&, const QString&) override
    {
        return QByteArray();
    }
};

// The program with its window over a folder, at 17:30 of the market day.
struct Saves : WindowedProgram {
    explicit Saves(const QString& folder)
        : WindowedProgram(QDateTime(marketDay, QTime(17, 30)), folder, 30)
    {
        dde.registerServer(&decoder);
    }
    // Page slot 1 linked, as after a day of the link; closing ends the link.
    void linkSlot1()
    {
        platform::DdeConversation& slot = kevro.link.slot(1);
        slot.setTopic(QStringLiteral("decoder|page"));
        QVERIFY2(slot.setLinkKind(platform::LinkKind::Cold), qPrintable(slot.lastError()));
    }
    AnyPageDecoder decoder;
};

// One save of the program: the file it writes, what is there before, how the user asks for
// it and what it says when it has saved.
struct Save {
    const char* row;
    QString file;
    std::function<QByteArray()> before;
    std::function<void(Saves&)> prepare;
    std::function<void(Saves&)> act;
    QString savedText; // empty: the save says nothing when it works
};

const QList<Save>& saves()
{
    using views::Portfolio;
    static const QList<Save> all{
        {"settings (salva)", QStringLiteral("Divezu.cfg"), [] { return QByteArray("#C52_\r\n"); },
         [](Saves&) {}, [](Saves& s) { s.click("Command3"); }, QStringLiteral("Dati salvati !")},
        {"portfolio (Salva)", QStringLiteral("Divezu1.cfg"),
         [] {
             return QByteArray(">3728\r\nENEL*****1*100*5*********\r\nFIAT*****2*50**********\r\n");
         },
         [](Saves&) {},
         [](Saves& s) {
             // A failed save keeps insert mode on.
             if (!s.kevro.state.modes.portfolioInsertMode())
                 s.kevro.portfolioView.Grid2Click(Portfolio::insertRow, Portfolio::commandColumn);
             s.kevro.portfolioView.Grid2Click(Portfolio::saveRow, Portfolio::commandColumn);
         },
         QStringLiteral("Dati salvati !")},
        {"decoder script", QStringLiteral("Divezu.vts"),
         [] { return QByteArray("old script\r\n"); }, [](Saves&) {},
         [](Saves& s) { s.click("Command8"); }, QStringLiteral("File script Divezu.vts creato !")},
        {"history save (S)", QStringLiteral("divezu.dax"), [] { return historyBytes(400, 16); },
         [](Saves& s) { s.setClosingGrid(); }, [](Saves& s) { s.click("Command14"); },
         QStringLiteral("Dati salvati")},
        {"day export", QStringLiteral("12032024.txt"), [] { return QByteArray("old,export\r\n"); },
         [](Saves& s) { s.setClosingGrid(); },
         [](Saves& s) { s.kevro.closingExport.RunClosingExport(); },
         QStringLiteral("Dati salvati nel file 12032024.txt")},
        {"grid list at closing", QStringLiteral("Divezu.lst"), [] { return QByteArray("old\r\n"); },
         [](Saves& s) {
             s.setClosingGrid();
             s.kevro.state.lastRow = 30;
             s.kevro.state.closingLayout = false;
             s.kevro.state.pageDate = s.kevro.state.todayText;
         },
         [](Saves& s) {
             s.linkSlot1();
             s.kevro.program.CloseProgram();
         },
         QString()},
        {"foreign list", QStringLiteral("kevro.tlx"),
         [] { return QByteArray("  NOKIA\r\n  SIEMENS\r\n  ERICSSON\r\n"); }, [](Saves&) {},
         [](Saves& s) { s.kevro.securities.RemoveListedSecurity(0); }, QString()},
        {"history upgrade", QStringLiteral("divezu.dax"), [] { return historyBytes(400, 15); },
         // The start upgraded the file: the next start finds it old again.
         [](Saves& s) {
             writeFile(s.kevro.folder.path(QStringLiteral("divezu.dax")), historyBytes(400, 15));
         },
         [](Saves& s) { s.kevro.program.LoadWindow(); }, QStringLiteral("File aggiornato !")},
        {"history record deletion", QStringLiteral("divezu.dax"),
         [] { return historyBytes(400, 16); }, [](Saves&) {},
         [](Saves& s) {
             s.kevro.deletion.DeleteRecord(QStringLiteral("divezu.dax"),
                                           quotes::padRight(QStringLiteral("TITOLO 01"), 16) +
                                               QStringLiteral("    2,0"),
                                           QStringLiteral("02/01/2023"));
         },
         QStringLiteral("Record cancellato !")},
        {"tick record deletion", QStringLiteral("Divezu.txt"),
         [] {
             return (tick + QStringLiteral("\r\n") + tick.left(50) + QStringLiteral("9999\r\n"))
                 .toLatin1();
         },
         [](Saves&) {},
         [](Saves& s) {
             s.kevro.deletion.DeleteRecord(QStringLiteral("Divezu.txt"), tick, QString());
         },
         QStringLiteral("Record cancellato !")},
    };
    return all;
}

} // namespace

// Every save of the program on a real full disk: the file stays as it was, byte for byte, the
// user is told that nothing was saved and why; with room again the same save saves.
class TestFullDiskSaves : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void saveOnAFullDisk_data()
    {
        QTest::addColumn<int>("save");
        QTest::addColumn<qint64>("room");
        for (int i = 0; i < saves().size(); ++i)
            QTest::newRow(saves().at(i).row) << i << qint64(0);
        // Room for the old history and part of the day's block, not for all of it.
        const int history = 3;
        QTest::newRow("history save (S), room for the old file")
            << history << qint64(historyBytes(400, 16).size() + 200);
    }
    void saveOnAFullDisk()
    {
        QFETCH(int, save);
        QFETCH(qint64, room);
        const Save& what = saves().at(save);
        SmallDisk disk;
        if (!disk.mounted)
            QSKIP(qPrintable(QStringLiteral("no tmpfs could be mounted (mounting needs root): ") +
                             disk.why));
        const QString path = disk.dir.filePath(what.file);
        const QByteArray before = what.before();
        writeFile(path, before);
        Saves s(disk.dir.path());
        s.start();
        what.prepare(s);
        // A copy of the user's, that no save may touch.
        writeFile(path + QStringLiteral(".backup"), before);
        const QStringList filesBefore = QDir(disk.dir.path()).entryList(QDir::Files | QDir::Hidden);

        disk.fill();
        if (room > 0) disk.leave(room);
        s.shown.clear();
        what.act(s);
        QCOMPARE(readFile(path), before);
        const QString said = s.shown.join(u'\n');
        QVERIFY2(said.contains(u"ERRORE !"_qs) && said.contains(noSpace), qPrintable(said));
        QVERIFY2(said.contains(u"NON"_qs) || said.contains(u"Impossibile salvare"_qs),
                 qPrintable(said));
        if (!what.savedText.isEmpty())
            QVERIFY2(!s.shown.contains(what.savedText), qPrintable(said));
        // Nothing left beside the file.
        disk.free();
        QCOMPARE(QDir(disk.dir.path()).entryList(QDir::Files | QDir::Hidden), filesBefore);

        s.shown.clear();
        s.dialogs.questions.clear();
        what.act(s);
        const QByteArray after = readFile(path);
        QVERIFY(after != before);
        QVERIFY(!after.isEmpty() || what.file == QStringLiteral("Divezu.txt"));
        if (!what.savedText.isEmpty())
            QVERIFY2(s.shown.contains(what.savedText), qPrintable(s.shown.join(u'\n')));
        QVERIFY2(!s.shown.join(u'\n').contains(u"ERRORE"_qs), qPrintable(s.shown.join(u'\n')));
        QCOMPARE(readFile(path + QStringLiteral(".backup")), before);
        QCOMPARE(QDir(disk.dir.path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
    }

    // The day's block is all or nothing: a failed "S" leaves the file without the day, so the
    // next "S" writes it.
    void historySaveAfterAFailedOne()
    {
        SmallDisk disk;
        if (!disk.mounted)
            QSKIP(qPrintable(QStringLiteral("no tmpfs could be mounted (mounting needs root): ") +
                             disk.why));
        const QString path = disk.dir.filePath(QStringLiteral("divezu.dax"));
        const QByteArray before = historyBytes(400, 16);
        writeFile(path, before);
        Saves s(disk.dir.path());
        s.start();
        s.setClosingGrid();
        disk.fill();
        disk.leave(before.size() + 300);
        s.click("Command14");
        QCOMPARE(readFile(path), before);
        disk.free();
        s.shown.clear();
        s.click("Command14");
        QVERIFY(!s.shown.join(u'\n').contains(u"sono gia' nel file"_qs));
        const QByteArray after = readFile(path);
        QVERIFY(after.startsWith(before));
        QVERIFY(after.contains(">13/03/2024\r\n"));
        QVERIFY(after.contains(">12/03/2024\r\n"));
        // Both blocks whole: 30 records each.
        QCOMPARE(after.size() - before.size(), 2 * (13 + 30 * 25));
    }
};

QTEST_MAIN(TestFullDiskSaves)
#include "test_full_disk_saves.moc"
