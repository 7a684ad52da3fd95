/*
 * Carries the program from window load through initialisation and data mode switches to closing,
 * as fixed sequences of direct calls and emitted signals. A signal marks the place where a
 * connected object does its part, and most steps run inside attempt, so that one failure leaves
 * the rest of the sequence standing. LoadWindow sets the start values that InitialiseProgram
 * builds on; the latter runs again after a mode switch and when SettingsFile announces a restored
 * arrangement. The sequences share CaptureState, whose linkActive can change while events run and
 * is therefore tested again later on. CloseProgram puts its questions first and closes the links
 * last.
 */
#include "Program.h"

#include <platform/Dialogs.h>
#include <platform/Events.h>
#include <platform/TextForms.h>
#include <quotes/RepeatMemory.h>

#include <QRegularExpression>

#include <exception>

namespace app {

namespace {

// Portfolio files begin with this name, as in Divezu1.cfg, so after a change here programFileName
// no longer recognises those already in the folder.
const QString programBaseName = QStringLiteral("Divezu");
// The grid list is worth keeping only when the last cycle got this far down the grid.
constexpr int gridListWorthRow = 11;
// LoadWindow applies the text box sizes once. The settings file keeps only the place of Text3, so
// its height comes from here.
constexpr int text7Width = 6015;
constexpr int text7Height = 5775;
constexpr int text3Height = 4200;
constexpr int picture2Height = 4300;
const QString historyCheckTime = QStringLiteral("18:00:00");

// A step that throws is skipped; the next one runs.
template <typename Step> void attempt(Step&& step)
{
    // A variable the step was to set keeps its earlier value when the step throws, which is why
    // CloseProgram gives unsaved and saved a value before the call.
    try {
        step();
    } catch (const std::exception&) {
    } catch (...) {
    }
}

} // namespace

// The name "Divezu" gives " Divezu v.1.1q per WinTv e VTplus", with the leading blank; windowTitle
// puts the date behind it.
QString Program::makeVersionBanner(const QString& name)
{
    return QStringLiteral(" ") + name + QStringLiteral(" v.1.1q ") +
           QStringLiteral("per WinTv e VTplus");
}

// The arguments are kept as references, so those objects have to live as long as this one.
Program::Program(platform::ControlSet& c, quotes::CaptureState& s, quotes::QuoteGridModel& q,
                 quotes::ChartSlotTable& slots, quotes::QuoteFiles& f, platform::Clock& k,
                 platform::WorkFolder& wf, MessageCenter& m, HelpViewer& h, SettingsFile& sf,
                 DragRule& d, WindowLayout& l, const quotes::PageSlots& p, ClosingSaves& cs)
    : controls(c), state(s), store(q), chartSlots(slots), files(f), clock(k), folder(wf),
      messages(m), help(h), settings(sf), drag(d), layout(l), pages(p), saves(cs)
{
    baseName = programBaseName;
    versionBanner = makeVersionBanner(baseName);
    // The settings reload ends in the main initialisation.
    // Connected first: the program initialises before anything else follows the restore.
    QObject::connect(&settings, &SettingsFile::arrangementRestored, &settings,
                     [this] { InitialiseProgram(); });
}

QString Program::windowTitle() const
{
    return versionBanner + QStringLiteral("   -   ") + platform::longDateTimeText(clock.now());
}

// CloseProgram compares this text with pageDate to see whether the page is of today. It changes
// only when this method runs, not by itself at midnight.
void Program::MakeTodayText()
{
    state.todayText = platform::dayMonthText(clock.date());
}

void Program::LoadWindow()
{
    state.nextCaptureDue = clock.secondsSinceMidnight() + startDelaySeconds;
    baseName = programBaseName;
    // Both copies of the name are set before RemoveStaleRewrites below, because programFileName
    // takes portfolio names from baseName and the other names from files.
    files.baseName = baseName;

    controls.Label1.setCaption(QStringLiteral("0"));
    controls.Text5.setText(QString());
    controls.Label5.setCaption(QStringLiteral("Data e ora"));
    // Before any file is read: what a crash left behind goes, and the user hears of it.
    attempt([&] { RemoveStaleRewrites(); });
    drag.dragMode = 0;

    // The current quote file follows dataMode through QuoteFiles.
    state.validPairs = quotes::defaultValidPairs;

    state.dataFileLength = 0;
    state.linkActive = false;
    state.autoStartPending = false;
    state.modes.setDataMode(0);
    layout.portfolioLeft = WindowLayout::startPortfolioLeft;
    layout.portfolioHeight = WindowLayout::startPortfolioHeight;
    attempt([&] { Q_EMIT startValuesDue(); });

    controls.Text7.setPlace(controls.Text7.left(), controls.Text7.top(), text7Width, text7Height);
    controls.Text7.setText(QString());
    controls.Text3.setHeight(text3Height);
    controls.Text3.bringToFront();
    controls.Text5.bringToFront();

    MakeTodayText();
    // Has to follow MakeTodayText: the page date starts equal to today's text.
    state.pageDate = state.todayText;
    controls.Label7.setCaption(baseName);

    attempt([&] { Q_EMIT foreignListDue(); });
    attempt([&] { Q_EMIT historyFileUpgradeDue(); });

    messages.showMessageStay(QStringLiteral("Attendi !"));
}

void Program::RemoveStaleRewrites()
{
    const platform::WorkFolder::Leftovers left = folder.removeStaleRewrites();
    if (!left.removed.isEmpty())
        messages.showMessage((left.removed.size() == 1
                                  ? QStringLiteral("Rimosso il file temporaneo ")
                                  : QStringLiteral("Rimossi i file temporanei ")) +
                             left.removed.join(QStringLiteral(", ")) + QStringLiteral(" !"));
    // repaired and setAsideIn run in parallel: entry i of the second names the file that took the
    // broken last line of entry i of the first.
    for (qsizetype i = 0; i < left.repaired.size(); ++i)
        messages.showMessage(QStringLiteral("Ultima riga di ") + left.repaired.at(i) +
                             QStringLiteral(" incompleta: spostata in ") + left.setAsideIn.at(i) +
                             QStringLiteral(" !"));
    // Two files of one name but for letter case: the one of the exact name is used.
    for (const QStringList& group : folder.caseClashes()) {
        // The names in a group differ only in letter case, so folding the first one stands for all
        // of them. Groups that are none of the program's get an empty name and are passed over.
        const QString name = programFileName(group.first().toCaseFolded());
        if (name.isEmpty()) continue;
        const QString used = folder.onDisk(name);
        QStringList others = group;
        // With KEVRO.TLX and kevro.tlx in the folder and the latter in use, only KEVRO.TLX is left
        // to be named as the other file.
        others.removeAll(used);
        messages.showMessage(QStringLiteral("Uso il file ") + used +
                             QStringLiteral(", esiste anche ") + others.join(QStringLiteral(", ")) +
                             QStringLiteral(" !"));
    }
}

// Tries the fixed names first, then the day exports, then the portfolios. The argument must
// already be case-folded, since the patterns know only lower-case extensions.
QString Program::programFileName(const QString& folded) const
{
    const QStringList named{files.settingsFile(),
                            files.gridListFile(),
                            files.scriptFile(),
                            files.tickFile(),
                            files.preOpeningTickFile(),
                            files.historyFile(),
                            QStringLiteral("zuzar4az.dax"),
                            QStringLiteral("fondo4j.dax"),
                            QStringLiteral("kevro.tlx"),
                            HelpViewer::helpFile,
                            HelpViewer::faqFile};
    for (const QString& n : named)
        if (n.toCaseFolded() == folded) return n;
    // Eight digits of any value pass, whether or not they form a date. The folded name has no
    // capitals to restore and is returned as it is.
    static const QRegularExpression dayExport(QStringLiteral("^[0-9]{8}\\.txt$"));
    if (dayExport.match(folded).hasMatch()) return folded;
    const QString base = baseName.toCaseFolded();
    static const QRegularExpression portfolio(QStringLiteral("^([0-9]+)\\.cfg$"));
    if (folded.startsWith(base)) {
        // For "divezu3.cfg" the part after the folded base is "3.cfg"; the captured 3 is put
        // behind baseName in its own spelling, giving "Divezu3.cfg".
        const auto m = portfolio.match(QStringView(folded).mid(base.size()));
        if (m.hasMatch()) return baseName + m.captured(1) + QStringLiteral(".cfg");
    }
    return QString();
}

// Safe repetition rests on the order here: shared state goes to rest and the grid is set up before
// the settings and the grid list are read back into them.
void Program::InitialiseProgram()
{
    // Colours.
    attempt([&] {
        for (platform::Control* p : controls.Picture1)
            p->setBackColor(platform::colors::navy);
    });
    attempt([&] { Q_EMIT chartColoursDue(); });

    // Shared state back to rest.
    state.linkActive = false;
    state.linkOpenResult = 0;
    state.captureIdle = true;
    state.preOpeningBuffer.clear();
    attempt([&] { Q_EMIT sharedStateResetDue(); });

    attempt([&] { Q_EMIT moverListsClearDue(); });
    controls.Picture2.setHeight(picture2Height);
    controls.Label5.hide();
    state.modes.setSecurityCount(0);

    attempt([&] { Q_EMIT gridSetupDue(); });

    versionBanner = makeVersionBanner(baseName);
    state.modes.setWindowTitle(windowTitle());

    attempt([&] { Q_EMIT portfolioSetupDue(); });

    if (folder.exists(files.settingsFile())) attempt([&] { settings.LoadSettings(); });
    // Clicks that queued up run here, so linkActive, set to false above, may be true from this
    // point on.
    platform::yieldEvents();

    if (folder.exists(files.gridListFile())) {
        // The restore shows the number of lines it read in Label2. The grid's row count less
        // its four spare rows is the same number only for 46 lines or more: a short list
        // would count empty rows as securities, and the grid list saved at closing would
        // grow by them.
        attempt([&] { Q_EMIT gridListRestoreDue(); });
        attempt([&] { quotes::PrimeRepeatMemory(state, folder, files); });

        // Mode 0 reads the normal tick file, any other mode the pre-opening one; SwitchDataMode
        // must therefore set the mode before it calls this method.
        const QString quoteFile =
            state.modes.dataMode() == 0 ? files.tickFile() : files.preOpeningTickFile();
        // A negative length is held at 0, so that 0 means no data, both for the warning below and
        // for RestoreArrangement in SettingsFile.
        state.dataFileLength = std::max<qint64>(0, folder.length(quoteFile));
        controls.Label1.setCaption(QString::number(state.dataFileLength));

        attempt([&] { Q_EMIT chartWindowsDrawDue(); });
        if (!chartSlots[quotes::mainChartSlot].referencePrice.isEmpty()) state.modes.setMainChartShown(true);
        // Goes before the start-of-day warning, which would otherwise lose any message it had just
        // put on the panel.
        messages.hideMessage();
        if (state.dataFileLength > 0) attempt([&] { Q_EMIT startOfDayWarningDue(); });
    } else {
        attempt([&] { quotes::PrimeRepeatMemory(state, folder, files); });
        // A Start clicked while the events above ran.
        if (state.linkActive) attempt([&] { Q_EMIT captureCycleDue(); });
    }

    if (!state.linkActive)
        messages.showMessage(QStringLiteral("Click Start per attivare il link !"));

    help.FillHelpTexts();
    attempt([&] { Q_EMIT moverReportsDue(); });
}

void Program::SwitchDataMode()
{
    attempt([&] { Q_EMIT chartReadoutClearDue(); });
    if (state.modes.dataMode() == 0) {
        state.modes.setDataMode(1);
        messages.showMessage(QStringLiteral("Elaborazione dati di pre-apertura"));
        if (controls.Grid2.isVisible()) attempt([&] { Q_EMIT portfolioClickDue(); });
    } else {
        state.modes.setDataMode(0);
        messages.showMessage(QStringLiteral("Elaborazione normale "));
    }
    if (state.modes.chartTransferOn()) attempt([&] { Q_EMIT chartTransferClickDue(); });
    platform::yieldEvents();
    InitialiseProgram();
}

// Each return of true comes before the links are closed, so a user who decides to stay finds them
// as they were.
bool Program::CloseProgram()
{
    if (state.linkActive) {
        messages.showMessage(QStringLiteral("Click Stop prima di chiudere Kevro !"));
        return true;
    }
    if (messages.askYesNo(QStringLiteral("Sei sicuro di voler uscire dal programma ?")) !=
        platform::Dialogs::Yes)
        return true;
    // The flag was false at the top, so this matters only if it changed while the question was
    // open.
    state.linkActive = false;

    // Records a full disk held back would be lost with the program: they get one more try,
    // and the user the choice to keep the program open while making room.
    int unsaved = 0;
    attempt([&] { unsaved = saves.saveHeldBackRecords(); });
    if (unsaved > 0 &&
        messages.askYesNo(QStringLiteral("ATTENZIONE !") + platform::numberText(unsaved) +
                          QStringLiteral(" dati NON sono stati salvati !") + quotes::lineBreak +
                          QStringLiteral("Vuoi chiudere lo stesso ? (Meglio NO, libera spazio "
                                         "sul disco e riprova)")) != platform::Dialogs::Yes)
        return true;

    // A function rather than a stored value, so the grid question sees the link as it stands after
    // the history saves.
    const auto slot1Linked = [&] { return pages.slotLinked(1); };
    // The times are compared as text, which needs two-digit hours: "09:30:00" sorts before
    // "18:00:00", but "9:30:00" would sort after it. Exactly 18:00:00 does not yet count as late.
    if (clock.clockText() > historyCheckTime && slot1Linked()) {
        messages.showMessage(QStringLiteral("Controllo dati storici"));
        attempt([&] { Q_EMIT historySaveDue(1); });
        attempt([&] { Q_EMIT historySaveDue(2); });
    }

    // Row 11 is enough and row 10 is not. A page of another day is not offered for saving either.
    if (state.lastRow >= gridListWorthRow && slot1Linked() && state.pageDate == state.todayText &&
        !state.closingLayout) {
        const int answer = messages.askYesNo(
            QStringLiteral("Se anche i dati che appaiono nella griglia sono corretti conviene "
                           "salvarli") +
            quotes::lineBreak +
            QStringLiteral("per evitare ripetizioni al riavvio, vuoi farlo prima di chiudere ? "
                           "(meglio SI)"));
        bool saved = true;
        if (answer == platform::Dialogs::Yes) attempt([&] { saved = saves.saveGridList(); });
        if (!saved)
            messages.informUser(QStringLiteral("ERRORE ! Impossibile salvare la griglia su ") +
                                folder.onDisk(files.gridListFile()) + QStringLiteral(": ") +
                                folder.lastError());
    }

    // Must stay behind the tests of slot1Linked, which ask for a link that is still there.
    attempt([&] { Q_EMIT everyLinkCloseDue(); });
    attempt([&] { Q_EMIT spreadsheetLinkCloseDue(); });

    messages.messageText = QStringLiteral("Chiusura programma in corso");
    // ShowMessageUntil takes its text and deadline from these members, so both are set before the
    // call. At 100 elapsed seconds the deadline is 102.
    messages.messageDeadline = clock.elapsed() + closingDelaySeconds;
    messages.ShowMessageUntil();
    return false;
}

} // namespace app
