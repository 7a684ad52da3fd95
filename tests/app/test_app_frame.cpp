/*
 * Checks the application frame from the outside: settings, message panel, help, dragging,
 * start-up, closing and resizing. A test builds its own FrameFixture, prepares files, control
 * values or scripted answers, calls the object under test or a handler bound in f.actions, and
 * then compares controls, signals and dialogs. Time comes from the fixture's manual clock, so
 * durations are compared in clock seconds and not in real ones. PanelLog and StepLog record only
 * what happens after they are made, so they have to stand before the call they watch. Table tests
 * take inputs and expected results from the _data function of the same name.
 */
#include "FrameFixture.h"

#include <platform/TextForms.h>

#include <QDir>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using platform::Dialogs;

namespace {

// Every change of the message panel's visibility, with the elapsed time it happened at.
struct PanelLog {
    // A showing makes one entry and the hiding after it another, so a plain message gives two. The
    // text is the panel's at that moment, which tells the messages apart when several follow each
    // other.
    struct Event {
        double at;
        bool visible;
        QString text;
    };
    // Starts from the panel's present state, so a panel already visible gives no entry until it
    // hides. The connection keeps this object's address: a log has to stay where it was made, and
    // it is declared after the fixture whose panel it watches.
    PanelLog(platform::Control& panel, platform::Clock& clock) : lastVisible(panel.isVisible())
    {
        QObject::connect(&panel, &platform::Control::changed, &panel, [this, &panel, &clock] {
            // The signal also comes when only the text changes, and those calls are dropped here.
            // A text that replaces another on a visible panel makes no entry: at start-up "Attendi
            // !" followed by "Click Start ..." gives one showing and one hiding, not two pairs.
            if (lastVisible == panel.isVisible()) return;
            lastVisible = panel.isVisible();
            events.append({clock.elapsed(), panel.isVisible(), panel.text()});
        });
    }
    bool lastVisible;
    QList<Event> events;
};

// The members follow the order of Control::setPlace, so Place{10, 20, 900, 700} means left 10, top
// 20, width 900 and height 700. The settings file orders its numbers differently, as the rows of
// settingsDamagedFile show.
struct Place {
    int left, top, width, height;
};

Place placeOf(const platform::Control& c)
{
    return {c.left(), c.top(), c.width(), c.height()};
}

// QCOMPARE needs this operator to compare two places. Nothing here turns a Place into text, so a
// failure tells that they differ but not by how much.
bool operator==(const Place& a, const Place& b)
{
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

constexpr double tolerance = 0.051; // one idle step of the manual clock

// The steps the program announces, by the names the tests use for them.
using Step = void (app::Program::*)();
// Signals without arguments, held as member pointers, so that a test can connect to a step named
// in a data row. historySaveDue carries a pass number and does not fit the type; StepLog connects
// to it separately.
const QList<std::pair<QString, Step>>& programSteps()
{
    using P = app::Program;
    // Built at the first call and kept for the whole run, so callers may use references into the
    // list while they loop over it.
    static const QList<std::pair<QString, Step>> steps{
        {QStringLiteral("startValues"), &P::startValuesDue},
        {QStringLiteral("foreignList"), &P::foreignListDue},
        {QStringLiteral("historyFileUpgrade"), &P::historyFileUpgradeDue},
        {QStringLiteral("chartColours"), &P::chartColoursDue},
        {QStringLiteral("sharedStateReset"), &P::sharedStateResetDue},
        {QStringLiteral("moverListsClear"), &P::moverListsClearDue},
        {QStringLiteral("gridSetup"), &P::gridSetupDue},
        {QStringLiteral("portfolioSetup"), &P::portfolioSetupDue},
        {QStringLiteral("gridListRestore"), &P::gridListRestoreDue},
        {QStringLiteral("chartWindowsDraw"), &P::chartWindowsDrawDue},
        {QStringLiteral("startOfDayWarning"), &P::startOfDayWarningDue},
        {QStringLiteral("captureCycle"), &P::captureCycleDue},
        {QStringLiteral("moverReports"), &P::moverReportsDue},
        {QStringLiteral("chartReadoutClear"), &P::chartReadoutClearDue},
        {QStringLiteral("portfolioClick"), &P::portfolioClickDue},
        {QStringLiteral("chartTransferClick"), &P::chartTransferClickDue},
        {QStringLiteral("everyLinkClose"), &P::everyLinkCloseDue},
        {QStringLiteral("spreadsheetLinkClose"), &P::spreadsheetLinkCloseDue},
    };
    return steps;
}

// Gives a null pointer for a name outside the list, such as "historySave" or "gridListSave". A
// caller has to sort those out first, because a connection needs a real signal.
Step programStep(const QString& name)
{
    for (const auto& [n, step] : programSteps())
        if (n == name) return step;
    return nullptr;
}

// Every step the program announces, in order; the closing saves it asks for too.
struct StepLog {
    // Puts signals and saves into one list, so that the order between them can be checked, for
    // example heldBackSave before historySave:1. Qt calls directly connected slots in the order of
    // connection, so a log made before a handler that throws still notes the step. The fixture's
    // saves keep a pointer to names, so they must not be asked once the log has gone.
    explicit StepLog(FrameFixture& f)
    {
        for (const auto& [name, step] : programSteps())
            QObject::connect(&f.program, step, &context, [this, name] { names << name; });
        // The pass number becomes part of the name, so a pass that is missing, repeated or out of
        // order shows up in the comparison.
        QObject::connect(&f.program, &app::Program::historySaveDue, &context,
                         [this](int pass) { names << QStringLiteral("historySave:%1").arg(pass); });
        f.saves.log = &names;
    }
    QObject context; // ends the connections with the log
    QStringList names;
};

// What LoadWindow announces, in order. startUpSteps compares the log with it before
// InitialiseProgram runs.
const QStringList loadSteps{"startValues", "foreignList", "historyFileUpgrade"};
// What InitialiseProgram announces first, whatever files there are. The steps after these depend
// on the grid list, the quotes and the link, except for "moverReports", which ends the run in each
// case tested here.
const QStringList initialiseStart{"chartColours", "sharedStateReset", "moverListsClear",
                                  "gridSetup", "portfolioSetup"};

} // namespace

// Lets a Place travel in a QVariant, which addColumn<Place> and QFETCH rely on. The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Place)

class TestAppFrame : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Settings file.
    void settingsTextLayout();
    // Qt Test calls a slot ending in _data first and then runs the slot of the same name once for
    // each row it added. The slots run in the order declared here, not in that of the definitions.
    void settingsRoundTrip_data();
    void settingsRoundTrip();
    void settingsDamagedFile_data();
    void settingsDamagedFile();
    void settingsRandomBytesLetStartupGoOn();
    void settingsReadOnlyAtTheHead();
    void settingsCommandAsksFirst();
    void restoreArrangement();
    void closingWithRecordsStillUnsaved_data();
    void closingWithRecordsStillUnsaved();
    void closingReportsAFailedGridListSave();

    // Message panel and dialogs.
    void messageStaysOneSecond();
    void messageStaysARealSecond_data();
    void messageStaysARealSecond();
    void messagesOneAfterAnother();
    void messagesInALockedWindow_data();
    void messagesInALockedWindow();
    void messageInsideAnothersWait();
    void messageJustBeforeMidnight();
    void messageStayAndPrinter();
    void answersAreKept();

    // Help.
    void helpTextsFilled();
    void helpViewerCycle_data();
    void helpViewerCycle();
    void helpFilesInstalledIntoNewFolder();
    void helpTextsFoundByPlace_data();
    void helpTextsFoundByPlace();
    void hoverHelpWrittenOnceAndPendingStatus();
    void hoverHelpNumbers_data();
    void hoverHelpNumbers();

    // Dragging.
    void dragModeCycle();
    void draggingFollowsMode_data();
    void draggingFollowsMode();

    // Program.
    void titleAndBanner();
    void startInEmptyFolder();
    void startWithGridListAndOldQuotes();
    void startWithQuotesButNoGridList();
    void startUpSteps_data();
    void startUpSteps();
    void failingStepIsSkipped_data();
    void failingStepIsSkipped();
    void switchDataMode();
    void closeGuards_data();
    void closeGuards();
    void failingClosingStepIsSkipped_data();
    void failingClosingStepIsSkipped();

    // Layout.
    void resizeRule_data();
    void resizeRule();
    void mainChartToggle();
};

// Pins the layout of the file: the channel after '#', ten charts after '>', then Text3 and the
// window after '<'. A number that is not negative has a blank where the sign would stand. The
// window at left -120, top -45, 9795 wide and 7515 high thus becomes "< 7515,-120,-45, 9795", in
// the order height, left, top, width.
void TestAppFrame::settingsTextLayout()
{
    FrameFixture f;
    // The blanks around the channel are there to be trimmed: the line expected is "#C52_".
    f.controls.Text2.setText(QStringLiteral("  C52_ "));
    // Slot 3 lands in lines[4], since lines[0] holds the channel. A chart line gives the top
    // before the left: chart 0, designed at left 6840 and top 2880, is written as ">, 2880, 6840".
    f.chartSlots[3].securityKey = QStringLiteral("ENI");
    f.controls.Form1.setPlace(-120, -45, 9795, 7515);
    const QStringList lines = f.settings.settingsText().split(QStringLiteral("\r\n"));
    // The line end after the 13th line leaves an empty last piece when the text is split, hence
    // 14.
    QCOMPARE(lines.size(), 14); // 13 lines, each ended by CR LF
    QCOMPARE(lines[0], QStringLiteral("#C52_"));
    QCOMPARE(lines[1], QStringLiteral(">, 2880, 6840"));
    QCOMPARE(lines[4], QStringLiteral(">ENI, 2280, 6840"));
    QCOMPARE(lines[11], QStringLiteral("< 1080, 2520"));
    QCOMPARE(lines[12], QStringLiteral("< 7515,-120,-45, 9795"));
    QCOMPARE(lines[13], QString());
}

