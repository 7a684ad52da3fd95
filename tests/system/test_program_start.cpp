/*
 * Starts the built programs as child processes and checks what their command lines decide: the
 * help text, the refusal of wrong arguments, and how a data folder is accepted, refused or made.
 * Each test hands its arguments to start(), which waits for the process to end and gives back its
 * exit status and both output streams. The tests share only that helper and the program paths, and
 * those that need a folder make a temporary one, so they may run in any order.
 */
#include <TempFolder.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

// A Run left at its defaults stands for a program that did not start, hung or crashed. The status
// -1 matches neither 0 nor 2, so such a run fails the status checks.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

// A start of one of the programs that must end on its own at once; no display is there.
Run start(const QString& program, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: a value such as "offscreen" inherited from the test machine would
    // let a graphical start succeed without a display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    p.setProcessEnvironment(env);
    p.start(program, args);
    // False also when the program could not be started. An exit code has no meaning after a crash,
    // so the exit status is asked first. The second wait lets the killed process end before
    // QProcess is destroyed.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

// The paths are fixed at compile time by macros that must expand to string literals, as
// QStringLiteral takes nothing else.
const QString kevro = QStringLiteral(KEVRO_PROGRAM);
const QString teletext = QStringLiteral(TELETEXT_DECODER);
const QString sheets = QStringLiteral(SHEETS_PROGRAM);

} // namespace

