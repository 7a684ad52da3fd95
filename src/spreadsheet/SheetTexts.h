/*
 * Holds the Italian messages, button captions and sheet headings as constants. Many are fragments
 * that the caller joins around a workbook name, a file name or a security's key, so the blanks at
 * their ends are part of the result. TABs in the headings separate cells and must agree with the
 * column order of the row builders.
 */
#pragma once

#include <QString>

// What the spreadsheet feeds say to the user and write into the sheets, word for word.
namespace spreadsheet::texts {

// The "dde" button and its two feeds.
inline const QString notFound = QStringLiteral("Non ho trovato ");
// Follows notFound and the portfolio file's name, so the leading blank parts the name from the
// "!".
inline const QString portfolioMissingAfter =
    QStringLiteral(" ! Crea l'elenco dei titoli con inv (Vedi Doc)");
// The workbook name goes between this and listLinkOnAfter.
inline const QString listLinkOnBefore = QStringLiteral("Link Excel con ");
inline const QString listLinkOnAfter = QStringLiteral(" attivato");
// The workbook name is written out here and in wholeGridRunning, so a change to
// SpreadsheetLink::wholeGridWorkbook must be repeated in both.
inline const QString wholeGridOnMessage = QStringLiteral("Link con Dazorez.aza attivato !");
inline const QString ddeOff = QStringLiteral("DDE Disattivato !");
inline const QString linkError = QStringLiteral("Errore link con ");
// Shown instead of sending the whole grid while the closing layout is on.
inline const QString waitOpening = QStringLiteral("DDE in attesa apertura");
inline const QString wholeGridRunning = QStringLiteral("Aggioranmento Dazorez.aza in corso !");
// PokeWholeGrid appends the number of characters sent.
inline const QString excelSaved = QStringLiteral("Dati Excel salvati !");
// PokeWholeGrid appends the error number, 282 when no conversation opened or 285 when the poke was
// refused.
inline const QString wholeGridError = QStringLiteral("Vevu4 errore");

inline const QString captionOff = QStringLiteral("dde");
inline const QString captionList = QStringLiteral("dde1");
inline const QString captionWholeGrid = QStringLiteral("dde2");

// The whole-grid sheet's headings; the range takes the first ten.
inline const QString wholeGridHeadings =
    QStringLiteral("Num\tTitolo\tUltimo\t%\tApertura\tMin\tMax\tUff\tRifer\tOre\tRitardo");

// The "excel" button: chart data to a workbook.
inline const QString closingDisabled = QStringLiteral("Excel disabilitato su Chiusura");
inline const QString notFoundShort = QStringLiteral("Non trovo ");
// The sentence runs on into noOpeningFile2, so the halves must be reworded together.
inline const QString noOpeningFile1 =
    QStringLiteral(" Non trovo il file dati di apertura che puo' essere creato solo");
inline const QString noOpeningFile2 =
    QStringLiteral("dalle 08:15 alle 09:30 Tornare su 'N' per i dati di contrattazione");
inline const QString dataFileDeleted1 =
    QStringLiteral("Il file dati e' stato cancellato. Prima di attivare Excel");
inline const QString dataFileDeleted2 =
    QStringLiteral("e' necessario attivare il link con Start per alcuni minuti");
// One text spread over numbered parts: each breaks off in mid-sentence and the next continues it,
// so their order matters.
inline const QString chooseSecurity1 =
    QStringLiteral("Se vuoi utilizzare Excel ora devi scegliere il titolo");
inline const QString chooseSecurity2 =
    QStringLiteral("con un click sul grafico che ne visualizza il nome, devi");
inline const QString chooseSecurity3 =
    QStringLiteral("attendere la preparazione della pagina Excel e poi puoi");
inline const QString chooseSecurity4 =
    QStringLiteral("avviare il link con il pulsante Start. Se e' aperto il");
// The last line names the history workbook the preparation probes (base name + "s.xls"), not
// a workbook of another name that the program never opens.
inline const QString chooseSecurity5Before = QStringLiteral("file ");
// The leading blank keeps the workbook name apart from the words after it.
inline const QString chooseSecurity5After = QStringLiteral(" verra' creato anche lo storico.");
inline const QString transferOff = QStringLiteral("Trasferimento Excel disabiltato !");
inline const QString programBefore = QStringLiteral("Sei sicuro di voler programmare ");
// Has a blank at both ends because a name stands on either side; programDay is built the same way.
inline const QString programHistory = QStringLiteral(" con i dati storici di ");
inline const QString programDay = QStringLiteral(" con i dati di ");
inline const QString programAfter = QStringLiteral(" ?");
inline const QString programHint =
    QStringLiteral("(Se vuoi uscire da Excel usa il pulsante Excel)");
// Spells out the file name held in ChartTransfer::companionHistoryFile, so the two must change
// together.
inline const QString companionQuestion =
    QStringLiteral("Per i dati storici vuoi utilizzare Fondo4j.dax al posto di Kevro.dax ?");
inline const QString historyOk = QStringLiteral("Storico su excel ok !");
inline const QString notInHistory = QStringLiteral(" su Storico !");
inline const QString startNow = QStringLiteral("Ora puoi avviare il link con Start");
inline const QString labelBefore = QStringLiteral("Excel --> ");

// Chart sheet headings.
inline const QString preOpening = QStringLiteral("Pre apertura ");
// The key follows directly and then the date, which brings its own leading blank. In data mode 1
// preOpening comes before it.
inline const QString dayTitle = QStringLiteral("Titolo: ");
inline const QString historyTitle = QStringLiteral("Storico titolo: ");
// The leading TAB leaves the time column without a heading and puts "Flash" over the price.
inline const QString dayHeadings = QStringLiteral("\tFlash\tMin\tMax");
// Here the leading TAB skips the date column.
inline const QString historyHeadings = QStringLiteral("\tQuotaz");

} // namespace spreadsheet::texts