void TestAppFrame::settingsRoundTrip_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("savedChannel");
    QTest::addColumn<QString>("key0");
    QTest::addColumn<QString>("key9");
    QTest::addColumn<Place>("window");
    QTest::addColumn<Place>("chart9");

    // The string literals fill QString columns: Qt Test stores a const char* given to a row as a
    // QString.
    QTest::newRow("design places")
        << "C52_"
        << "C52_"
        << "ENI"
        << "FIAT" << Place{3060, 1695, 9795, 7515} << Place{6840, 2280, 2895, 1815};
    QTest::newRow("negative window place")
        << "C52_"
        << "C52_"
        << "ENI"
        << "TIM" << Place{-300, -15, 8000, 6000} << Place{-60, -90, 2895, 1815};
    QTest::newRow("trimmed channel")
        << "  Rai 1  "
        << "Rai 1"
        << "ENI"
        << "TIM" << Place{0, 0, 9795, 7515} << Place{6840, 2280, 2895, 1815};
    // An empty key is a value like any other. The loading fixture starts with "OLD" in slot 0, and
    // this row wants it replaced by the empty key, not kept.
    QTest::newRow("empty chart keys")
        << "C52_"
        << "C52_"
        << ""
        << "" << Place{3060, 1695, 9795, 7515} << Place{100, 200, 2895, 1815};
}

// Saves with one fixture and loads with another, so only the text of the file can carry the values
// across.
void TestAppFrame::settingsRoundTrip()
{
    QFETCH(QString, channel);
    QFETCH(QString, savedChannel);
    QFETCH(QString, key0);
    QFETCH(QString, key9);
    QFETCH(Place, window);
    QFETCH(Place, chart9);

    FrameFixture saver;
    saver.controls.Text2.setText(channel);
    saver.chartSlots[0].securityKey = key0;
    saver.chartSlots[9].securityKey = key9;
    saver.controls.Form1.setPlace(window.left, window.top, window.width, window.height);
    saver.controls.Picture1[9]->setPlace(chart9.left, chart9.top, chart9.width, chart9.height);
    // Only left and top are compared after loading, because the line for Text3 holds just two
    // numbers; the width and height given here do not travel.
    saver.controls.Text3.setPlace(-15, 30, 3375, 4200);
    QVERIFY(saver.settings.SaveSettings());
    const QString text = *saver.folder.readAll(QStringLiteral("Divezu.cfg"));

    FrameFixture loader;
    loader.chartSlots[0].securityKey = QStringLiteral("OLD");
    loader.write(QStringLiteral("Divezu.cfg"), text.toLatin1());
    // Gathers the signal sent for a chart line. Ten entries are expected, and the last has to be
    // slot 9 with its key.
    QList<std::pair<int, QString>> labelled;
    QObject::connect(&loader.settings, &app::SettingsFile::chartWindowRead,
                     [&](int i, const QString& key) {
                         labelled.append({i, key});
                     });
    QCOMPARE(loader.settings.LoadSettings(), 13);
    QCOMPARE(loader.controls.Text2.text(), savedChannel);
    QCOMPARE(loader.chartSlots[0].securityKey, key0);
    QCOMPARE(loader.chartSlots[9].securityKey, key9);
    // The main chart has no line of its own in the file: after a full reading it holds the key of
    // slot 0.
    QCOMPARE(loader.chartSlots[quotes::mainChartSlot].securityKey, key0);
    QCOMPARE(placeOf(loader.controls.Form1), window);
    QCOMPARE(placeOf(*loader.controls.Picture1[9]), chart9);
    QCOMPARE(loader.controls.Text3.left(), -15);
    QCOMPARE(loader.controls.Text3.top(), 30);
    QCOMPARE(labelled.size(), 10);
    QCOMPARE(labelled[9], std::make_pair(9, key9));
}

void TestAppFrame::settingsDamagedFile_data()
{
    QTest::addColumn<QByteArray>("file");
    // The number of lines taken over before the reading ended, which is also what LoadSettings
    // returns.
    QTest::addColumn<int>("applied");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("key0");
    QTest::addColumn<QString>("mainKey");
    QTest::addColumn<Place>("chart0");
    QTest::addColumn<Place>("window");

    // The places the controls start with; they are expected wherever the reading ends before the
    // line that would change them.
    const Place chartDesign{6840, 2880, 2895, 1815};
    const Place windowDesign{3060, 1695, 9795, 7515};
    // Thirteen lines: the channel, ten charts, Text3 and the window. A chart gives top and left,
    // so 100, 200 becomes Place{200, 100, ...} with the size left as designed. The window gives
    // height, left, top, width, so 700, 10, 20, 900 becomes Place{10, 20, 900, 700}.
    const QByteArray full = "#Ch\r\n>ENI, 100, 200\r\n>,1,2\r\n>,1,2\r\n>,1,2\r\n>,1,2\r\n>,1,2\r\n"
                            ">,1,2\r\n>,1,2\r\n>,1,2\r\n>,1,2\r\n< 5, 6\r\n< 700, 10, 20, 900\r\n";

    QTest::newRow("complete file")
        << full << 13 << "Ch"
        << "ENI"
        << "ENI" << Place{200, 100, 2895, 1815} << Place{10, 20, 900, 700};
    QTest::newRow("lines after the 13th ignored")
        << QByteArray(full + "#Other\r\n>X,1,1\r\n") << 13 << "Ch"
        << "ENI"
        << "ENI" << Place{200, 100, 2895, 1815} << Place{10, 20, 900, 700};
    // The second line has no line end and still counts. The reading stops because the file ends
    // and not because of a bad line, so the main chart does get the key of slot 0.
    QTest::newRow("truncated after line 2") << QByteArray("#Ch\r\n>ENI, 100, 200") << 2 << "Ch"
                                            << "ENI"
                                            << "ENI" << Place{200, 100, 2895, 1815} << windowDesign;
    // A line that lacks a comma stops the reading for good. What came before it stays, the sound
    // line after it is not used, and the main chart gets no key, unlike in a file that merely ends
    // early.
    QTest::newRow("missing comma ends the reading")
        << QByteArray("#Ch\r\n>ENI, 100, 200\r\n>TIM 5\r\n>X,1,2\r\n") << 2 << "Ch"
        << "ENI"
        << "" << Place{200, 100, 2895, 1815} << windowDesign;
    // Twelve lines apply and only the last one is bad, yet the main chart goes without its key:
    // that is handed over only when no bad line has stopped the reading.
    QTest::newRow("window line lacking a comma")
        << QByteArray(QByteArray(full).replace("< 700, 10, 20, 900", "< 700, 10, 20")) << 12 << "Ch"
        << "ENI"
        << "" << Place{200, 100, 2895, 1815} << windowDesign;
    // Both commas are there, so the line counts; "xx" and "-" are read as 0 instead of stopping
    // the reading. The bare '#' sets an empty channel in place of the starting one.
    QTest::newRow("garbage numbers read as 0") << QByteArray("#\r\n>A,xx,-\r\n") << 2 << ""
                                               << "A"
                                               << "A" << Place{0, 0, 2895, 1815} << windowDesign;
    QTest::newRow("missing numbers read as 0") << QByteArray("#\r\n>A,,\r\n") << 2 << ""
                                               << "A"
                                               << "A" << Place{0, 0, 2895, 1815} << windowDesign;
    // LF alone ends a line just as CR LF does. What follows the second number, here ",9", is
    // dropped, which leaves top 7 and left 8.
    QTest::newRow("lone LF line ends and extra commas")
        << QByteArray("#C\n>B, 7, 8,9\n") << 2 << "C"
        << "B"
        << "B" << Place{8, 7, 2895, 1815} << windowDesign;
    // With no line at all nothing is touched: the channel keeps its starting "C52_" and the places
    // stay as designed.
    QTest::newRow("empty file") << QByteArray() << 0 << "C52_"
                                << ""
                                << "" << chartDesign << windowDesign;
    // Five thousand digits fit no integer type, so the reader has to hold the number at 10,000,000
    // in either direction instead of overflowing. The first number is the top, hence top 10000000
    // and left -10000000.
    QTest::newRow("very long number held at a limit")
        << QByteArray("#\r\n>A," + QByteArray(5000, '9') + ",-" + QByteArray(5000, '9') + "\r\n")
        << 2 << ""
        << "A"
        << "A" << Place{-10000000, 10000000, 2895, 1815} << windowDesign;
}

void TestAppFrame::settingsDamagedFile()
{
    QFETCH(QByteArray, file);
    QFETCH(int, applied);
    QFETCH(QString, channel);
    QFETCH(QString, key0);
    QFETCH(QString, mainKey);
    QFETCH(Place, chart0);
    QFETCH(Place, window);

    FrameFixture f;
    f.write(QStringLiteral("Divezu.cfg"), file);
    QCOMPARE(f.settings.LoadSettings(), applied);
    QCOMPARE(f.controls.Text2.text(), channel);
    QCOMPARE(f.chartSlots[0].securityKey, key0);
    QCOMPARE(f.chartSlots[quotes::mainChartSlot].securityKey, mainKey);
    QCOMPARE(placeOf(*f.controls.Picture1[0]), chart0);
    QCOMPARE(placeOf(f.controls.Form1), window);
}

// Sends noise through the whole start-up and not just through LoadSettings, since what matters is
// that the steps after the settings are still reached.
void TestAppFrame::settingsRandomBytesLetStartupGoOn()
{
    // The fixed seed gives the same bytes in every run, so a failure can be repeated. The noise
    // grows with the round, from 4096 to 4096 + 19 * 997 = 23039 bytes.
    QRandomGenerator random(20240304);
    for (int round = 0; round < 20; ++round) {
        FrameFixture f;
        QByteArray bytes(4096 + round * 997, '\0');
        for (char& b : bytes)
            b = static_cast<char>(random.bounded(256));
        if (round % 2) bytes.append(QByteArray(2'000'000, 'x')); // one very long line
        f.write(QStringLiteral("Divezu.cfg"), bytes);
        f.program.LoadWindow();
        f.program.InitialiseProgram();
        // The initialisation went past the settings to its end.
        QCOMPARE(f.controls.Text5.text(), QStringLiteral("Click Start per attivare il link !"));
        QVERIFY(!f.controls.Text5.isVisible());
        QVERIFY(!f.help.helpText(1).isEmpty());
    }
}

