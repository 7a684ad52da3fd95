/*
 * Holds the Italian messages as shared constants; being inline, they can be included by several
 * source files without duplicate definitions. Many are fragments that callers join around a time,
 * channel, page list or file name, so their leading and trailing spaces and brackets are part of
 * the wording. Accents are written as an apostrophe after the letter.
 */
#pragma once

#include <QString>

// What the link and the capture cycle say to the user, word for word.
namespace ddelink::texts {

inline const QString decoderMissing = QStringLiteral("NON Trovo VTPlus !");
inline const QString insertModeOn = QStringLiteral("Devi prima disattivare insert !");
inline const QString weekendQuestion =
    QStringLiteral("Oggi la borsa e' chiusa, vuoi continuare lo stesso ?");
// Opens two questions in DecoderLink::start: the late one, which goes on with lateQuestionAfter,
// and the early one, which goes on with autoStartAfter. The time goes in between, so a change here
// must suit both.
inline const QString lateQuestionBefore = QStringLiteral("Sono le ");
inline const QString lateQuestionAfter =
    QStringLiteral(" La borsa e' chiusa, sei sicuro di voler attivare il link ? ");
inline const QString lateQuestionHint =
    QStringLiteral("(Meglio dalle 08:15 alle 17:30)   -  Scegli si per indici esteri o salvare");
inline const QString oldDataQuestion1 =
    QStringLiteral("ATTENZIONE ! PRIMA di avviare il link DEVI cancellare i dati precedenti");
inline const QString oldDataQuestion2 =
    QStringLiteral("con KILL. Vuoi continuare SENZA cancellare i dati ? (Meglio NO)");
// The page list follows on a new line, and each listed page brings its own line break, so
// missingPagesQuestion starts on a fresh line.
inline const QString missingPagesHead = QStringLiteral("Mancano le pagine:");
inline const QString missingPagesQuestion = QStringLiteral("Vuoi continuare lo stesso ?");
inline const QString missingPagesHint =
    QStringLiteral("(Continua solo se disattivate intenzionalmente)");
inline const QString autoStartAfter = QStringLiteral(
    " e la borsa NON e' ancora aperta, Vuoi attivare il link automatico alle 08:15 ?");
inline const QString autoStartHint = QStringLiteral(
    "(Il programma durante il giorno salvera' automaticamente prima i dati di pre apertura e "
    "poi quelli normali)");
// Added after an empty line, and only when the data file already has some length.
inline const QString autoStartKillWarning = QStringLiteral(
    "     ATTENZIONE ! dovresti prima cancellare i dati di ieri con il comando Kill !");
inline const QString autoStartOn = QStringLiteral("Link Automatico attivato !");
// Shown only when OpenPageLinks finds no decoder while the automatic start is pending; stop()
// drops the pending start without a message.
inline const QString autoStartOff = QStringLiteral("Link Automatico disattivato !");
// Serves as a yes/no question before the capture runs and as a plain message during it, when no
// answer is taken. The wrong-channel text below is used the same way.
inline const QString exchangeClosed =
    QStringLiteral("La borsa e' chiusa ! Vuoi continuare ? (meglio NO)");
inline const QString wrongChannelBefore = QStringLiteral("Probabile canale ");
inline const QString wrongChannelAfter =
    QStringLiteral(" errato ! Controlla ! Vuoi continuare ? (meglio NO)");
// This and the next two are the refusals of ExportGate, in the order it tests them.
inline const QString neverLinked = QStringLiteral("Prima devi avviare e fermare il link !");
inline const QString stopFirst = QStringLiteral("Prima click Stop !");
inline const QString notReady = QStringLiteral("Dati non pronti !!");
// Shown once for each loss, not at each new attempt; decoderBack ends that state and allows it to
// be shown again.
inline const QString decoderLostText =
    QStringLiteral("Perso il collegamento con VTplus ! Riprovo ad ogni aggiornamento");
inline const QString decoderBack = QStringLiteral("VTplus di nuovo collegato !");

// The capture cycle.
inline const QString excelWarning =
    QStringLiteral("Con il link DDE attivo NON modificare i fogli Excel !");
inline const QString cycleRunning = QStringLiteral("Aggiornamento e salvataggio dati in corso !");
inline const QString waitPreOpening = QStringLiteral("Attesa Pre apertura ore 08:15");
inline const QString switchToA = QStringLiteral(" - Passa su 'A'");
inline const QString dataOfBefore = QStringLiteral("Dati del ");
inline const QString dataOfAfter = QStringLiteral(" ? La Borsa e' Chiusa ?");
inline const QString savedBefore = QStringLiteral("Salvati ");
inline const QString savedNormalAfter = QStringLiteral(" titoli post apertura ");
inline const QString savedPreBefore = QStringLiteral(" Salvati ");
inline const QString savedPreAfter = QStringLiteral(" titoli pre apertura");
inline const QString savedAt = QStringLiteral(" alle ore ");
// The square bracket opened here is closed by elapsedAfter, so the two belong together.
inline const QString elapsedBefore = QStringLiteral("    [ Elaborazione in ");
inline const QString elapsedAfter = QStringLiteral(" sec]");
inline const QString setClock = QStringLiteral(" ? Regola l'ora del computer !");
inline const QString decoderStalled = QStringLiteral(" ? Vtplus e' bloccato ?");
inline const QString preOpeningOver = QStringLiteral("Pre apertura terminata, passa su 'N'");
inline const QString preOpeningNow = QStringLiteral("Pre Apertura, Passa su 'A'");
inline const QString waitClosing =
    QStringLiteral("Attendi completamento dati chiusura (ore 18:10)");
// Ends in a space, and saveFailedAfter begins with one, so the name between them needs none of its
// own.
inline const QString saveFailedBefore = QStringLiteral("Impossibile salvare i dati su ");
inline const QString saveFailedAfter = QStringLiteral(" ! Riprovo al prossimo aggiornamento");
// The three parts leave two gaps: the first for the file with the incomplete line, the second for
// the place the line was moved to.
inline const QString tornLineBefore = QStringLiteral("Ultima riga di ");
inline const QString tornLineMiddle = QStringLiteral(" incompleta: spostata in ");
inline const QString tornLineAfter = QStringLiteral(" !");
// Where the incomplete last lines of a quote file are set aside.
inline const QString setAsideSuffix = QStringLiteral(".frammenti");

// The decoder script.
inline const QString scriptQuestion1 = QStringLiteral("Sei sicuro di voler creare uno script ?");
// The bracket opened here closes in scriptQuestion3, with the channel between them.
inline const QString scriptQuestion2 = QStringLiteral("Hai controllato il canale Vtplus (");
inline const QString scriptQuestion3 = QStringLiteral(") ?");
inline const QString scriptDoneBefore = QStringLiteral("File script ");
inline const QString scriptDoneAfter = QStringLiteral(" creato !");
inline const QString scriptFailedBefore = QStringLiteral("ERRORE ! File script ");
// Ends in a colon and a space because the folder's error text follows directly.
inline const QString scriptFailedAfter = QStringLiteral(" NON creato: ");

} // namespace ddelink::texts