// Qt Test fills a table from each slot ending in _data and then runs the slot of the same name
// once per row. QFETCH finds a column by its name and type, so both must agree with addColumn.
class TestProgramStart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // --help answers without a display and gives every option, each with its meaning.
    void helpGivesEveryOption_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("kevro") << kevro
                               << QStringList{"--data-dir <DIR>",
                                              "--demo",
                                              "--seed <N>",
                                              "--date <YYYY-MM-DD>",
                                              "--clock <HH:MM:SS>",
                                              "--speed <X|max>",
                                              "--record <DIR>",
                                              "--headless",
                                              "--start",
                                              "--until <HH:MM:SS>",
                                              "--click <NAME@HH:MM:SS>"};
        QTest::newRow("kevro-teletext") << teletext
                                        << QStringList{"--simulate",
                                                       "--seed <N>",
                                                       "--replay <DIR>",
                                                       "--ts <FILE>",
                                                       "--pid <N>",
                                                       "--record <DIR>",
                                                       "--channel <NAME>",
                                                       "--date <YYYY-MM-DD>",
                                                       "--clock <HH:MM:SS>",
                                                       "--speed <X>",
                                                       "--missing-page <P>",
                                                       "--stuck-page <P>",
                                                       "--misaligned-page <P>",
                                                       "--stall-clock <HH:MM>",
                                                       "--wrong-channel",
                                                       "--quit-at <HH:MM:SS>",
                                                       "--verbose"};
        QTest::newRow("kevro-sheets")
            << sheets << QStringList{"--folder <DIR>", "--open <NAME>", "--commands",
                                     "--verbose",      "--calc",        "--connect <STRING>"};
    }
    void helpGivesEveryOption()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, options);
        const Run r = start(program, {QStringLiteral("--help")});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QString());
        const QString name = QFileInfo(program).fileName();
        // The usage line must name the program as its file is called, so the expected name comes
        // from the path.
        QVERIFY(r.out.startsWith(QStringLiteral("Usage: %1 [options]\n").arg(name)));
        options << QStringLiteral("-h, --help");
        const QStringList lines = r.out.split(u'\n');
        for (const QString& option : options) {
            // An option counts only at the start of a line, after two blanks and with a blank
            // behind it, so a longer option beginning with the same letters is no match. Its value
            // placeholder is part of the text compared.
            const auto line = std::find_if(lines.begin(), lines.end(), [&](const QString& s) {
                return s.startsWith(QStringLiteral("  ") + option + u' ');
            });
            QVERIFY2(line != lines.end(), qPrintable(option));
            // Skips the two leading blanks and the option: for "--demo", 6 characters long, the
            // meaning is sought from index 8. It must be longer than 10 characters and stand on
            // the same line.
            QVERIFY2(line->mid(option.size() + 2).trimmed().size() > 10, qPrintable(*line));
        }
        // A failed start cannot pass here: it gives an empty output, while r.out is known to begin
        // with the usage line.
        QCOMPARE(start(program, {QStringLiteral("-h")}).out, r.out);
    }

    // A wrong command line ends with status 2 and says why on standard error, before
    // anything starts.
    void refusedCommandLines_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("why");
        QTest::newRow("kevro, unknown option")
            << kevro << QStringList{"--headless", "--fast"} << "Unknown option 'fast'.";
        QTest::newRow("kevro, bad speed") << kevro << QStringList{"--demo", "--speed", "fast"}
                                          << "--speed needs max or a number between 0 and 10000";
        QTest::newRow("kevro, a word")
            << kevro << QStringList{"demo"} << "Unexpected argument 'demo'.";
        QTest::newRow("decoder, bad clock")
            << teletext << QStringList{"--clock", "9"} << "--clock needs HH:MM:SS";
        // The help of kevro offers <X|max> but that of the decoder only <X>, so a word that suits
        // one program is refused by the other.
        QTest::newRow("decoder, max speed")
            << teletext << QStringList{"--speed", "max"} << "--speed needs a number above 0";
        QTest::newRow("sheets, missing value")
            << sheets << QStringList{"--open"} << "Missing value after '--open'.";
    }
    void refusedCommandLines()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(QString, why);
        const Run r = start(program, args);
        QCOMPARE(r.status, 2);
        QCOMPARE(r.out, QString());
        const QString name = QFileInfo(program).fileName();
        // The whole of standard error is compared, so one extra warning line fails the test. The
        // name fills both places of %1, and `why` holds only the text between the name and the
        // line end.
        QCOMPARE(
            r.err,
            QStringLiteral("%1: %2\nEvery option with its meaning: %1 --help\n").arg(name, why));
    }

    // A data folder the program cannot make or write in is refused before the run starts,
    // not found out later as files that cannot be read.
    void unusableDataFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("why");
        QTest::newRow("a file") << QStringLiteral("file")
                                << QStringLiteral("it is a file, not a folder");
        QTest::newRow("beneath a file")
            << QStringLiteral("file/day") << QStringLiteral("it cannot be created");
        // On Linux not even root can create a file in /proc, so this row holds whatever user runs
        // the test, which a folder with its write permission removed would not.
        QTest::newRow("not writable")
            << QStringLiteral("/proc") << QStringLiteral("no file can be written in it");
    }
    void unusableDataFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, why);
        TempFolder temp;
        // This empty file is the obstacle the first two rows name, so its name must stay equal to
        // theirs.
        QFile file(temp.dir.filePath(QStringLiteral("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QString path = folder.startsWith(u'/') ? folder : temp.dir.filePath(folder);
        // The last mode has no --headless. As start() leaves no display, a refusal with status 2
        // there shows that the folder is checked before a window is needed.
        for (const QStringList& mode :
             {QStringList{"--headless"}, QStringList{"--headless", "--demo"}, QStringList{}}) {
            const Run r = start(kevro, mode + QStringList{"--data-dir", path});
            QCOMPARE(r.status, 2);
            QCOMPARE(r.out, QString());
            QVERIFY2(r.err.startsWith(
                         QStringLiteral("kevro: cannot use the data folder %1: %2").arg(path, why)),
                     qPrintable(r.err));
        }
        // None of the three refused runs left anything beside the file.
        QCOMPARE(QDir(temp.dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{QStringLiteral("file")});
    }

    // A folder that is not there yet is made, as before.
    void missingDataFolderIsMade()
    {
        TempFolder temp;
        // Two levels are missing, so the parent folder has to be made as well.
        const QString path = temp.dir.filePath(QStringLiteral("new/day"));
        // start() waits for the program to end, so --until closes the run one minute after its
        // start on the event clock.
        const Run r =
            start(kevro, {"--headless", "--demo", "--speed", "max", "--date", "2024-03-13",
                          "--clock", "08:05:00", "--until", "08:06:00", "--data-dir", path});
        QCOMPARE(r.status, 0);
        QVERIFY(QFileInfo(path).isDir());
        // Shows that the program also wrote into the folder it made.
        QVERIFY(QFileInfo::exists(QDir(path).filePath(QStringLiteral("zaveza1.txt"))));
    }
};

// The test itself needs only a QCoreApplication, so it runs without a display too.
QTEST_GUILESS_MAIN(TestProgramStart)
#include "test_program_start.moc"