// The thirteen lines are read; what follows them, or a first line of megabytes, is not.
void TestAppFrame::settingsReadOnlyAtTheHead()
{
    FrameFixture f;
    QByteArray file = f.settings.settingsText().toLatin1();
    file.append(QByteArray(8'000'000, 'x'));
    f.write(QStringLiteral("Divezu.cfg"), file);
    QCOMPARE(f.settings.LoadSettings(), 13);

    // The first line is longer than the part that is read, so the text is cut inside the channel.
    // One line applies, ">A, 1, 2" is not reached, and the channel keeps only the beginning of the
    // long line.
    f.write(QStringLiteral("Divezu.cfg"), "#" + QByteArray(8'000'000, 'c') + "\r\n>A, 1, 2\r\n");
    QCOMPARE(f.settings.LoadSettings(), 1);
    QVERIFY(f.controls.Text2.text().size() < 100'000);
    QVERIFY(f.controls.Text2.text().startsWith(QStringLiteral("ccc")));
}

void TestAppFrame::settingsCommandAsksFirst()
{
    FrameFixture f;
    // Queued answers are given out in order, one for each question. With No the question is
    // recorded but no file may appear.
    f.dialogs.queueAnswer(Dialogs::No);
    f.settings.SaveSettingsCommand();
    QVERIFY(!f.folder.exists(QStringLiteral("Divezu.cfg")));
    QCOMPARE(f.dialogs.questions,
             QStringList{QStringLiteral("Sei sicuro di voler salvare il nome del canale\r\nle "
                                        "dimensioni delle finestre ed i nomi dei 10 titoli "
                                        "default ?")});

    f.dialogs.queueAnswer(Dialogs::Yes);
    // Connected after the refused save, so the first entry belongs to the confirmed one.
    PanelLog log(f.controls.Text5, f.clock);
    f.settings.SaveSettingsCommand();
    QVERIFY(f.folder.exists(QStringLiteral("Divezu.cfg")));
    QCOMPARE(log.events.first().text, QStringLiteral("Dati salvati !"));
}

void TestAppFrame::restoreArrangement()
{
    FrameFixture f;
    int pageSlotResets = 0;
    QObject::connect(&f.settings, &app::SettingsFile::arrangementRestored,
                     [&] { ++pageSlotResets; });

    // There is no file yet: the call has to say so and return without a question, since a Yes
    // would have nothing to load.
    f.settings.RestoreArrangement();
    QCOMPARE(f.controls.Text5.text(), QStringLiteral("Ancora non vi sono dati"));
    QVERIFY(f.dialogs.questions.isEmpty());

    f.write(QStringLiteral("Divezu.cfg"), "#Saved\r\n");
    // Gives the call something to lose. A No has to leave the tick buffer and the channel as they
    // are; a Yes has to empty the buffer and take the channel from the file.
    f.state.dataFileLength = 10;
    f.state.tickBuffer = QStringLiteral("record\r\n");
    f.dialogs.queueAnswer(Dialogs::No);
    f.settings.RestoreArrangement();
    QCOMPARE(f.state.tickBuffer.text(), QStringLiteral("record\r\n"));
    QCOMPARE(f.controls.Text2.text(), QStringLiteral("C52_"));

    f.dialogs.queueAnswer(Dialogs::Yes);
    f.settings.RestoreArrangement();
    QCOMPARE(f.dialogs.questions.last(),
             QStringLiteral("Sei sicuro di voler caricare i dati e "
                            "le\r\nposizioni dell'ultimo salvataggio ?"));
    QVERIFY(f.state.tickBuffer.isEmpty());
    QCOMPARE(f.controls.Text2.text(), QStringLiteral("Saved"));
    QVERIFY(f.controls.Form1.caption().startsWith(f.program.versionBanner)); // reinitialised
    // One signal over three calls: neither the missing file nor the No may announce a restored
    // arrangement.
    QCOMPARE(pageSlotResets, 1);
}

// showMessage returns only after the panel is hidden again, so both entries are in the log right
// after the call, one clock second apart.
void TestAppFrame::messageStaysOneSecond()
{
    FrameFixture f;
    PanelLog log(f.controls.Text5, f.clock);
    const double start = f.clock.elapsed();
    f.messages.showMessage(QStringLiteral("uno"));
    QCOMPARE(log.events.size(), 2);
    QVERIFY(log.events[0].visible);
    QCOMPARE(log.events[0].text, QStringLiteral("uno"));
    QVERIFY(!log.events[1].visible);
    QVERIFY(qAbs(log.events[1].at - start - 1.0) <= tolerance);
}

// The panel shows for the longer of one clock second and the shortest show times the clock's
// speed. At speed 20 that is 1.0 * 20 = 20 clock seconds; at speed 0.5 the product is only 0.5, so
// the full clock second holds. A shortest show of 0 leaves just the one second.
void TestAppFrame::messageStaysARealSecond_data()
{
    QTest::addColumn<double>("speed");
    QTest::addColumn<double>("shortestShow"); // real seconds; none without a window
    QTest::addColumn<double>("clockSeconds"); // how long the panel shows, on the clock
    QTest::newRow("no window, fast clock") << 20.0 << 0.0 << 1.0;
    QTest::newRow("window, real time") << 1.0 << 1.0 << 1.0;
    QTest::newRow("window, speed 20") << 20.0 << 1.0 << 20.0;
    QTest::newRow("window, slow clock") << 0.5 << 1.0 << 1.0;
}

// Messages are there to be read: with a window, a clock that runs fast does not shorten them.
void TestAppFrame::messageStaysARealSecond()
{
    QFETCH(double, speed);
    QFETCH(double, shortestShow);
    QFETCH(double, clockSeconds);
    FrameFixture f;
    f.clock.setSpeed(speed);
    f.messages.setShortestShow(shortestShow);
    PanelLog log(f.controls.Text5, f.clock);
    const double start = f.clock.elapsed();
    f.messages.showMessage(QStringLiteral("uno"));
    QCOMPARE(log.events.size(), 2);
    QVERIFY(!log.events[1].visible);
    QVERIFY2(qAbs(log.events[1].at - start - clockSeconds) <= tolerance,
             qPrintable(QString::number(log.events[1].at - start)));
}

// What a capture cycle shows while it holds the window locked: the cycle does not wait for
// the messages, and each one still has its real second on the panel.
void TestAppFrame::messagesInALockedWindow_data()
{
    QTest::addColumn<double>("shortestShow"); // real seconds; none without a window
    QTest::addColumn<QStringList>("steps");   // msg:TEXT, stay:TEXT, notice:TEXT (the
                                              // cycle's own, written on the panel), hide
    QTest::addColumn<double>("clockTaken");   // clock seconds the steps took
    QTest::addColumn<QStringList>("panel");   // what the panel shows at real 0.5, 1.5, 2.5 s

    const QStringList one{QStringLiteral("msg:uno")};
    // With a shortest show of 0 the lock changes nothing: the call waits its clock second, and the
    // panel is empty long before the first look at clock second 10.
    QTest::newRow("no window: the wait of the cycle")
        << 0.0 << one << 1.0 << QStringList{QString(), QString(), QString()};
    QTest::newRow("window: a real second, no wait")
        << 1.0 << one << 0.0 << QStringList{QStringLiteral("uno"), QString(), QString()};
    QTest::newRow("window: two messages take turns")
        << 1.0 << QStringList{QStringLiteral("msg:uno"), QStringLiteral("msg:due")} << 0.0
        << QStringList{QStringLiteral("uno"), QStringLiteral("due"), QString()};
    // Two turns and not four: "due" is already waiting and "uno" is still on the panel when they
    // come again, so neither gets another turn. With one more turn the third look would find a
    // text.
    QTest::newRow("window: the same message waits once")
        << 1.0
        << QStringList{QStringLiteral("msg:uno"), QStringLiteral("msg:due"),
                       QStringLiteral("msg:due"), QStringLiteral("msg:uno")}
        << 0.0 << QStringList{QStringLiteral("uno"), QStringLiteral("due"), QString()};
    // "Attendi" and the hide after it both come during the turn of "uno". They may neither cut
    // that turn short nor leave a text behind it.
    QTest::newRow("window: a step's own notice gives way")
        << 1.0
        << QStringList{QStringLiteral("msg:uno"), QStringLiteral("stay:Attendi"),
                       QStringLiteral("hide")}
        << 0.0 << QStringList{QStringLiteral("uno"), QString(), QString()};
    // This notice is written straight on the control, past the message centre, so it does cover
    // "uno". The hide that follows has to bring the running turn back: "uno" is there at the first
    // look and "due" at the second.
    QTest::newRow("window: the cycle's notice covers a message for a moment")
        << 1.0
        << QStringList{QStringLiteral("msg:uno"), QStringLiteral("msg:due"),
                       QStringLiteral("notice:Aggiornamento"), QStringLiteral("hide")}
        << 0.0 << QStringList{QStringLiteral("uno"), QStringLiteral("due"), QString()};
    // No turn is running, so the stay goes on the panel at once. It has no end of its own and is
    // still there at the third look.
    QTest::newRow("window: a stay after the turns stays")
        << 1.0 << QStringList{QStringLiteral("hide"), QStringLiteral("stay:Attendi")} << 0.0
        << QStringList{QStringLiteral("Attendi"), QStringLiteral("Attendi"),
                       QStringLiteral("Attendi")};
}

void TestAppFrame::messagesInALockedWindow()
{
    QFETCH(double, shortestShow);
    QFETCH(QStringList, steps);
    QFETCH(double, clockTaken);
    QFETCH(QStringList, panel);
    // At this speed a turn of one real second lasts 20 clock seconds. The looks at real 0.5, 1.5
    // and 2.5 fall on clock seconds 10, 30 and 50, the middle of the first, second and third turn.
    constexpr double speed = 20.0;
    FrameFixture f;
    f.clock.setSpeed(speed);
    f.messages.setShortestShow(shortestShow);
    f.messages.setWindowLocked(true);
    // Taken before the steps, because the looks count from the first message and not from the
    // unlocking.
    const double start = f.clock.elapsed();
    for (const QString& step : steps) {
        // Everything after the first colon. "hide" has no colon, so its text is empty and it falls
        // to the last branch.
        const QString text = step.section(u':', 1);
        if (step.startsWith(QStringLiteral("msg:"))) {
            f.messages.showMessage(text);
        } else if (step.startsWith(QStringLiteral("stay:"))) {
            f.messages.showMessageStay(text);
        } else if (step.startsWith(QStringLiteral("notice:"))) {
            f.controls.Text5.setText(text);
            f.controls.Text5.show();
        } else {
            f.messages.hideMessage();
        }
    }
    // In the rows with a window the steps must take no clock time: a locked cycle goes on while
    // its messages wait for their turns.
    QVERIFY(qAbs(f.clock.elapsed() - start - clockTaken) <= tolerance);
    // Unlocked before the first look, so the turns still to come have to run on after the lock has
    // ended.
    f.messages.setWindowLocked(false);

    QStringList seen;
    for (const double real : {0.5, 1.5, 2.5}) {
        // Goes in small steps, so that the end of one turn and the start of the next are met in
        // order rather than jumped over together. processEvents delivers what Qt has queued in
        // between.
        while (f.clock.elapsed() < start + real * speed) {
            f.clock.advance(0.25);
            QCoreApplication::processEvents();
        }
        seen << (f.controls.Text5.isVisible() ? f.controls.Text5.text() : QString());
    }
    QCOMPARE(seen, panel);
}

// The calls do not overlap: the second begins when the first has returned, so the hidings come 1
// and 2 clock seconds after the start. Each wait may miss by one idle step, hence the doubled
// tolerance for the second.
void TestAppFrame::messagesOneAfterAnother()
{
    FrameFixture f;
    PanelLog log(f.controls.Text5, f.clock);
    const double start = f.clock.elapsed();
    f.messages.showMessage(QStringLiteral("uno"));
    f.messages.showMessage(QStringLiteral("due"));
    QCOMPARE(log.events.size(), 4);
    QCOMPARE(log.events[2].text, QStringLiteral("due"));
    QVERIFY(qAbs(log.events[1].at - start - 1.0) <= tolerance);
    QVERIFY(qAbs(log.events[3].at - start - 2.0) <= 2 * tolerance);
}

// A timer fires inside the wait of the first message and shows another, so one wait is nested in
// the other. The inner message starts at 0.4 s and ends at 1.4 s. The outer one must not hide the
// newer text at 1.0 s, nor wait a further second once the inner call is back.
void TestAppFrame::messageInsideAnothersWait()
{
    FrameFixture f;
    // Made without a parent, so the unique_ptr owns the timer. Being declared after the fixture,
    // it is destroyed before the clock that created it.
    std::unique_ptr<platform::ClockTimer> timer(f.clock.createTimer(nullptr));
    double innerEnd = -1;
    int ticks = 0;
    QObject::connect(timer.get(), &platform::ClockTimer::timeout, timer.get(), [&] {
        // Setting the interval to 0 below stops the timer, which the count of one tick checks.
        // Should another tick come all the same, this keeps it from opening a further nested
        // message.
        if (++ticks > 1) return;
        timer->setInterval(0);
        f.messages.showMessage(QStringLiteral("interna"));
        innerEnd = f.clock.elapsed();
    });
    timer->setInterval(400);
    const double start = f.clock.elapsed();
    f.messages.showMessage(QStringLiteral("esterna"));
    const double outerEnd = f.clock.elapsed();

    QCOMPARE(ticks, 1);
    QVERIFY(innerEnd > 0);
    // Both waits end one second after the later message.
    QVERIFY(qAbs(outerEnd - innerEnd) <= tolerance);
    QVERIFY(qAbs(outerEnd - start - 1.4) <= 2 * tolerance);
    QVERIFY(!f.controls.Text5.isVisible());
    QCOMPARE(f.controls.Text5.text(), QStringLiteral("interna"));
}

// The wait runs from 23:59:59.7 to 00:00:00.7 of the next day. Measured by the time of day it
// would see the clock fall back at midnight; elapsed() goes on, so the message lasts its one
// second and the date becomes 5 March.
void TestAppFrame::messageJustBeforeMidnight()
{
    FrameFixture f(QDateTime(QDate(2024, 3, 4), QTime(23, 59, 59, 700)));
    PanelLog log(f.controls.Text5, f.clock);
    const double start = f.clock.elapsed();
    f.messages.showMessage(QStringLiteral("mezzanotte"));
    QCOMPARE(log.events.size(), 2);
    QVERIFY(qAbs(log.events[1].at - start - 1.0) <= tolerance);
    QCOMPARE(f.clock.date(), QDate(2024, 3, 5));
}

// None of these calls waits, so the clock stands still and each printed line carries 10:00:00.
// Hiding the panel prints nothing, which leaves four lines: stay, status, question and answer.
void TestAppFrame::messageStayAndPrinter()
{
    FrameFixture f;
    QStringList printed;
    f.messages.setPrinter([&](const QString& line) { printed.append(line); });
    const double start = f.clock.elapsed();
    f.messages.showMessageStay(QStringLiteral("Attendi !"));
    QVERIFY(f.controls.Text5.isVisible());
    QCOMPARE(f.clock.elapsed(), start);
    f.messages.hideMessage();
    QVERIFY(!f.controls.Text5.isVisible());
    f.messages.showStatus(QStringLiteral("stato"));
    QCOMPARE(f.controls.Text4.text(), QStringLiteral("stato"));
    f.dialogs.queueAnswer(Dialogs::Yes);
    f.messages.askYesNo(QStringLiteral("Domanda ?"));
    QCOMPARE(printed, (QStringList{QStringLiteral("10:00:00 [stay] Attendi !"),
                                   QStringLiteral("10:00:00 [status] stato"),
                                   QStringLiteral("10:00:00 [?] Domanda ?"),
                                   QStringLiteral("10:00:00 [answer] Si")}));
}

// askYesNo returns the number of the button, 7 for No and 6 for Yes, and keeps it in answer.
// informUser overwrites that with 1, so code that needs an answer has to read it before the next
// dialog.
void TestAppFrame::answersAreKept()
{
    FrameFixture f;
    f.dialogs.queueAnswers({Dialogs::No, Dialogs::Yes});
    QCOMPARE(f.messages.askYesNo(QStringLiteral("a")), 7);
    QCOMPARE(f.messages.answer, 7);
    QCOMPARE(f.messages.askYesNo(QStringLiteral("b")), 6);
    QCOMPARE(f.messages.answer, 6);
    f.messages.informUser(QStringLiteral("c"));
    QCOMPARE(f.messages.answer, 1);
    QCOMPARE(f.dialogs.informations, QStringList{QStringLiteral("c")});
}

void TestAppFrame::helpTextsFilled()
{
    FrameFixture f;
    QVERIFY(f.help.helpText(1).isEmpty());
    f.help.FillHelpTexts();
    // The comparison works in both directions: numbers 15 and 25 have to be empty, and any other
    // number up to helpTextCount must have a text.
    for (int n = 1; n <= app::HelpViewer::helpTextCount; ++n)
        QCOMPARE(f.help.helpText(n).isEmpty(), n == 15 || n == 25);
    QCOMPARE(f.help.helpText(17), QStringLiteral("Mostra l'help del programma"));
    QCOMPARE(f.help.helpText(47),
             QStringLiteral("Attiva il grafico storico (Sto=1) e lo disattiva (Sto=0) per una "
                            "maggiore velocita' di elaborazione ed inserimento nomi nei grafici"));
    // 48 lies past the last text and gives an empty string. Were it within helpTextCount, the loop
    // above would have demanded a text for it.
    QCOMPARE(f.help.helpText(48), QString());
}

void TestAppFrame::helpViewerCycle_data()
{
    QTest::addColumn<bool>("helpFile");
    QTest::addColumn<bool>("faqFile");
    // Actions: 'c' click on Command9, 'd' double click on Text7. After each: the report window's
    // text ("" when hidden, "H" help, "F" FAQ) and the caption.
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("captions");

    QTest::newRow("both files, four clicks")
        << true << true << "cccc" << QStringList{"H", "F", "", "H"}
        << QStringList{"help", "faq", "help", "help"};
    // Without the FAQ the second click goes straight to hiding the window, the caption stays
    // "help", and no message is shown about the missing file.
    QTest::newRow("no FAQ file") << true << false << "ccc" << QStringList{"H", "", "H"}
                                 << QStringList{"help", "help", "help"};
    QTest::newRow("no help file") << false << true << "cc" << QStringList{"", ""}
                                  << QStringList{"help", "help"};
    // The double click hides the window but leaves the caption at "faq". The next click shows the
    // help under that caption, and the one after it goes by the caption: it hides the window and
    // sets "help" again, where a caption of "help" would have led on to the FAQ.
    QTest::newRow("closed by double click while faq")
        << true << true << "ccdcc" << QStringList{"H", "F", "", "H", ""}
        << QStringList{"help", "faq", "faq", "faq", "help"};
}

void TestAppFrame::helpViewerCycle()
{
    QFETCH(bool, helpFile);
    QFETCH(bool, faqFile);
    QFETCH(QString, actions);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, captions);

    FrameFixture f;
    if (helpFile) f.write(QStringLiteral("zaveza1.txt"), "H");
    if (faqFile) f.write(QStringLiteral("kevrrfaq.txt"), "F");
    PanelLog log(f.controls.Text5, f.clock);
    for (int i = 0; i < actions.size(); ++i) {
        const QString control =
            actions[i] == QLatin1Char('c') ? QStringLiteral("Command9") : QStringLiteral("Text7");
        // Goes through the handlers that bindFrameActions put into the maps, so the binding of the
        // control names is checked together with the viewer.
        if (actions[i] == QLatin1Char('c'))
            f.actions.click.value(control)();
        else
            f.actions.doubleClick.value(control)();
        const QString text = f.controls.Text7.isVisible() ? f.controls.Text7.text() : QString();
        QCOMPARE(text, shown[i]);
        QCOMPARE(f.controls.Command9.caption(), captions[i]);
    }
    // A click that finds no help file shows its message for the usual second, which makes two
    // entries for each action: four for "cc".
    if (!helpFile) {
        QCOMPARE(log.events.size(), 2 * actions.size());
        QCOMPARE(log.events.first().text, QStringLiteral("Non trovo il file zaveza1.txt !"));
    } else {
        QVERIFY(log.events.isEmpty());
    }
}

