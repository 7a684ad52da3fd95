#include "StorageFixture.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <chrono>

namespace {

const QString history = QStringLiteral("divezu.dax");

QString rec(const QString& name, const QString& price, int nameWidth)
{
    return quotes::padRight(name, nameWidth) + quotes::rightAligned(price, 7);
}

// A history file of `days` blocks of `securities` records, old (15-character names) or
// current: large enough that writing it takes a while.
QByteArray historyText(int days, int securities, int nameWidth)
{
    QString text;
    QDate d(1999, 1, 4);
    for (int day = 0; day < days; ++day, d = d.addDays(1)) {
        text +=
            QStringLiteral(">") + d.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("\r\n");
        for (int s = 0; s < securities; ++s)
            text += rec(QStringLiteral("TITOLO %1").arg(s, 4, 10, QLatin1Char('0')),
                        QStringLiteral("%1,%2")
                            .arg(1 + s % 90)
                            .arg(day % 1000, 3, 10, QLatin1Char('0')),
                        nameWidth) +
                    QStringLiteral("\r\n");
    }
    return text.toLatin1();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Writer {
    QString op;
    QString dir;
    QStringList extra;

    QStringList arguments() const { return QStringList{op, dir} + extra; }

    // Runs to the end; returns how long it took in microseconds.
    qint64 runWhole() const
    {
        QProcess p;
        const auto start = std::chrono::steady_clock::now();
        p.start(QStringLiteral(HISTORY_WRITER), arguments());
        if (!p.waitForFinished(60000) || p.exitCode() != 0) return -1;
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now() - start)
            .count();
    }

    // Starts it and kills it after `delayUs` microseconds (or lets it end first).
    void runKilledAfter(qint64 delayUs) const
    {
        QProcess p;
        p.start(QStringLiteral(HISTORY_WRITER), arguments());
        p.waitForStarted();
        QThread::usleep(static_cast<unsigned long>(delayUs));
        p.kill();
        p.waitForFinished(60000);
    }
};

} // namespace

// Whatever moment the writer dies at, the history file is the old one or the new one, byte
// for byte.
class TestCrashSafety : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedWriter_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("upgrade") << QStringLiteral("upgrade") << historyText(600, 340, 15);
        QTest::newRow("save") << QStringLiteral("save") << historyText(600, 340, 16);
        QTest::newRow("delete") << QStringLiteral("delete") << historyText(600, 340, 16);
    }
    void killedWriter()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, before);
        TempFolder t;
        const QString file = t.folder.path(history);
        // The record of the second security on the first day.
        const Writer writer{op,
                            t.dir.path(),
                            {rec(QStringLiteral("TITOLO 0001"), QStringLiteral("2,000"), 16),
                             QStringLiteral("04/01/1999")}};

        QStringList grid{closingHeading(QStringLiteral("12-03"), QStringLiteral("13-03"))};
        for (int s = 0; s < 340; ++s)
            grid << ClosingRow{QStringLiteral("TITOLO %1").arg(s, 4, 10, QLatin1Char('0'))}.line();
        QVERIFY(
            t.folder.rewrite(QStringLiteral("grid.txt"), platform::WorkFolder::joinLines(grid)));

        QVERIFY(writeBytes(file, before));
        const qint64 whole = writer.runWhole();
        QVERIFY(whole > 0);
        const QByteArray after = readBytes(file);
        QVERIFY(after != before);

        constexpr int rounds = 40;
        int old = 0;
        int fresh = 0;
        int torn = 0;
        auto* random = QRandomGenerator::global();
        for (int round = 0; round < rounds; ++round) {
            QVERIFY(writeBytes(file, before));
            // Most of a run is the start of the process: the kills fall mostly on its later
            // part, where the file is read and written, and some after its end.
            writer.runKilledAfter(whole * 4 / 10 + random->bounded(whole * 7 / 10 + 1));
            const QByteArray now = readBytes(file);
            // A kill inside the write leaves the unfinished new text beside the file.
            const QStringList leftovers =
                QDir(t.dir.path()).entryList({history + QStringLiteral(".??????")}, QDir::Files);
            if (!leftovers.isEmpty()) ++torn;
            for (const QString& l : leftovers)
                QFile::remove(t.folder.path(l));
            if (now == before)
                ++old;
            else if (now == after)
                ++fresh;
            else
                QFAIL(qPrintable(QStringLiteral("round %1: the file is neither the old nor the "
                                                "new one (%2 bytes)")
                                     .arg(round)
                                     .arg(now.size())));
        }
        qInfo("%s: %d old, %d new, %d killed inside the write, a whole run %lld us", qPrintable(op),
              old, fresh, torn, static_cast<long long>(whole));
    }
};

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "test_crash_safety.moc"
