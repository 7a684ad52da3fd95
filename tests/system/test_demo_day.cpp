/*
 * Drives the demo program through simulated market hours and checks what it leaves behind in its
 * files, grid, printed messages and questions. A journal hooked in after each cycle cuts the
 * growing tick file into one piece per cycle, which lets the tests look for records lost or
 * repeated between cycles. One test covers a full weekday in a single session. The other closes a
 * session in the afternoon and opens a second one on the same folder, where the saved grid must
 * keep known rows from being written again.
 */
#include "DemoSession.h"
#include "LiteralCut.h"

#include <TempFolder.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTest>

namespace {

// A Wednesday.
const QDate marketDay(2024, 3, 13);
// Between cycles the clock moves in steps of this many seconds: small enough that every
// tick of the 22-second capture timer and of the decoder's page timer is delivered.
constexpr double stepSeconds = 1.0;

// Matched as part of a question: it must be missing after the evening close and present after the
// afternoon one.
const QString gridListQuestion =
    QStringLiteral("Se anche i dati che appaiono nella griglia sono corretti conviene salvarli");

// Latin-1 gives one character per byte, so text sizes can be used as file offsets and compared
// with file lengths. A file that cannot be opened reads as empty.
QString readLatin1(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromLatin1(f.readAll());
}

// With KEVRO_SYSTEM_KEEP set, the run's folder stays for a look afterwards.
void keepIfAsked(TempFolder& temp)
{
    // A variable that is set but empty counts as not set.
    if (qEnvironmentVariableIsEmpty("KEVRO_SYSTEM_KEEP")) return;
    temp.dir.setAutoRemove(false);
    qInfo("kept %s", qPrintable(temp.dir.path()));
}

bool anyContains(const QStringList& lines, const QString& text)
{
    for (const QString& l : lines)
        if (l.contains(text)) return true;
    return false;
}

// The tick records each cycle appended to the quote file, cycle by cycle.
struct CycleJournal {
    explicit CycleJournal(QString path) : file(std::move(path)) {}

    // Takes what lies behind the last known end of the file. With seen at 108 and the file now at
    // 270, the piece has 162 characters, or three records of 54. A cycle that wrote nothing adds
    // an empty piece, so the index still counts cycles.
    void afterCycle()
    {
        const QString text = readLatin1(file);
        appended.append(text.mid(seen));
        seen = text.size();
    }

    QString file;
    qsizetype seen = 0;
    QStringList appended;
};

// Leaves out the success flag of splitRecords(); tests that must prove a file well formed call
// that function directly.
QStringList recordsOf(const QString& text, int length)
{
    QStringList out;
    literal::splitRecords(text, length, &out);
    return out;
}

bool questionAsked(const platform::ScriptedDialogs& dialogs, const QString& text)
{
    return anyContains(dialogs.questions, text);
}

} // namespace

// Each test makes its own folder and session, so neither depends on the other having run.
class TestDemoDay : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wholeWeekday();
    void gridListCarriesTheDayOver();
};