// The help and FAQ texts shipped with the program reach a new folder; a user's own stay.
void TestAppFrame::helpFilesInstalledIntoNewFolder()
{
    FrameFixture f;
    // Put there before installing: an existing text has to survive, while the missing help file is
    // added beside it.
    f.write(QStringLiteral("kevrrfaq.txt"), "mine");
    // KEVRO_HELP_DIR has to expand to a string literal, as QStringLiteral needs one. It names the
    // folder the shipped texts are copied from.
    QVERIFY(app::HelpViewer::InstallHelpFiles(f.folder, QStringLiteral(KEVRO_HELP_DIR)));
    QCOMPARE(f.folder.readAll(QStringLiteral("kevrrfaq.txt")), QStringLiteral("mine"));
    const QString help = f.folder.readAll(QStringLiteral("zaveza1.txt")).value_or(QString());
    QVERIFY(help.contains(QStringLiteral("Start/Stop")));
    QVERIFY(help.contains(QStringLiteral("kevro-teletext")));
    // 8-bit text with CR LF line ends, like every file of the program.
    QVERIFY(!help.contains(QRegularExpression(QStringLiteral("[^\\r]\\n"))));
    for (QChar c : help)
        QVERIFY(c.unicode() < 256);

    f.actions.click.value(QStringLiteral("Command9"))();
    QVERIFY(f.controls.Text7.isVisible());
    QCOMPARE(f.controls.Text7.text(), help);

    // Nothing to copy from: the failure is told and no folder is made.
    platform::WorkFolder nowhere(f.temp.dir.path() + QStringLiteral("/missing/deeper"));
    // A WorkFolder may name a folder that does not exist, and it then counts as empty. Neither
    // this question nor the failed installation may create it.
    QVERIFY(nowhere.isEmpty());
    QVERIFY(
        !app::HelpViewer::InstallHelpFiles(nowhere, f.temp.dir.path() + QStringLiteral("/none")));
    QVERIFY(!QFileInfo::exists(nowhere.directory()));
}

