/*
 * Supplies the texts for the help line and runs the help and FAQ pages of the report window. On a
 * mouse move the caller asks helpNumberFor for a number, stores it in helpIndex and calls
 * ShowHoverHelp, which looks the text up in helpTexts. FillHelpTexts must have run before that, or
 * the texts are empty. The files come from the data folder first and then from the shared folders,
 * and the caption of Command9 records which of the two pages is open.
 */
#include "HelpViewer.h"

#include <QHash>

#include <algorithm>

namespace app {

namespace {

// One hover text with its number. The text is read as Latin-1, so the literals keep to plain
// characters and write accents as apostrophes.
struct HelpEntry {
    int number;
    const char* text;
};

// The number in the entry, not its position, decides where a text goes. Numbers 15 and 25 have no
// entry and stay empty. FillHelpTexts uses the number as an index without a check, so a new one
// must lie in 1..helpTextCount, and that constant grows with the table. Of two entries with the
// same number the later one wins.
const HelpEntry helpTable[] = {
    // Label3 (start/stop)
    {1, "Click per attivare e disattivare il link con Televideo. Si puo' chiudere il programma "
        "solo su start (Link disattivato)"},
    // Label1 (quote file length)
    {2, "Indica la lunghezza del file che contiene le quotazioni giornaliere ed il funzionamento "
        "della cattura dati"},
    // Label2 (number of securities)
    {3, "Con il link attivato indica il numero totale dei titoli controllati in tempo reale (Circa "
        "340). Su pagine (Indici) click per nuova pagina"},
    // Command3 (salva)
    {4, "Salva il canale, la posizione e dimensioni della finestra programma, i nomi e le "
        "posizioni delle finestre dei grafici (NON salva i dati)"},
    // Text2 (channel)
    {5, "Canale VTplus. Inserire il nome esatto del canale Televideo (Rai) di Vtplus prima di "
        "salvare"},
    // Command1 (kill)
    {6, "Cancella i file dei dati. Eseguire il comando prima di iniziare il link per cancellare i "
        "dati del giorno prima"},
    // Command4 (indici)
    {7, "Mostra in tempo reale con successivi click: indici Italia ed estero, tabelle titoli, "
        "maggiori rialzi, maggiori ribassi, tabelle storico"},
    // Command2 (dde)
    {8, "Attiva/disattiva DDE con divezu0.xls (Usa inv- e insert per "
        "visualizzare/modificare/inserire nomi) e Dazorez.aza (Tutta la griglia)"},
    // Command6 (default)
    {9, "Riposiziona le finestre e richiama i nomi dei titoli precedentemente salvati con salva. "
        "Resetta il link"},
    // Command5 (Bold) and Label8 (B)
    {10, "Aumenta e diminuisce lo spessore della linea del grafico"},
    // Picture1 chart windows, spreadsheet chart transfer off
    {11, "Solo su grafico G off, Click uno dei 10 grafici e poi un titolo nella griglia per "
         "sostituirlo e visualizzarne l'andamento in tempo reale"},
    // Grid1, link stopped
    {12, "Mostra tutti i dati di ogni azione del Televideo Rai. Click uno dei 10 grafici e poi sul "
         "nome per dati in tempo reale"},
    // Form1 background
    {13, "Per memorizzare i 10 titoli e le nuove posizioni usa salva. Se vuoi usa mov per "
         "trascinare le finestre nella posizione desiderata"},
    // Command7 (mov)
    {14, "Abilita e disabilita il trascinamento delle finestre dei 10 grafici ed indici. Salvare "
         "la nuova posizione con salva"},
    // Command8 (script)
    {16, "Crea uno script che serve per aprire tutte le pagine di borsa che servono a Divezu"},
    // Command9 (help)
    {17, "Mostra l'help del programma"},
    // Grid1, link running
    {18, "ATTENZIONE! e' attiva la cattura dati, usa il mouse sulla griglia solo se vuoi cambiare "
         "uno dei 10 grafici (Click sul nome)"},
    // Label4 (Excel indicator)
    {19, "Indica che e' attivo il trasferimento di dati da Divezu ad Excel (Grafici su Divezu.xls, "
         "Divezua.xls e Divezus.xls)"},
    // Command10 (excel)
    {20, "Abilita e disabilita il trasferimento dati su Excel per i grafici su Divezu.xls, "
         "Divezua.xls e Divezus.xls"},
    // Text4 (the help line itself)
    {21,
     "Mostra l'help di ogni comando. Dopo chiusura 2 click per salvare i dati formato downloader"},
    // Text7 (help and report window)
    {22, "Usa il comando help o doppio click per chiudere questa finestra"},
    // Picture1 chart windows, spreadsheet chart transfer on
    {23, "Per cambiare il titolo su Excel scegli Stop, click uno dei 10 grafici e poi Start"},
    // Command11 (graf)
    {24, "Opzioni visualizzazione grafico: graf0=griglia+titolo+min+max, graf1=titolo+min+max, "
         "graf2=griglia+titolo, graf3=solo titolo"},
    // Grid2, link stopped
    {26, "Su Start usa comandi ultima colonna. Insert=inserisce esc=cancella Salva=Salva "
         "inv+=mostra o crea nuovo portafoglio"},
    // Command13 (N/A)
    {27, "Se indica N elabora i dati normali con A (Click) quelli di pre-apertura"},
    // Command14 (S)
    {28, "Salva i dati delle quotazioni di chiusura odierni e del giorno precedente per aggiornare "
         "i dati storici su divezu.dax"},
    // Command12 (inv)
    {29, "Con successivi click mostra/ingrandisce/nasconde o crea illimitati portafogli ciascuno "
         "con un massimo di 250 titoli"},
    // written into the help line at the start of every capture cycle
    {30, "Con il link DDE attivo NON modificare i fogli Excel !"},
    // Label6 (dde file)
    {31, "Indica che e' in funzione il dde con file Excel (Divezu0.xls, Divezu1.xls, etc e file "
         "collegati). Si chiude con il pulsante dde"},
    // Grid2, link running
    {32, "LINK ATTIVO ! Per utilizzare i comandi della griglia disattiva il link (Click Stop). Le "
         "modifiche salvale con Salva ed insert !"},
    // Text3 showing an index page (view "indici")
    {33, "Doppio click per chiudere questa finestra"},
    // Command15 (G)
    {34, "Visualizza/Nasconde il grafico principale del programma. Click su griglie, inv, rialzi, "
         "ribassi o su uno qualsiasi dei 10 grafici per cambiare titolo"},
    // Picture2 upper part
    {35, "Grafico principale. Si chiude con G. Verde=Massimo, giallo=flash, Rosso=Minimo, "
         "bianco=rif-pre, poi sotto Verde=Storico"},
    // Label7 (history source)
    {36, "Click per utilizzare il file Divezu.dax o Fondo4j.dax per i grafici storici (Vedi Doc). "
         "Click Storic (indici) per visualizzare tabelle"},
    // Text3 showing rises or falls
    {37,
     "Doppio click chiude. 1 Click sul primo carattere del titolo per visualizzarne il grafico"},
    // Label9 (readout)
    {38, "Seguendo i grafici con il mouse indica: flash, % , ora, min, max oppure data e "
         "quotazione su storico"},
    // Label10 (C)
    {39, "Cambia il colore della finestra (blu chiaro/blu scuro)"},
    // Picture2 below 4200 twips (historical part)
    {40, "2 click sul grafico storico per i dettagli del grafico dalla data prescelta in poi. 2 su "
         "bordo destro o sinistro per grafico intero"},
    // Text3 showing the tables or the history listing
    {41, "Per cancellare un record (su start) seleziona una linea intera (Senza cr-lf) con il "
         "mouse e segui le istruzioni"},
    // List3 (foreign securities)
    {42, "Mostra i titoli esteri (tlx) od i fondi da inserire nella lista dei titoli della griglia "
         "principale. Click per cancellare titolo"},
    // Text3 showing the exchange pages one by one (page view)
    {43, "Click numero titoli per nuova pagina. Solo su start per aggiungere un titolo tlx od un "
         "fondo seleziona l'intera riga senza crlf"},
    // Grid1 while Picture2 is shown
    {44, "Usa il mouse sulla griglia solo per visualizzare il grafico G del titolo in tempo reale "
         "(click sul nome)"},
    // Command16 (ck)
    {45, "Attiva/Disattiva controllo continuo su eventuali errori dei dati (Non corretti da "
         "Kevro). Utilizzarlo prima dei pulsanti S ed Ms"},
    // Command17 (Ms)
    {46, "Salva i dati del giorno prima in formato Metastock. (Senza i volumi non disponibili su "
         "Mediavideo)"},
    // Label11 (Sto)
    {47, "Attiva il grafico storico (Sto=1) e lo disattiva (Sto=0) per una maggiore velocita' di "
         "elaborazione ed inserimento nomi nei grafici"},
};

// Controls whose help number does not depend on any state.
const QHash<QString, int>& fixedHelpNumbers()
{
    // Built once, on the first call. Two controls may share a number, as Command5 and Label8 do
    // with 10. A control listed here never reaches the state checks in helpNumberFor, so one whose
    // help depends on state must stay out.
    static const QHash<QString, int> table = {
        {QStringLiteral("Form1"), 13},     {QStringLiteral("Label3"), 1},
        {QStringLiteral("Label1"), 2},     {QStringLiteral("Label2"), 3},
        {QStringLiteral("Label4"), 19},    {QStringLiteral("Label6"), 31},
        {QStringLiteral("Command1"), 6},   {QStringLiteral("Command2"), 8},
        {QStringLiteral("Command3"), 4},   {QStringLiteral("Command4"), 7},
        {QStringLiteral("Command5"), 10},  {QStringLiteral("Command6"), 9},
        {QStringLiteral("Command7"), 14},  {QStringLiteral("Command8"), 16},
        {QStringLiteral("Command9"), 17},  {QStringLiteral("Command10"), 20},
        {QStringLiteral("Command11"), 24}, {QStringLiteral("Command12"), 29},
        {QStringLiteral("Command13"), 27}, {QStringLiteral("Command14"), 28},
        {QStringLiteral("Command15"), 34}, {QStringLiteral("Command16"), 45},
        {QStringLiteral("Command17"), 46}, {QStringLiteral("Label7"), 36},
        {QStringLiteral("Label8"), 10},    {QStringLiteral("Label9"), 38},
        {QStringLiteral("Label10"), 39},   {QStringLiteral("Label11"), 47},
        {QStringLiteral("List3"), 42},     {QStringLiteral("Text2"), 5},
        {QStringLiteral("Text4"), 21},     {QStringLiteral("Text7"), 22},
    };
    return table;
}

// The historical part of the main chart starts this far from its top.
constexpr int historicalPartTop = 4200;

} // namespace

HelpViewer::HelpViewer(platform::ControlSet& c, quotes::CaptureState& s, platform::WorkFolder& f,
                       platform::Messenger& m)
    : controls(c), state(s), folder(f), messenger(m)
{
}

bool HelpViewer::InstallHelpFiles(platform::WorkFolder& folder, const QString& sourceFolder)
{
    bool ok = true;
    // The copy stands before "&& ok" so that a failure with the first file does not stop the
    // attempt at the second; the other way round, a false ok would skip the copy.
    for (const QString& name : {helpFile, faqFile})
        if (!folder.exists(name)) ok = folder.copyFrom(sourceFolder + u'/' + name, name) && ok;
    return ok;
}

// An empty optional means that no folder holds the file, which differs from a file that exists and
// is empty. The first folder that has the name decides: later ones are not tried, whatever reading
// it returns.
std::optional<QString> HelpViewer::readHelpFile(const QString& name) const
{
    if (folder.exists(name)) return folder.readAll(name);
    for (const QString& dir : sharedFolders) {
        const platform::WorkFolder shared(dir);
        if (shared.exists(name)) return shared.readAll(name);
    }
    return std::nullopt;
}

// Looks in the same folders as readHelpFile without reading anything; the two must go on searching
// the same places, since ShowHelpFile uses this one to decide whether there is a FAQ page to
// offer.
bool HelpViewer::helpFileExists(const QString& name) const
{
    if (folder.exists(name)) return true;
    return std::any_of(sharedFolders.cbegin(), sharedFolders.cend(),
                       [&](const QString& dir) { return platform::WorkFolder(dir).exists(name); });
}

void HelpViewer::FillHelpTexts()
{
    // Clearing first leaves an empty string at index 0 and at each number the table lacks, also
    // when the texts are filled a second time.
    helpTexts.fill(QString());
    for (const HelpEntry& e : helpTable)
        helpTexts[static_cast<size_t>(e.number)] = QString::fromLatin1(e.text);
}

QString HelpViewer::helpText(int number) const
{
    // Index 0 exists in the array but means "no help", so the valid range is 1 to 47; anything
    // else gives an empty text instead of an access outside the array.
    if (number < 1 || number > helpTextCount) return {};
    return helpTexts[static_cast<size_t>(number)];
}

void HelpViewer::ShowHoverHelp()
{
    const QString text = helpText(helpIndex);
    // The mouse sends many moves over one control; comparing with the text on show avoids writing
    // the same help line again each time.
    if (controls.Text4.text() != text) messenger.showStatus(text);
    // A capture status outlives the first mouse move after the cycle.
    if (!state.pendingStatus.isEmpty()) {
        // Shown after the help text, so the pending status is what remains on the line. It is
        // cleared at once: the first move shows the status, and the next one finds the line
        // different from the help text and puts the help back.
        messenger.showStatus(state.pendingStatus);
        state.pendingStatus.clear();
    }
}

// The state lies in two controls: whether Text7 is visible and what Command9 says. From a closed
// window with caption "help", the first click shows the help, the second the FAQ with caption
// "faq", and the third closes and restores the caption. Without a FAQ file the second click
// already closes.
void HelpViewer::ShowHelpFile()
{
    platform::Control& report = controls.Text7;
    platform::Control& button = controls.Command9;
    if (!report.isVisible()) {
        // Read before the window is touched: when the file is found nowhere, the message appears
        // and the window stays closed.
        const auto text = readHelpFile(helpFile);
        if (!text) {
            messenger.showMessage(QStringLiteral("Non trovo il file ") + helpFile +
                                  QStringLiteral(" !"));
            return;
        }
        report.setText(*text);
        // The user asked for it: it opens over the charts and the grids.
        report.bringToFront();
        report.show();
        return;
    }
    if (helpFileExists(faqFile) && button.caption() == QStringLiteral("help")) {
        button.setCaption(QStringLiteral("faq"));
        // The file was there a moment ago but may be gone by now; the page is then shown empty.
        report.setText(readHelpFile(faqFile).value_or(QString()));
        return;
    }
    // Reached from the FAQ page, or from the help page when there is no FAQ. Putting the caption
    // back lets the next round offer the FAQ again.
    button.setCaption(QStringLiteral("help"));
    report.setText(QString());
    report.hide();
}

void HelpViewer::HideReportWindow()
{
    controls.Text7.hide();
}

// Tries the fixed table first, then the controls whose number depends on the link, the modes or
// the pointer height. A new control with one constant number belongs in the table, not here.
int HelpViewer::helpNumberFor(const QString& name, int y) const
{
    const auto fixed = fixedHelpNumbers().constFind(name);
    if (fixed != fixedHelpNumbers().constEnd()) return *fixed;
    if (name == QStringLiteral("Grid1")) {
        // The main chart outranks the link state: while it is shown the number is 44 whether the
        // link runs or not.
        if (state.modes.mainChartShown()) return 44;
        return state.linkActive ? 18 : 12;
    }
    if (name == QStringLiteral("Grid2")) return state.linkActive ? 32 : 26;
    // The opening bracket is part of the test, so it matches the indexed names such as
    // "Picture1(4)" and all chart windows share one number.
    if (name.startsWith(QStringLiteral("Picture1(")))
        return state.modes.chartTransferOn() ? 23 : 11;
    // The boundary itself belongs to the upper part: y = 4200 gives 35 and 4201 gives 40.
    if (name == QStringLiteral("Picture2")) return y > historicalPartTop ? 40 : 35;
    if (name == QStringLiteral("Text3")) {
        // With no callback set, or one that answers 0 or less, the text window falls back to 33,
        // so it is never without a help number.
        const int n = text3HelpNumber ? text3HelpNumber() : 0;
        return n > 0 ? n : 33;
    }
    return 0;
}

} // namespace app