void TestDemoDay::wholeWeekday()
{
    TempFolder temp;
    keepIfAsked(temp);
    DemoSession run(temp.dir.path(), QDateTime(marketDay, QTime(8, 4, 50)));
    QVERIFY2(run.ready(), qPrintable(run.failure));
    app::Kevro& kevro = *run.kevro;
    CycleJournal journal(temp.folder.path(kevro.files.tickFile()));

    QElapsedTimer wall;
    wall.start();
    run.open();
    // Start has to come at 08:05 exactly, because the question checked below names that time.
    run.runUntil(QTime(8, 5), stepSeconds);
    run.clickStartStop([&] { journal.afterCycle(); });
    QVERIFY(kevro.state.linkActive);
    QVERIFY(questionAsked(run.dialogs, QStringLiteral("Sono le 08:05")));
    QVERIFY(anyContains(run.printed, QStringLiteral("Link Automatico attivato !")));
    QVERIFY(kevro.state.autoStartPending);

    // From 08:05 to 18:15 is 36600 seconds, which holds 1663 full steps of 22 seconds. With the
    // cycle at Start, at least 1664 cycles are expected below.
    run.runOnEvents(QTime(18, 15), [&] { journal.afterCycle(); });
    QVERIFY(kevro.state.captureIdle);
    run.clickStartStop();
    QVERIFY(!kevro.state.linkActive);
    // Remembered so that mid() can later pick out just the questions asked while closing.
    const int questionsBeforeClose = run.dialogs.questions.size();
    QVERIFY(!kevro.program.CloseProgram());
    qInfo("a whole day: %d cycles in %.1f s", run.cycles, wall.elapsed() / 1000.0);

    // One cycle at Start and one on every 22-second tick from 08:05 to 18:15: none lost.
    QVERIFY2(run.cycles >= 1 + (10 * 3600 + 10 * 60) / 22, qPrintable(QString::number(run.cycles)));
    QVERIFY(kevro.state.closingLayout);
    QVERIFY(kevro.controls.Label2.caption().toInt() > 300);

    // The quote file: whole records only, none quoted before 09:10, no repeats between cycles.
    const QString ticks = readLatin1(temp.folder.path(kevro.files.tickFile()));
    QStringList tickRecords;
    QVERIFY2(literal::splitRecords(ticks, 54, &tickRecords), "malformed tick record");
    QVERIFY(tickRecords.size() > 1000);
    for (const QString& r : std::as_const(tickRecords)) {
        // The time is in HH:MM form with leading zeros, so comparing it as text gives the order of
        // the clock: "09:09" sorts before "09:10".
        const QString time = r.mid(31, 5);
        QVERIFY2(time.at(2) == u':' && time >= QStringLiteral("09:10"), qPrintable(r));
    }
    // The pieces joined again must give the final file, which shows that nothing was written
    // outside the journaled cycles and that no earlier part changed.
    QCOMPARE(journal.appended.join(QString()), ticks);
    QCOMPARE(kevro.controls.Label1.caption(), QString::number(ticks.size()));
    // A set drops duplicates, so equal sizes mean that no record occurs twice within one cycle.
    for (qsizetype n = 0; n < journal.appended.size(); ++n) {
        const QStringList records = recordsOf(journal.appended.at(n), 54);
        QCOMPARE(QSet<QString>(records.cbegin(), records.cend()).size(), records.size());
    }
    // Compares each cycle with the one just before it. A record that comes back after a longer gap
    // is not looked for.
    for (qsizetype n = 1; n < journal.appended.size(); ++n) {
        const QStringList before = recordsOf(journal.appended.at(n - 1), 54);
        const QSet<QString> previous(before.cbegin(), before.cend());
        for (const QString& r : recordsOf(journal.appended.at(n), 54))
            QVERIFY2(!previous.contains(r),
                     qPrintable(QStringLiteral("cycle %1 repeats %2").arg(n).arg(r)));
    }

    // The pre-opening file: whole records, all taken between 08:10 and 10:50.
    const QString pre = readLatin1(temp.folder.path(kevro.files.preOpeningTickFile()));
    QStringList preRecords;
    QVERIFY2(literal::splitRecords(pre, 36, &preRecords), "malformed pre-opening record");
    QVERIFY(!preRecords.isEmpty());
    for (const QString& r : std::as_const(preRecords)) {
        // The time starts at offset 31 here too, although these records are shorter than the
        // 54-character ones.
        const QString clock = r.mid(31, 5);
        QVERIFY2(clock.at(2) == u':' && clock >= QStringLiteral("08:10") &&
                     clock <= QStringLiteral("10:50"),
                 qPrintable(r));
    }

    // The day's messages: the pre-opening wait and hint, the closing wait.
    QVERIFY(anyContains(run.printed, QStringLiteral("Attesa Pre apertura ore 08:15")));
    QVERIFY(anyContains(run.printed, QStringLiteral("Pre Apertura, Passa su 'A'")));
    QVERIFY(anyContains(run.printed,
                        QStringLiteral("Attendi completamento dati chiusura (ore 18:10)")));

    // A decoder in step with the computer, on the right channel and day, in normal mode: none
    // of the warnings about them.
    for (const char* warning :
         {" ? Vtplus e' bloccato ?", " ? Regola l'ora del computer !", "Hai sbagliato Canale ??",
          "Dati del ", "Pre apertura terminata, passa su 'N'"})
        QVERIFY2(!anyContains(run.printed, QString::fromLatin1(warning)), warning);

    // Closing in the closing layout keeps no grid list.
    const QStringList atClose = run.dialogs.questions.mid(questionsBeforeClose);
    QVERIFY(anyContains(atClose, QStringLiteral("Sei sicuro di voler uscire dal programma ?")));
    QVERIFY(!anyContains(atClose, gridListQuestion));
    QVERIFY(!temp.folder.exists(kevro.files.gridListFile()));
}