void TestAppFrame::helpTextsFoundByPlace_data()
{
    // Which places hold a copy: "own" (the data folder, by the name given), "installed",
    // "source" (the source tree of a build folder).
    QTest::addColumn<QStringList>("helpCopies");
    QTest::addColumn<QStringList>("faqCopies");
    QTest::addColumn<QStringList>("shown"); // Text7 after the first and the second click

    const QStringList all{QStringLiteral("own:zaveza1.txt"), QStringLiteral("installed"),
                          QStringLiteral("source")};
    // The help lies in all three places and the folder's own copy wins. The rows after this take
    // places away one by one: next comes the installed copy, then that of the source tree.
    QTest::newRow("the folder's own copy first")
        << all << QStringList{QStringLiteral("own:kevrrfaq.txt"), QStringLiteral("installed")}
        << QStringList{QStringLiteral("own help"), QStringLiteral("own faq")};
    // The folder's own files are found whatever the case of their names, also on a file system
    // that tells "ZAVEZA1.TXT" from "zaveza1.txt". An installed copy with the exact name must not
    // win over them.
    QTest::newRow("the folder's copy named in other letters")
        << QStringList{QStringLiteral("own:ZAVEZA1.TXT"), QStringLiteral("installed")}
        << QStringList{QStringLiteral("own:Kevrrfaq.txt")}
        << QStringList{QStringLiteral("own help"), QStringLiteral("own faq")};
    QTest::newRow("the installed copy")
        << QStringList{QStringLiteral("installed"), QStringLiteral("source")}
        << QStringList{QStringLiteral("installed"), QStringLiteral("source")}
        << QStringList{QStringLiteral("installed help"), QStringLiteral("installed faq")};
    QTest::newRow("the source tree's copy")
        << QStringList{QStringLiteral("source")} << QStringList{QStringLiteral("source")}
        << QStringList{QStringLiteral("source help"), QStringLiteral("source faq")};
    // The two texts are looked for separately, so a folder with its own help may still take the
    // FAQ from the installed place.
    QTest::newRow("own help, installed FAQ")
        << QStringList{QStringLiteral("own:zaveza1.txt")}
        << QStringList{QStringLiteral("installed")}
        << QStringList{QStringLiteral("own help"), QStringLiteral("installed faq")};
    // Without a help text the second click looks for the help again and does not move on to the
    // FAQ, although an installed FAQ is there.
    QTest::newRow("no copy anywhere") << QStringList{} << QStringList{QStringLiteral("installed")}
                                      << QStringList{QString(), QString()};
}

// The help viewer of a folder that has no help texts reads those shipped with the program.
void TestAppFrame::helpTextsFoundByPlace()
{
    QFETCH(QStringList, helpCopies);
    QFETCH(QStringList, faqCopies);
    QFETCH(QStringList, shown);
    FrameFixture f;
    // A second temporary folder keeps the shared places apart from the data folder, so a text in
    // them can be reached only through setSharedFolders.
    TempFolder shared;
    const QString installed = shared.dir.filePath(QStringLiteral("prefix/share/kevro"));
    const QString source = shared.dir.filePath(QStringLiteral("source/data/help"));
    QVERIFY(QDir().mkpath(installed) && QDir().mkpath(source));
    // Each file's content names its place and its kind, such as "installed faq", so the text in
    // the window tells which copy was read. A QVERIFY that fails in here returns from the lambda
    // alone; the test goes on but is already marked as failed.
    const auto put = [&](const QStringList& copies, const QString& name, const QString& kind) {
        for (const QString& copy : copies) {
            if (copy.startsWith(QStringLiteral("own:"))) {
                QVERIFY(f.folder.rewrite(copy.mid(4), QStringLiteral("own ") + kind));
            } else {
                platform::WorkFolder place(copy == QStringLiteral("installed") ? installed
                                                                               : source);
                QVERIFY(place.rewrite(name, copy + u' ' + kind));
            }
        }
    };
    put(helpCopies, QStringLiteral("zaveza1.txt"), QStringLiteral("help"));
    put(faqCopies, QStringLiteral("kevrrfaq.txt"), QStringLiteral("faq"));
    // The order of this list is the order of search after the data folder, so the installed place
    // goes before the source tree.
    f.help.setSharedFolders({installed, source});
    PanelLog log(f.controls.Text5, f.clock);

    QStringList seen;
    for (int click = 0; click < 2; ++click) {
        f.actions.click.value(QStringLiteral("Command9"))();
        seen << (f.controls.Text7.isVisible() ? f.controls.Text7.text() : QString());
    }
    QCOMPARE(seen, shown);
    if (helpCopies.isEmpty())
        QCOMPARE(log.events.value(0).text, QStringLiteral("Non trovo il file zaveza1.txt !"));
    else
        QVERIFY(log.events.isEmpty());
}

void TestAppFrame::hoverHelpWrittenOnceAndPendingStatus()
{
    FrameFixture f;
    f.help.FillHelpTexts();
    // Counts the writes to the help line. The first move puts the text there; the four after it,
    // over the same control, find it in place and must write nothing.
    QSignalSpy writes(&f.controls.Text4, &platform::Control::changed);
    for (int i = 0; i < 5; ++i)
        f.actions.mouseMove(QStringLiteral("Command9"), 10 * i, 20);
    QCOMPARE(writes.size(), 1);
    QCOMPARE(f.controls.Text4.text(), QStringLiteral("Mostra l'help del programma"));

    // A pending status goes before the hover text for one move and is used up by it. The next move
    // over the same control therefore writes the help text again.
    f.state.pendingStatus = QStringLiteral("Ciclo finito");
    f.actions.mouseMove(QStringLiteral("Command9"), 0, 0);
    QCOMPARE(f.controls.Text4.text(), QStringLiteral("Ciclo finito"));
    QVERIFY(f.state.pendingStatus.isEmpty());
    f.actions.mouseMove(QStringLiteral("Command9"), 0, 0);
    QCOMPARE(f.controls.Text4.text(), QStringLiteral("Mostra l'help del programma"));
}

void TestAppFrame::hoverHelpNumbers_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("mainChart");
    QTest::addColumn<bool>("transfer");
    // The number of the help text to show; 0 means that the control has none.
    QTest::addColumn<int>("number");

    QTest::newRow("form") << "Form1" << 0 << false << false << false << 13;
    QTest::newRow("quote length label") << "Label1" << 0 << false << false << false << 2;
    QTest::newRow("grid, link stopped") << "Grid1" << 0 << false << false << false << 12;
    QTest::newRow("grid, link running") << "Grid1" << 0 << true << false << false << 18;
    // The main chart counts before the link: with both on, the grid gets 44 and not 18.
    QTest::newRow("grid with main chart") << "Grid1" << 0 << true << true << false << 44;
    QTest::newRow("portfolio, stopped") << "Grid2" << 0 << false << false << false << 26;
    QTest::newRow("portfolio, running") << "Grid2" << 0 << true << false << false << 32;
    QTest::newRow("chart window") << "Picture1(3)" << 0 << false << false << false << 11;
    QTest::newRow("chart window, transfer on")
        << "Picture1(3)" << 0 << false << false << true << 23;
    // Over the main chart the text depends on the height of the pointer: 4200 still belongs to the
    // upper part, while 4215 in the next row is already in the historical one.
    QTest::newRow("main chart at 4200") << "Picture2" << 4200 << false << true << false << 35;
    QTest::newRow("main chart, historical part")
        << "Picture2" << 4215 << false << true << false << 40;
    QTest::newRow("text window") << "Text3" << 0 << false << false << false << 33;
    QTest::newRow("Label5 has none") << "Label5" << 0 << false << false << false << 0;
    QTest::newRow("Sto label") << "Label11" << 0 << false << false << false << 47;
}

void TestAppFrame::hoverHelpNumbers()
{
    QFETCH(QString, control);
    QFETCH(int, y);
    QFETCH(bool, linked);
    QFETCH(bool, mainChart);
    QFETCH(bool, transfer);
    QFETCH(int, number);

    FrameFixture f;
    f.state.linkActive = linked;
    f.state.modes.setMainChartShown(mainChart);
    f.state.modes.setChartTransferOn(transfer);
    QCOMPARE(f.help.helpNumberFor(control, y), number);
}

