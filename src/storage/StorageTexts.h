/*
 * Holds the Italian messages as inline constants, so that the including sources share one object
 * for each text. Many are fragments: the caller puts a name, a date, a number or an error reason
 * before, between or after them. The blanks at their ends are part of the sentence and must
 * survive a change of wording.
 */
#pragma once

#include <QString>

// What the history, reset, deletion and export tools say to the user, word for word.
namespace storage::texts {

// History file.
inline const QString noClosingData = QStringLiteral("Mancano dati chiusura !");
inline const QString pleaseWait = QStringLiteral("Attendi Elaborazione");
// The first half ends with a blank and alreadyAfter begins with one, so the value between them is
// added without blanks of its own.
inline const QString alreadyBefore = QStringLiteral("I dati del ");
inline const QString alreadyAfter = QStringLiteral(" sono gia' nel file !");
inline const QString notUpdatedQuestion = QStringLiteral(
    "I dati NON sono stati aggiornati con Start. Sei sicuro di volerli salvare ? (meglio NO)");
// The five parts read in order as one question, with a value after parts 1, 3 and 4. Part 2 ends
// in "voler" and part 3 begins with "salvare", neither with a blank, so the caller has to put a
// separator between them.
inline const QString saveQuestion1 = QStringLiteral("Salvataggio dati storici del ");
inline const QString saveQuestion2 = QStringLiteral(". Sei sicuro di voler");
inline const QString saveQuestion3 = QStringLiteral("salvare i dati di ");
inline const QString saveQuestion4 = QStringLiteral(" Titoli su ");
inline const QString saveQuestion5 = QStringLiteral(" ?  Il numero e' corretto ?");
inline const QString checkFirst =
    QStringLiteral("ATTENZIONE ! Prima di salvare i dati controlla eventuali errori con ck");
inline const QString historySaved = QStringLiteral("Dati salvati");
inline const QString historyNotSaved =
    QStringLiteral("ERRORE ! I dati storici NON sono stati salvati: ");
inline const QString historyMissing = QStringLiteral("Non trovo il file Divezu.dax");
inline const QString upgrading = QStringLiteral("Aggiornamento file storico");
inline const QString upgraded = QStringLiteral("File aggiornato !");
inline const QString notUpgraded =
    QStringLiteral("ERRORE ! Il file storico NON e' stato aggiornato: ");

// Data reset.
inline const QString emptyQuestion1 =
    QStringLiteral("Sei sicuro di voler cancellare i due file dati e");
inline const QString emptyQuestion2 = QStringLiteral(" perdere tutte le quotazioni memorizzate ?");
inline const QString emptyPreOpeningQuestion =
    QStringLiteral("Vuoi cancellare il file che contiene i dati di pre-apertura e");
inline const QString filesEmptied = QStringLiteral("File cancellati !");
// Ends with a blank because the file name follows directly.
inline const QString notEmptied = QStringLiteral("ERRORE ! Non ho potuto cancellare il file ");
inline const QString oldDataWarning1 = QStringLiteral(
    "ATTENZIONE ! SOLO se possiedi la scheda devi cancellare il file dati di ieri con Kill");
inline const QString oldDataWarning2 = QStringLiteral(
    "per evitare di sovapporre i dati precedenti con quelli di oggi quando attivi Start.");
inline const QString oldDataWarning3 = QStringLiteral(
    "Altrimenti puoi utilizzare i vecchi dati per provare sia i grafici di Kevro che quelli");
// Opens a bracket that the text added behind it has to close.
inline const QString oldDataWarning4 =
    QStringLiteral("Di Excel (In questo caso dovrai prima aprire i file ");

// Record deletion and the foreign securities list.
inline const QString selectedRecord =
    QStringLiteral("Hai selezionato il seguente record nel file ");
inline const QString selectedOn = QStringLiteral("     del  ");
inline const QString deleteIt = QStringLiteral("   Lo vuoi Cancellare ?");
inline const QString fileBefore = QStringLiteral("Il file ");
inline const QString fileMissingAfter = QStringLiteral(" non esiste !");
inline const QString recordNotFound = QStringLiteral("Non ho trovato il record");
// The record to delete follows the colon and blank.
inline const QString reallyDelete =
    QStringLiteral("Sei proprio sicuro di voler cancellare il record: ");
inline const QString foundOn = QStringLiteral(" del ");
inline const QString recordDeleted = QStringLiteral("Record cancellato !");
inline const QString recordNotDeleted =
    QStringLiteral("ERRORE ! Il record NON e' stato cancellato: ");
inline const QString readOnlyAfter = QStringLiteral(" e' di sola lettura !");
// Follows the entry itself: "  ABC" gives "  ABC e' gia' nella lista !".
inline const QString alreadyListed = QStringLiteral(" e' gia' nella lista !");
// An entry brings two leading blanks of its own, so for "  ABC" the question shows three blanks
// between "aggiungere" and the name.
inline const QString addBefore = QStringLiteral("Vuoi aggiungere ");
inline const QString addAfter = QStringLiteral(" alla lista dei titoli ?");
// Closed by questionEnd, which supplies the blank before the question mark.
inline const QString removeBefore = QStringLiteral("Vuoi cancellare il titolo ");
inline const QString questionEnd = QStringLiteral(" ?");
// SecurityList adds the work folder's last error behind the colon.
inline const QString listNotSaved = QStringLiteral("ERRORE ! La lista NON e' stata salvata: ");

// Formatted exports.
inline const QString exportQuestion = QStringLiteral("   Vuoi salvare i dati formattati ?");
// The name of the written file comes last, after the closing blank.
inline const QString exportSaved = QStringLiteral("Dati salvati nel file ");
inline const QString errorWord = QStringLiteral("errore");
inline const QString exportNotSaved = QStringLiteral("ERRORE ! Dati NON salvati nel file ");
inline const QString notFound = QStringLiteral("Non ho trovato ");
inline const QString sheetSaved = QStringLiteral("Dati Excel salvati !");

// Companion history.
inline const QString companionCaption = QStringLiteral("fon4j");
inline const QString companionMissing = QStringLiteral("Non trovo Zuzar4az.dax !");

} // namespace storage::texts
