#include <TempFolder.h>

#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

// Bounds a hang of the program, no speed goal: a sanitized build on a loaded machine takes
// minutes for a day.
constexpr int runWaitMs = 400000;

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct DayFiles {
    QByteArray ticks;
    QByteArray preOpening;
};

// One unattended demo day of the program itself on the event clock.
DayFiles runDay(const QString& folder, const QString& seed)
{
    QProcess kevro;
    kevro.setProgram(QStringLiteral(KEVRO_PROGRAM));
    kevro.setArguments({"--headless", "--demo", "--speed", "max", "--seed", seed, "--date",
                        "2024-03-13", "--clock", "08:05:00", "--start", "--until", "18:15:00",
                        "--data-dir", folder});
    kevro.setStandardOutputFile(QProcess::nullDevice());
    kevro.start();
    if (!kevro.waitForFinished(runWaitMs) || kevro.exitCode() != 0) return {};
    return {readAll(folder + QStringLiteral("/Divezu.txt")),
            readAll(folder + QStringLiteral("/Divezua.txt"))};
}

} // namespace

class TestHeadlessDay : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sameSeedSameFiles()
    {
        TempFolder first;
        TempFolder second;
        TempFolder other;
        const DayFiles a = runDay(first.dir.path(), QStringLiteral("5"));
        const DayFiles b = runDay(second.dir.path(), QStringLiteral("5"));
        const DayFiles c = runDay(other.dir.path(), QStringLiteral("6"));

        QVERIFY(a.ticks.size() > 100000);
        QVERIFY(!a.preOpening.isEmpty());
        // Nothing is quoted before trading starts at 09:10, and the first cycle after it is.
        QCOMPARE(a.ticks.mid(31, 5), QByteArray("09:10"));
        QVERIFY(a.ticks == b.ticks);
        QVERIFY(a.preOpening == b.preOpening);
        // Another market, other records: the equality above is no accident of empty days.
        QVERIFY(a.ticks != c.ticks);
    }
};

QTEST_GUILESS_MAIN(TestHeadlessDay)
#include "test_headless_day.moc"