// The three modes form a ring, and the fourth click checks the way from 0 back to 1. (i + 1) % 3
// gives 1, 2, 0, 1, the same numbers as in the captions.
void TestAppFrame::dragModeCycle()
{
    FrameFixture f;
    const QStringList captions = {"mov 1", "mov 2", "mov 0", "mov 1"};
    const QStringList messages = {
        "Trascinamento indici abilitato !", "Trascinamento grafici abilitato !",
        "Trascinamento disabilitato !", "Trascinamento indici abilitato !"};
    for (int i = 0; i < captions.size(); ++i) {
        f.actions.click.value(QStringLiteral("Command7"))();
        QCOMPARE(f.drag.dragMode, (i + 1) % 3);
        QCOMPARE(f.controls.Command7.caption(), captions[i]);
        QCOMPARE(f.controls.Text5.text(), messages[i]);
    }
}

void TestAppFrame::draggingFollowsMode_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("moves");

    QTest::newRow("text window, mode 0") << "Text3" << 0 << false;
    QTest::newRow("text window, mode 1") << "Text3" << 1 << true;
    QTest::newRow("chart window, mode 1") << "Picture1(2)" << 1 << false;
    QTest::newRow("chart window, mode 2") << "Picture1(2)" << 2 << true;
    // Mode 0 holds back the text window but not the main chart, nor the report window in the next
    // row.
    QTest::newRow("main chart, mode 0") << "Picture2" << 0 << true;
    QTest::newRow("report window, mode 0") << "Text7" << 0 << true;
    QTest::newRow("grid never") << "Grid1" << 2 << false;
}

void TestAppFrame::draggingFollowsMode()
{
    QFETCH(QString, window);
    QFETCH(int, mode);
    QFETCH(bool, moves);

    FrameFixture f;
    f.help.FillHelpTexts();
    f.drag.dragMode = mode;
    platform::Control& c = *f.controls.find(window);
    c.setPlace(1000, 2000, 300, 300);
    // Cleared so that a text found afterwards can only come from the moves below.
    f.controls.Text4.setText(QString());
    // Pointer positions are relative to the window. The first move shifts it by 180 - 150 = 30 and
    // 45 - 60 = -15, to 1030, 1985. The window has then followed the pointer, so the second move,
    // back at the grabbed point, is a shift of 0 and must not take the window back to 1000, 2000.
    f.actions.mouseDown(window, 150, 60);
    f.actions.mouseMove(window, 180, 45); // pointer 30 right, 15 up
    f.actions.mouseMove(window, 150, 60); // the grabbed point is under the pointer again
    const Place expected = moves ? Place{1030, 1985, 300, 300} : Place{1000, 2000, 300, 300};
    QCOMPARE(placeOf(c), expected);
    // A move that drags keeps the help line quiet, except over the report window.
    const bool helpShown = !f.controls.Text4.text().isEmpty();
    const bool hasHelp = f.help.helpNumberFor(window, 45) != 0;
    QCOMPARE(helpShown, hasHelp && (!moves || window == QStringLiteral("Text7")));
    // The release ends the drag: the far move after it has to leave the window where it is.
    f.actions.mouseUp(window, 150, 60);
    f.actions.mouseMove(window, 300, 300);
    QCOMPARE(placeOf(c), expected);
}

void TestAppFrame::titleAndBanner()
{
    // Hour, minute and second have one digit each, so the test also sees that the title pads them
    // to 09:05:07.
    FrameFixture f(QDateTime(QDate(2024, 3, 4), QTime(9, 5, 7)));
    QCOMPARE(f.program.versionBanner, QStringLiteral(" Divezu v.1.1q per WinTv e VTplus"));
    f.program.LoadWindow();
    f.program.InitialiseProgram();
    const QString title = f.controls.Form1.caption();
    QVERIFY(title.startsWith(QStringLiteral(" Divezu v.1.1q per WinTv e VTplus   -   ")));
    // The title takes the time the initialisation started at, before its one-second message.
    QCOMPARE(title, f.program.versionBanner + QStringLiteral("   -   ") +
                        platform::longDateTimeText(QDateTime(QDate(2024, 3, 4), QTime(9, 5, 7))));
    QVERIFY(title.endsWith(QStringLiteral("2024  09:05:07")));
}

void TestAppFrame::startInEmptyFolder()
{
    FrameFixture f;
    // With an empty folder no grid list is restored, so the drawing of the chart windows must not
    // be asked for.
    QSignalSpy chartDraws(&f.program, &app::Program::chartWindowsDrawDue);
    PanelLog log(f.controls.Text5, f.clock);
    f.program.LoadWindow();
    QCOMPARE(f.controls.Text5.text(), QStringLiteral("Attendi !"));
    QVERIFY(f.controls.Text5.isVisible());
    // Both texts start as the clock's day and month, in that order: 4 March gives "04-03".
    QCOMPARE(f.state.todayText, QStringLiteral("04-03"));
    QCOMPARE(f.state.pageDate, QStringLiteral("04-03"));
    QCOMPARE(f.controls.Label7.caption(), QStringLiteral("Divezu"));
    QCOMPARE(f.controls.Label5.caption(), QStringLiteral("Data e ora"));
    // The due time is counted in seconds from midnight: 10:00:00 is 10 * 3600 = 36000, and the
    // start delay is added to it.
    QCOMPARE(f.state.nextCaptureDue, 36000.0 + app::Program::startDelaySeconds);

    f.program.InitialiseProgram();
    QCOMPARE(f.controls.Label1.caption(), QStringLiteral("0"));
    QCOMPARE(f.controls.Label2.caption(), QStringLiteral("0"));
    QCOMPARE(chartDraws.count(), 0);
    QVERIFY(!f.controls.Label5.isVisible());
    QCOMPARE(f.controls.Picture2.height(), 4300);
    QCOMPARE(f.controls.Picture1[4]->backColor(), platform::colors::navy);
    // "Attendi !" shown, then "Click Start" replaces it for one clock second.
    QCOMPARE(log.events.size(), 2);
    QCOMPARE(log.events[0].text, QStringLiteral("Attendi !"));
    QCOMPARE(f.controls.Text5.text(), QStringLiteral("Click Start per attivare il link !"));
    QVERIFY(!log.events[1].visible);
    // The panel was first shown by LoadWindow, yet only one second has passed: the start-up steps
    // take no clock time, so the whole span is the wait of the last message.
    QVERIFY(qAbs(log.events[1].at - log.events[0].at - 1.0) <= tolerance);
    QVERIFY(f.dialogs.questions.isEmpty());
}

void TestAppFrame::startWithGridListAndOldQuotes()
{
    FrameFixture f;
    f.write(QStringLiteral("Divezu.lst"), "lines\r\n");
    // The 540 bytes come back as the length in Label1 and in dataFileLength.
    f.write(QStringLiteral("Divezu.txt"), QByteArray(540, 'x'));
    QStringList steps;
    // The program only announces the restore, so the handler does its part: it sets the row count
    // and the security count while the signal is being sent, before the program goes on to fill
    // the labels.
    QObject::connect(&f.program, &app::Program::gridListRestoreDue, [&] {
        steps << QStringLiteral("restore");
        f.store.setGridRowCount(50);
        f.state.modes.setSecurityCount(7); // the lines it read
    });
    QObject::connect(&f.program, &app::Program::chartWindowsDrawDue,
                     [&] { steps << QStringLiteral("draw"); });
    // Notes the panel as the warning finds it. The expected entry ends at "Attendi !" without "
    // shown", so the panel has to be hidden by then, though its text is still there.
    QObject::connect(&f.program, &app::Program::startOfDayWarningDue, [&] {
        steps << QStringLiteral("warning:") + f.controls.Text5.text() +
                     (f.controls.Text5.isVisible() ? QStringLiteral(" shown") : QString());
    });
    QObject::connect(&f.program, &app::Program::moverReportsDue,
                     [&] { steps << QStringLiteral("movers"); });
    f.chartSlots[quotes::mainChartSlot].securityKey = QStringLiteral("ENI");
    f.chartSlots[quotes::mainChartSlot].referencePrice = QStringLiteral("12.345");
    f.program.LoadWindow();
    f.program.InitialiseProgram();
    QCOMPARE(steps, (QStringList{"restore", "draw", "warning:Attendi !", "movers"}));
    // Seven securities, not the 46 that the row count less its spare rows would give.
    QCOMPARE(f.controls.Label2.caption(), QStringLiteral("7"));
    QCOMPARE(f.controls.Label1.caption(), QStringLiteral("540"));
    QCOMPARE(f.state.dataFileLength, 540);
    QVERIFY(f.controls.Picture2.isVisible());
    QCOMPARE(f.controls.Text5.text(), QStringLiteral("Click Start per attivare il link !"));
}

// Old quotes count only together with a grid list. Alone they bring no start-of-day warning, and
// Label1 stays at "0" despite the 540 bytes.
void TestAppFrame::startWithQuotesButNoGridList()
{
    FrameFixture f;
    f.write(QStringLiteral("Divezu.txt"), QByteArray(540, 'x'));
    QSignalSpy warnings(&f.program, &app::Program::startOfDayWarningDue);
    f.program.LoadWindow();
    f.program.InitialiseProgram();
    QCOMPARE(warnings.count(), 0);
    QCOMPARE(f.controls.Label1.caption(), QStringLiteral("0"));
}

void TestAppFrame::startUpSteps_data()
{
    QTest::addColumn<bool>("gridList");
    QTest::addColumn<bool>("quotes");
    QTest::addColumn<bool>("startClicked"); // while the portfolio was set up
    QTest::addColumn<QStringList>("steps"); // after the window load's and the first ones

    const QStringList restore{"gridListRestore", "chartWindowsDraw"};
    const QStringList last{"moverReports"};
    QTest::newRow("empty folder") << false << false << false << last;
    QTest::newRow("quotes but no grid list") << false << true << false << last;
    QTest::newRow("grid list, no quotes") << true << false << false << restore + last;
    QTest::newRow("grid list and quotes")
        << true << true << false << restore + QStringList{"startOfDayWarning"} + last;
    // captureCycle is asked for when the link has become active during the set-up and there is no
    // grid list. With a grid list, the next row expects the restore and the drawing instead.
    QTest::newRow("Start clicked meanwhile")
        << false << false << true << QStringList{"captureCycle"} + last;
    QTest::newRow("Start clicked meanwhile, grid list there")
        << true << false << true << restore + last;
}