void TestDemoDay::gridListCarriesTheDayOver()
{
    TempFolder temp;
    keepIfAsked(temp);
    // These outlive the inner block. The first session is destroyed at the end of that block,
    // before the second one opens the same folder.
    QStringList lastCycleRecords;
    QStringList savedLines;
    qint64 firstRunLength = 0;
    {
        DemoSession run(temp.dir.path(), QDateTime(marketDay, QTime(15, 40)));
        QVERIFY2(run.ready(), qPrintable(run.failure));
        app::Kevro& kevro = *run.kevro;
        CycleJournal journal(temp.folder.path(kevro.files.tickFile()));
        run.open();
        run.clickStartStop([&] { journal.afterCycle(); });
        QVERIFY(kevro.state.linkActive);
        run.runUntil(QTime(16, 0), stepSeconds, [&] { journal.afterCycle(); });
        // Twenty minutes hold 54 ticks of 22 seconds, plus the cycle at Start; 50 leaves a little
        // room.
        QVERIFY(run.cycles >= 50);
        run.clickStartStop();
        const int questionsBeforeClose = run.dialogs.questions.size();
        QVERIFY(!kevro.program.CloseProgram());
        QVERIFY(anyContains(run.dialogs.questions.mid(questionsBeforeClose), gridListQuestion));
        QVERIFY(!anyContains(run.printed, QStringLiteral("Controllo dati storici")));

        QVERIFY(temp.folder.exists(kevro.files.gridListFile()));
        savedLines = *temp.folder.readLines(kevro.files.gridListFile());
        QCOMPARE(savedLines.size(), kevro.controls.Label2.caption().toInt());
        QVERIFY(savedLines.size() > 300);
        // Rows of the store count from 1, list entries from 0.
        for (int row = 1; row <= savedLines.size(); ++row)
            QCOMPARE(savedLines.at(row - 1), kevro.store.line(row));
        lastCycleRecords = recordsOf(journal.appended.constLast(), 54);
        firstRunLength = temp.folder.length(kevro.files.tickFile());
    }

    DemoSession again(temp.dir.path(), QDateTime(marketDay, QTime(16, 1)));
    QVERIFY2(again.ready(), qPrintable(again.failure));
    app::Kevro& kevro = *again.kevro;
    again.open();
    // Checked before Start, so the rows and the file length shown can only come from the files of
    // the first session.
    QCOMPARE(kevro.controls.Label2.caption(), QString::number(savedLines.size()));
    QCOMPARE(kevro.controls.Label1.caption(), QString::number(firstRunLength));
    for (int row = 1; row <= savedLines.size(); ++row)
        QCOMPARE(kevro.store.line(row), savedLines.at(row - 1));

    CycleJournal journal(temp.folder.path(kevro.files.tickFile()));
    // Skips what the first session wrote; otherwise the first piece would contain that whole file.
    journal.seen = firstRunLength;
    again.clickStartStop([&] { journal.afterCycle(); });
    QVERIFY(kevro.state.linkActive);
    again.runUntil(QTime(16, 3), stepSeconds, [&] { journal.afterCycle(); });
    again.clickStartStop();
    QVERIFY(journal.appended.size() >= 3);

    // What the grid already showed was written by the earlier run: the restart writes only
    // what changed since.
    QSet<QString> restored;
    // Rebuilds the record each saved row would give if the restart took it for new. Rows without a
    // price are left out.
    for (const QString& l : std::as_const(savedLines))
        if (literal::isPriced(l)) restored.insert(literal::tickRecord(l));
    const QSet<QString> earlier(lastCycleRecords.cbegin(), lastCycleRecords.cend());
    const QStringList first = recordsOf(journal.appended.constFirst(), 54);
    for (const QString& r : first) {
        QVERIFY2(!restored.contains(r), qPrintable(QStringLiteral("restored row again: ") + r));
        QVERIFY2(!earlier.contains(r), qPrintable(QStringLiteral("written before: ") + r));
    }
    // Only rows whose compared part moved on since the save give records.
    int movedRows = 0;
    // The store has gone through the later cycles as well by now, so this count covers more than
    // the first one. That is why it serves as an upper limit and not as an exact number. Changes
    // behind the first 48 characters do not count as a move.
    for (int row = 1; row <= savedLines.size(); ++row)
        if (savedLines.at(row - 1).left(48) != kevro.store.line(row).left(48)) ++movedRows;
    QVERIFY2(
        first.size() <= movedRows,
        qPrintable(QStringLiteral("%1 records, %2 rows moved").arg(first.size()).arg(movedRows)));
}

QTEST_GUILESS_MAIN(TestDemoDay)
#include "test_demo_day.moc"
