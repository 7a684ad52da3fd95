#include <TempFolder.h>

#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

// Bounds a hang of the program, no speed goal.
constexpr int runWaitMs = 120000;

// The end of a demo day of the program itself, on the event clock; its log lines.
QStringList runEvening(const QString& folder, const QString& from, const QString& until)
{
    QProcess kevro;
    kevro.setProgram(QStringLiteral(KEVRO_PROGRAM));
    kevro.setArguments({QStringLiteral("--headless"), QStringLiteral("--demo"),
                        QStringLiteral("--speed"), QStringLiteral("max"), QStringLiteral("--seed"),
                        QStringLiteral("3"), QStringLiteral("--date"), QStringLiteral("2024-03-13"),
                        QStringLiteral("--clock"), from, QStringLiteral("--start"),
                        QStringLiteral("--until"), until, QStringLiteral("--data-dir"), folder});
    kevro.start();
    if (!kevro.waitForFinished(runWaitMs) || kevro.exitCode() != 0) return {};
    return QString::fromLocal8Bit(kevro.readAllStandardOutput()).split(u'\n');
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The answer logged after the first question that starts with `question`.
QString answerTo(const QStringList& log, const QString& question)
{
    for (qsizetype i = 0; i < log.size(); ++i) {
        if (!log[i].contains(QStringLiteral("[?] ") + question)) continue;
        for (qsizetype j = i + 1; j < log.size(); ++j)
            if (log[j].contains(QStringLiteral("[answer] "))) return log[j].section(u' ', -1);
    }
    return QString();
}

qsizetype count(const QStringList& log, const QString& text)
{
    qsizetype n = 0;
    for (const QString& l : log)
        if (l.contains(text)) ++n;
    return n;
}

} // namespace

// `kevro --headless` closed after 18:00 saves the day into the history file, each question
// answered Yes in its log; closed again that evening it finds both dates there.
class TestHeadlessEvening : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void closingSavesTheDayOnce()
    {
        TempFolder temp;
        const QString history = temp.folder.path(QStringLiteral("divezu.dax"));
        // A history of its own keeps the demo from laying out past days, the previous market
        // day among them: both passes then have their day to save.
        const QString older = QStringLiteral(">11/03/2024\r\nALFA             19,352\r\n");
        QVERIFY(temp.folder.rewrite(QStringLiteral("divezu.dax"), older));
        const QStringList log =
            runEvening(temp.dir.path(), QStringLiteral("17:30:00"), QStringLiteral("18:15:00"));
        QVERIFY(!log.isEmpty());
        for (const QString& date : {QStringLiteral("12/03/2024"), QStringLiteral("13/03/2024")})
            QCOMPARE(answerTo(log, QStringLiteral("Salvataggio dati storici del ") + date),
                     QStringLiteral("Si"));
        QCOMPARE(count(log, QStringLiteral("[msg] Dati salvati")), 2);

        const QByteArray saved = readAll(history);
        QVERIFY(saved.startsWith(older.toLatin1()));
        const QStringList lines = *temp.folder.readLines(QStringLiteral("divezu.dax"));
        QCOMPARE(lines.at(2), QStringLiteral(">12/03/2024"));
        QCOMPARE(lines.count(QStringLiteral(">12/03/2024")), 1);
        QCOMPARE(lines.count(QStringLiteral(">13/03/2024")), 1);
        QVERIFY(lines.indexOf(QStringLiteral(">13/03/2024")) > 3);
        qsizetype records = 0;
        for (const QString& l : lines.mid(2)) {
            if (l.startsWith(u'>')) {
                QCOMPARE(l.size(), 11);
                continue;
            }
            QCOMPARE(l.size(), 23);
            QVERIFY2(!l.endsWith(u'-') && !l.endsWith(u' '), qPrintable(l));
            ++records;
        }
        QVERIFY(records > 600);

        const QStringList again =
            runEvening(temp.dir.path(), QStringLiteral("18:16:00"), QStringLiteral("18:20:00"));
        QVERIFY(!again.isEmpty());
        QCOMPARE(readAll(history), saved);
        QCOMPARE(count(again, QStringLiteral("I dati del 12/03/2024 sono gia' nel file !")), 1);
        QCOMPARE(count(again, QStringLiteral("I dati del 13/03/2024 sono gia' nel file !")), 1);
        QCOMPARE(count(again, QStringLiteral("Salvataggio dati storici")), 0);
    }
};

QTEST_GUILESS_MAIN(TestHeadlessEvening)
#include "test_headless_evening.moc"