// The steps the others carry out come each at its place and once.
void TestAppFrame::startUpSteps()
{
    QFETCH(bool, gridList);
    QFETCH(bool, quotes);
    QFETCH(bool, startClicked);
    QFETCH(QStringList, steps);
    FrameFixture f;
    if (gridList) f.write(QStringLiteral("Divezu.lst"), "lines\r\n");
    if (quotes) f.write(QStringLiteral("Divezu.txt"), QByteArray(540, 'x'));
    // Sets the link flag in the middle of InitialiseProgram, while portfolioSetup is being
    // announced, just where a click on Start handled meanwhile would take effect.
    if (startClicked)
        QObject::connect(&f.program, &app::Program::portfolioSetupDue,
                         [&f] { f.state.linkActive = true; });
    StepLog log(f);
    f.program.LoadWindow();
    QCOMPARE(log.names, loadSteps);
    f.program.InitialiseProgram();
    QCOMPARE(log.names, loadSteps + initialiseStart + steps);
}

void TestAppFrame::failingStepIsSkipped_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("stdException");
    // The steps of a start with both files. captureCycle is absent, because it does not come when
    // there is a grid list.
    for (const QString& step : loadSteps + initialiseStart +
                                   QStringList{"gridListRestore", "chartWindowsDraw",
                                               "startOfDayWarning", "moverReports"})
        QTest::newRow(qPrintable(step)) << step << true;
    // An int is no std::exception, so catching that type alone would let this one through and end
    // the start-up.
    QTest::newRow("portfolioSetup, not a std::exception")
        << QStringLiteral("portfolioSetup") << false;
}

// A step that throws is skipped: every later one still comes, and the start-up ends.
void TestAppFrame::failingStepIsSkipped()
{
    QFETCH(QString, step);
    QFETCH(bool, stdException);
    FrameFixture f;
    // Both files are needed for the longest run of steps, with the restore, the drawing and the
    // warning in it.
    f.write(QStringLiteral("Divezu.lst"), "lines\r\n");
    f.write(QStringLiteral("Divezu.txt"), QByteArray(540, 'x'));
    StepLog log(f); // told of the step before it throws
    int reports = 0;
    // Connected before the handler that throws, so the count reaches 1 even when moverReports is
    // itself the failing step.
    QObject::connect(&f.program, &app::Program::moverReportsDue, [&] { ++reports; });
    QObject::connect(&f.program, programStep(step), [stdException] {
        if (stdException) throw std::runtime_error("unreadable");
        throw 7;
    });
    f.program.LoadWindow();
    f.program.InitialiseProgram();
    const QStringList gridListSteps{"gridListRestore", "chartWindowsDraw", "startOfDayWarning",
                                    "moverReports"};
    QCOMPARE(log.names, loadSteps + initialiseStart + gridListSteps);
    QCOMPARE(reports, 1);
    QCOMPARE(f.controls.Text5.text(), QStringLiteral("Click Start per attivare il link !"));
    QVERIFY(!f.help.helpText(1).isEmpty());
}

void TestAppFrame::switchDataMode()
{
    FrameFixture f;
    int initialisations = 0, portfolioClicks = 0, transferClicks = 0;
    f.state.modes.setChartTransferOn(true);
    StepLog steps(f);
    // moverReports ends an initialisation, so counting it counts the initialisations carried
    // through.
    QObject::connect(&f.program, &app::Program::moverReportsDue, [&] { ++initialisations; });
    QObject::connect(&f.program, &app::Program::portfolioClickDue, [&] { ++portfolioClicks; });
    // Turning the transfer off here lets the second switch find it off, and so it must not ask for
    // another click: transferClicks stays at 1.
    QObject::connect(&f.program, &app::Program::chartTransferClickDue, [&] {
        ++transferClicks;
        f.state.modes.setChartTransferOn(false);
    });
    PanelLog log(f.controls.Text5, f.clock);
    const QStringList initialisation = initialiseStart + QStringList{"moverReports"};
    // A visible portfolio makes the switch ask for a click on it. The handler above only counts,
    // so the test hides the grid by hand before the second switch, which then must not ask.
    f.controls.Grid2.show();

    f.actions.click.value(QStringLiteral("Command13"))();
    QCOMPARE(f.state.modes.dataMode(), 1);
    QCOMPARE(f.controls.Command13.caption(), QStringLiteral("A"));
    QCOMPARE(log.events[0].text, QStringLiteral("Elaborazione dati di pre-apertura"));
    QCOMPARE(portfolioClicks, 1);
    QCOMPARE(transferClicks, 1);
    QCOMPARE(initialisations, 1);
    const QStringList switchSteps{"chartReadoutClear", "portfolioClick", "chartTransferClick"};
    QCOMPARE(steps.names, switchSteps + initialisation);

    steps.names.clear();
    f.controls.Grid2.hide();
    f.actions.click.value(QStringLiteral("Command13"))();
    QCOMPARE(f.state.modes.dataMode(), 0);
    QCOMPARE(f.controls.Command13.caption(), QStringLiteral("N"));
    // Entries 0 to 3 belong to the first switch, the showing and hiding of two messages. The
    // second switch therefore starts at entry 4.
    QCOMPARE(log.events[4].text, QStringLiteral("Elaborazione normale "));
    QCOMPARE(portfolioClicks, 1);
    QCOMPARE(transferClicks, 1);
    QCOMPARE(initialisations, 2);
    QCOMPARE(steps.names, QStringList{"chartReadoutClear"} + initialisation);
}

void TestAppFrame::closeGuards_data()
{
    QTest::addColumn<bool>("linked");
    // 6 is Yes and 7 is No, the numbers askYesNo returns.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<bool>("slot1");
    QTest::addColumn<int>("lastRow");
    QTest::addColumn<bool>("sameDay");
    QTest::addColumn<bool>("closingLayout");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("historySaves");
    QTest::addColumn<bool>("gridListAsked");

    const QTime noon(12, 0, 0);
    QTest::newRow("link running") << true << 6 << noon << true << 20 << true << false << true << 0
                                  << false;
    QTest::newRow("answer No") << false << 7 << noon << true << 20 << true << false << true << 0
                               << false;
    // The history is saved only after 18:00:00: on that very second nothing happens, while one
    // second later, in the next row, both passes come. A last row of 5 keeps the grid list
    // question out of the two rows.
    QTest::newRow("at 18:00:00, no history")
        << false << 6 << QTime(18, 0, 0) << true << 5 << true << false << false << 0 << false;
    QTest::newRow("at 18:00:01, history twice")
        << false << 6 << QTime(18, 0, 1) << true << 5 << true << false << false << 2 << false;
    // An unlinked slot 1 rules out the history and the grid list together, although the hour would
    // do for the one and the 20 rows of today's page for the other.
    QTest::newRow("late but slot 1 unlinked")
        << false << 6 << QTime(19, 0, 0) << false << 20 << true << false << false << 0 << false;
    // 11 is the lowest last row for which saving the grid list is offered; the next row shows that
    // 10 is not enough.
    QTest::newRow("grid list offered")
        << false << 6 << noon << true << 11 << true << false << false << 0 << true;
    QTest::newRow("grid too short")
        << false << 6 << noon << true << 10 << true << false << false << 0 << false;
    QTest::newRow("page of another day")
        << false << 6 << noon << true << 20 << false << false << false << 0 << false;
    QTest::newRow("closing layout")
        << false << 6 << noon << true << 20 << true << true << false << 0 << false;
}

void TestAppFrame::closeGuards()
{
    QFETCH(bool, linked);
    QFETCH(int, answer);
    QFETCH(QTime, time);
    QFETCH(bool, slot1);
    QFETCH(int, lastRow);
    QFETCH(bool, sameDay);
    QFETCH(bool, closingLayout);
    QFETCH(bool, cancel);
    QFETCH(int, historySaves);
    QFETCH(bool, gridListAsked);

    FrameFixture f(QDateTime(QDate(2024, 3, 4), time));
    // Sets todayText from the clock without a whole start-up, so that the page date can be made
    // equal to it or left at another day.
    f.program.MakeTodayText();
    f.state.linkActive = linked;
    f.state.lastRow = lastRow;
    f.state.pageDate = sameDay ? f.state.todayText : QStringLiteral("01-03");
    f.state.closingLayout = closingLayout;
    f.pages.linked[1] = slot1;
    QSignalSpy passes(&f.program, &app::Program::historySaveDue);
    QSignalSpy linkCloses(&f.program, &app::Program::everyLinkCloseDue);
    QSignalSpy sheetCloses(&f.program, &app::Program::spreadsheetLinkCloseDue);
    StepLog steps(f);
    // The first answer is for leaving the program, the Yes for the grid list. A row that asks
    // fewer questions leaves the rest unused.
    f.dialogs.queueAnswers({answer, Dialogs::Yes});
    PanelLog log(f.controls.Text5, f.clock);

    // True means that the window stays open. The call goes through the bound handler, so the
    // binding to the program is checked as well.
    QCOMPARE(f.actions.closeRequested(), cancel);
    QCOMPARE(passes.size(), historySaves);
    if (historySaves) {
        QCOMPARE(passes[0], QVariantList{1});
        QCOMPARE(passes[1], QVariantList{2});
    }
    QCOMPARE(f.saves.gridListSaves, gridListAsked ? 1 : 0);
    // The held back records first, the links last.
    QStringList order;
    // The held back records are tried as soon as leaving is confirmed. A running link or a No ends
    // the closing earlier, so the expected list then stays empty.
    if (!linked && answer == Dialogs::Yes) order << QStringLiteral("heldBackSave");
    if (historySaves) order << QStringLiteral("historySave:1") << QStringLiteral("historySave:2");
    if (gridListAsked) order << QStringLiteral("gridListSave");
    if (!cancel)
        order << QStringLiteral("everyLinkClose") << QStringLiteral("spreadsheetLinkClose");
    QCOMPARE(steps.names, order);
    // A running link is refused with a message on the panel and not with a question, hence 0.
    QCOMPARE(f.dialogs.questions.size(), linked ? 0 : (gridListAsked ? 2 : 1));
    if (linked)
        QCOMPARE(log.events[0].text, QStringLiteral("Click Stop prima di chiudere Kevro !"));
    if (!linked)
        QCOMPARE(f.dialogs.questions[0],
                 QStringLiteral("Sei sicuro di voler uscire dal programma ?"));
    if (gridListAsked)
        QCOMPARE(f.dialogs.questions[1],
                 QStringLiteral("Se anche i dati che appaiono nella griglia sono corretti conviene "
                                "salvarli\r\nper evitare ripetizioni al riavvio, vuoi farlo prima "
                                "di chiudere ? (meglio SI)"));
    QCOMPARE(linkCloses.count(), cancel ? 0 : 1);
    QCOMPARE(sheetCloses.count(), cancel ? 0 : 1);
    if (!cancel) {
        QVERIFY(!f.state.linkActive);
        // Counted from the end, as the entries before these vary with the row. The last entry is
        // the hiding and the one before it the showing of the closing message.
        QCOMPARE(log.events[log.events.size() - 2].text,
                 QStringLiteral("Chiusura programma in corso"));
        const double shown = log.events.last().at - log.events[log.events.size() - 2].at;
        QVERIFY(qAbs(shown - app::Program::closingDelaySeconds) <= tolerance);
        if (historySaves) QCOMPARE(log.events[0].text, QStringLiteral("Controllo dati storici"));
    }
}

