#include "DemoSession.h"
#include "LiteralCut.h"

#include <TempFolder.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTest>

namespace {

// A Wednesday.
const QDate marketDay(2024, 3, 13);
const QTime dayStart(8, 4, 50);
const QTime morningEnd(11, 30);
// The disk fills at every this many cycles and stays full for a few of them; the last
// stretch of the morning has room, so everything held back gets written.
constexpr int fillEvery = 9;
constexpr int fullFor = 4;
constexpr int lastFill = 380;
constexpr qint64 smallDisk = 16 * 1024 * 1024;

QString readLatin1(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromLatin1(f.readAll());
}

struct DayFiles {
    QString ticks;
    QString preOpening;
};

// A small filesystem of its own: a tmpfs when mounting is allowed (as root), else nothing,
// and the test falls back to the limited device of the program's file layer.
struct SmallDisk {
    SmallDisk()
    {
        const int rc = QProcess::execute(
            QStringLiteral("mount"),
            {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
             QStringLiteral("size=%1").arg(smallDisk), QStringLiteral("tmpfs"), dir.path()});
        mounted = rc == 0;
    }
    ~SmallDisk()
    {
        if (mounted) QProcess::execute(QStringLiteral("umount"), {dir.path()});
    }
    QString filler() const { return dir.filePath(QStringLiteral("filler.bin")); }

    // Takes every byte left.
    void fill()
    {
        QFile f(filler());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
        for (qint64 chunk = 64 * 1024; chunk > 0; chunk /= 2) {
            const QByteArray block(chunk, 'F');
            while (f.write(block) == chunk) {
            }
        }
    }
    void free() { QFile::remove(filler()); }

    QTemporaryDir dir;
    bool mounted = false;
};

// A morning of the demo: Start at 08:05 with the automatic start, capture until 11:30.
// `afterCycle` runs after every cycle with the program and the number of cycles so far.
DayFiles runMorning(const QString& folder, const std::function<void(app::Kevro&, int)>& afterCycle,
                    const std::function<void(app::Kevro&)>& setUp, QStringList* printed)
{
    DemoSession run(folder, QDateTime(marketDay, dayStart));
    if (!run.ready()) return {};
    app::Kevro& k = *run.kevro;
    setUp(k);
    run.open();
    run.runUntil(QTime(8, 5), 1.0);
    const auto each = [&] { afterCycle(k, run.cycles); };
    run.clickStartStop(each);
    run.runUntil(morningEnd, 1.0, each);
    run.clickStartStop(each);
    *printed = run.printed;
    return {readLatin1(QDir(folder).filePath(k.files.tickFile())),
            readLatin1(QDir(folder).filePath(k.files.preOpeningTickFile()))};
}

bool fullAt(int cycle)
{
    return cycle <= lastFill && cycle % fillEvery < fullFor && cycle >= fillEvery;
}

QHash<QString, int> counts(const QStringList& records)
{
    QHash<QString, int> n;
    for (const QString& r : records)
        ++n[r];
    return n;
}

} // namespace

class TestFullDisk : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void diskThatFillsAndFrees()
    {
        SmallDisk disk;
        QVERIFY(disk.dir.isValid());
        bool full = false;
        std::function<void(app::Kevro&)> setUp = [](app::Kevro&) {};
        std::function<void(int)> weather;
        if (disk.mounted) {
            weather = [&](int cycle) {
                if (fullAt(cycle) == full) return;
                full = !full;
                full ? disk.fill() : disk.free();
            };
        } else {
            qInfo("no filesystem could be mounted: the file layer's limited device stands in");
            // While full, a few bytes still fit: a write is cut short, not refused whole.
            setUp = [&](app::Kevro& k) {
                k.folder.setSpaceLeft([&] { return full ? qint64(37) : qint64(1) << 40; });
            };
            weather = [&](int cycle) { full = fullAt(cycle); };
        }
        // What every cycle found, as the undisturbed run would write it.
        QString foundTicks;
        QString foundPreOpening;
        const auto afterCycle = [&](app::Kevro& k, int cycle) {
            foundTicks += k.state.previousTickBuffer.text();
            foundPreOpening += k.state.previousPreOpeningBuffer.text();
            weather(cycle);
        };
        QStringList printed;
        const DayFiles written = runMorning(disk.dir.path(), afterCycle, setUp, &printed);
        disk.free();
        int failures = 0;
        for (const QString& l : printed)
            if (l.contains(QStringLiteral("Impossibile salvare i dati su"))) ++failures;
        // The disk was full often enough to matter.
        QVERIFY2(failures >= 20, qPrintable(QString::number(failures)));
        QVERIFY(!foundTicks.isEmpty());
        QVERIFY(!foundPreOpening.isEmpty());

        const struct {
            const char* file;
            const QString& found;
            const QString& written;
            int length;
        } files[] = {{"ticks", foundTicks, written.ticks, 54},
                     {"pre-opening", foundPreOpening, written.preOpening, 36}};
        for (const auto& f : files) {
            QStringList foundRecords;
            QStringList writtenRecords;
            QVERIFY(literal::splitRecords(f.found, f.length, &foundRecords));
            // Every line whole: no piece of a cut write, no record glued to one.
            QVERIFY2(literal::splitRecords(f.written, f.length, &writtenRecords), f.file);
            // Each record as often as the cycles found it: none lost, none written twice.
            QCOMPARE(counts(writtenRecords), counts(foundRecords));
        }
    }
};

QTEST_GUILESS_MAIN(TestFullDisk)
#include "test_full_disk.moc"