void TestAppFrame::failingClosingStepIsSkipped_data()
{
    QTest::addColumn<QString>("step");
    for (const char* step :
         {"heldBackSave", "historySave", "gridListSave", "everyLinkClose", "spreadsheetLinkClose"})
        QTest::newRow(step) << QString::fromLatin1(step);
}

// A closing step that throws is skipped: the later ones still come and the program closes.
void TestAppFrame::failingClosingStepIsSkipped()
{
    QFETCH(QString, step);
    // 19:00, today's page, slot 1 linked and 20 rows: together these make closing go through all
    // of its saves, so that each of them can be made to fail.
    FrameFixture f(QDateTime(QDate(2024, 3, 4), QTime(19, 0, 0)));
    f.program.MakeTodayText();
    f.state.pageDate = f.state.todayText;
    f.state.lastRow = 20;
    f.pages.linked[1] = true;
    // Answers any question with Yes, whatever their number, so the grid list is saved as well.
    f.dialogs.setDefaultAnswer(Dialogs::Yes);
    StepLog steps(f);
    // Returns nothing, so it can serve as a slot but not as one of the saves, whose functions have
    // to return int or bool; those get lambdas with the return type spelled out. Connected to
    // historySaveDue it takes no pass number, as Qt lets a slot accept fewer arguments than the
    // signal sends.
    const auto fail = [] { throw std::runtime_error("disk gone"); };
    // programStep knows neither the two saves nor historySave, so these are told apart before it
    // is asked for a signal.
    if (step == QStringLiteral("heldBackSave"))
        f.saves.heldBackSave = []() -> int { throw std::runtime_error("disk gone"); };
    else if (step == QStringLiteral("gridListSave"))
        f.saves.gridListSave = []() -> bool { throw std::runtime_error("disk gone"); };
    else if (step == QStringLiteral("historySave"))
        QObject::connect(&f.program, &app::Program::historySaveDue, fail);
    else
        QObject::connect(&f.program, programStep(step), fail);
    PanelLog log(f.controls.Text5, f.clock);

    // False means that the program may close in spite of the failed step. The list below also
    // shows that a failure in the first history pass does not keep the second from coming.
    QVERIFY(!f.program.CloseProgram());
    QCOMPARE(steps.names, (QStringList{"heldBackSave", "historySave:1", "historySave:2",
                                       "gridListSave", "everyLinkClose", "spreadsheetLinkClose"}));
    QCOMPARE(log.events[log.events.size() - 2].text, QStringLiteral("Chiusura programma in corso"));
}

void TestAppFrame::resizeRule_data()
{
    QTest::addColumn<bool>("grid1Shown");
    QTest::addColumn<bool>("grid2Shown");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<Place>("grid1");
    QTest::addColumn<int>("helpWidth");
    QTest::addColumn<Place>("grid2");

    const Place grid1Design{480, 2040, 1335, 735};
    const Place grid2Design{3480, 4080, 1455, 735};
    // The grid's height is 7005 - 510 = 6495 and the help line's width 9675 - 55 = 9620. The
    // grid's width is 6800 whatever the size of the window.
    QTest::newRow("grid shown") << true << false << 9675 << 7005 << Place{15, 510, 6800, 6495}
                                << 9620 << grid2Design;
    // With Grid1 hidden the help line is not fitted to the window either: both keep the sizes they
    // were designed with.
    QTest::newRow("grid hidden keeps the help line")
        << false << false << 9675 << 7005 << grid1Design << 6135 << grid2Design;
    // The portfolio takes what is left to the right of Grid1, 12000 - 6800 = 5200. Its height is
    // 3728 here and in the tiny window alike.
    QTest::newRow("portfolio shown") << true << true << 12000 << 6000 << Place{15, 510, 6800, 5490}
                                     << 11945 << Place{6800, 510, 5200, 3728};
    // 300 - 510, 30 - 55 and 30 - 6800 are all negative; each of these sizes has to be held at 0.
    QTest::newRow("tiny window") << true << true << 30 << 300 << Place{15, 510, 6800, 0} << 0
                                 << Place{6800, 510, 0, 3728};
}

void TestAppFrame::resizeRule()
{
    QFETCH(bool, grid1Shown);
    QFETCH(bool, grid2Shown);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(Place, grid1);
    QFETCH(int, helpWidth);
    QFETCH(Place, grid2);

    FrameFixture f;
    f.controls.Grid1.setVisible(grid1Shown);
    f.controls.Grid2.setVisible(grid2Shown);
    f.actions.resized(width, height);
    QCOMPARE(placeOf(f.controls.Grid1), grid1);
    QCOMPARE(f.controls.Text4.width(), helpWidth);
    QCOMPARE(placeOf(f.controls.Grid2), grid2);
}

void TestAppFrame::mainChartToggle()
{
    FrameFixture f;
    f.state.linkActive = true;
    QVERIFY(!f.controls.Picture2.isVisible());
    f.actions.click.value(QStringLiteral("Command15"))();
    QVERIFY(f.controls.Picture2.isVisible());
    // The same button leads back: the second click has to hide the chart again.
    f.actions.click.value(QStringLiteral("Command15"))();
    QVERIFY(!f.controls.Picture2.isVisible());
}

void TestAppFrame::closingWithRecordsStillUnsaved_data()
{
    QTest::addColumn<int>("stillUnsaved");
    // Meant for the question about unsaved records, which comes only when some are left; in the
    // row with 0 it stays unused.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("keptOpen");
    QTest::newRow("all written at the last try") << 0 << int(Dialogs::No) << false;
    QTest::newRow("still unsaved, No keeps it open") << 12 << int(Dialogs::No) << true;
    QTest::newRow("still unsaved, Yes closes anyway") << 12 << int(Dialogs::Yes) << false;
}

void TestAppFrame::closingWithRecordsStillUnsaved()
{
    QFETCH(int, stillUnsaved);
    QFETCH(int, answer);
    QFETCH(bool, keptOpen);
    FrameFixture f;
    // The number returned is that of the records still unsaved after the try, and it has to appear
    // in the warning.
    f.saves.heldBackSave = [stillUnsaved] { return stillUnsaved; };
    QSignalSpy linkCloses(&f.program, &app::Program::everyLinkCloseDue);
    // The first Yes confirms leaving; the second answer decides whether the loss of the unsaved
    // records is accepted.
    f.dialogs.queueAnswers({Dialogs::Yes, answer});
    QCOMPARE(f.program.CloseProgram(), keptOpen);
    // One try in every row: after a Yes to the warning the program closes without trying to write
    // again.
    QCOMPARE(f.saves.heldBackTries, 1);
    QCOMPARE(linkCloses.count(), keptOpen ? 0 : 1);
    QCOMPARE(f.dialogs.questions.size(), stillUnsaved > 0 ? 2 : 1);
    if (stillUnsaved > 0)
        QCOMPARE(f.dialogs.questions.last(),
                 QStringLiteral("ATTENZIONE ! 12 dati NON sono stati salvati !\r\nVuoi chiudere lo "
                                "stesso ? (Meglio NO, libera spazio sul disco e riprova)"));
}

void TestAppFrame::closingReportsAFailedGridListSave()
{
    FrameFixture f;
    f.pages.linked[1] = true;
    // A folder where the file should be: no file can replace it.
    QVERIFY(QDir(f.temp.dir.path()).mkdir(QStringLiteral("Divezu.lst")));
    // This save does touch the disk, so the failure and its errno come from the file system. The
    // message built afterwards has to carry that same reason.
    f.saves.gridListSave = [&f] { return f.folder.rewrite(QStringLiteral("Divezu.lst"), "x"); };
    // With slot 1 linked and the page dated today, 300 rows are enough for the grid list to be
    // offered; at 10:00 no history is saved.
    f.state.lastRow = 300;
    f.state.pageDate = f.state.todayText = QStringLiteral("04-03");
    f.dialogs.setDefaultAnswer(Dialogs::Yes);
    // A grid list that cannot be saved is reported but does not hold the program open.
    QVERIFY(!f.program.CloseProgram());
    QCOMPARE(f.dialogs.informations,
             QStringList{QStringLiteral("ERRORE ! Impossibile salvare la griglia su Divezu.lst: ") +
                         QString::fromLocal8Bit(std::strerror(EISDIR))});
}
// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included after
// it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestAppFrame)
#include "test_app_frame.moc"

#include <cerrno>
#include <cstring>
