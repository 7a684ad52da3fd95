/*
 * Supplies the Italian messages as shared constants, one object each for the whole program. Some
 * are complete sentences, others are pieces with room for a number or name between them. Blanks at
 * the ends of such pieces are part of the wording and keep the joined text readable.
 */
#pragma once

#include <QString>

// What the text window and the portfolio say to the user, word for word.
namespace views::texts {

// The text window.
inline const QString indexMissing = QStringLiteral("Pagina indici inesistente !");
// This and the next text announce the largest rises and falls and ask the user to wait for an
// update.
inline const QString risesWaiting = QStringLiteral("Maggiori rialzi (Attendi aggiornamento)");
inline const QString fallsWaiting = QStringLiteral("Maggiori ribassi (Attendi aggiornamento)");
// First half of a two-line message: Sto=1 must be switched on in the chart first.
inline const QString historyOffLine1 = QStringLiteral(" Prina devi attivare");
inline const QString historyOffLine2 = QStringLiteral(" Sto=1 sul grafico !");
// A count fits between this and the next piece: 12 gives "Rilevate n.12 Quotazioni:".
inline const QString samplesCountBefore = QStringLiteral("Rilevate n.");
inline const QString samplesCountAfter = QStringLiteral(" Quotazioni:");
// The blanks set the column positions, so a changed word needs its spacing adjusted.
inline const QString samplesHeading =
    QStringLiteral("Nome titolo   quotazione   %   Ore       Min     Max");

// The portfolio.
inline const QString closingRefused = QStringLiteral("Inv disabilitato su chiusura");
inline const QString onlyQuantities = QStringLiteral("Inserisci i dati solo su quote e quotaz !");
inline const QString namesFromGrid =
    QStringLiteral("Click la griglia principale per inserire i nomi");
inline const QString insertBeforeSave = QStringLiteral("Prima di salvare click insert !");
inline const QString saved = QStringLiteral("Dati salvati !");
// The target goes after this piece, then saveFailedReason and the cause.
inline const QString saveFailedBefore = QStringLiteral("ERRORE ! Dati NON salvati in ");
inline const QString saveFailedReason = QStringLiteral(": ");
inline const QString stopFirst = QStringLiteral("Prima click stop !");
inline const QString insertOn = QStringLiteral("Inserimento e salvataggio dati attivato !");
inline const QString insertOff = QStringLiteral("Inserimento e salvataggio dati disattivato !");
// A number follows directly, then one of the endings below, as in "Portafoglio n.2 OK !".
inline const QString portfolioNumber = QStringLiteral("Portafoglio n.");
inline const QString portfolioOk = QStringLiteral(" OK !");
inline const QString portfolioZeroOk = QStringLiteral(" (DDE) OK !");
inline const QString portfolioMissing = QStringLiteral(" Inesistente !");
// Takes a number and then the statement or the question: "Il portafoglio n.3 Non esiste !".
inline const QString thePortfolioNumber = QStringLiteral("Il portafoglio n.");
inline const QString doesNotExist = QStringLiteral(" Non esiste !");
inline const QString createQuestion = QStringLiteral(" Non esiste. Lo vuoi creare ?");
// Tells the user in two lines that the new file still needs data, entered with Insert and stored
// with Salva.
inline const QString createdLine1 = QStringLiteral("Il file e' stato creato, ora dovrai inserire");
inline const QString createdLine2 = QStringLiteral("i dati con Insert e salvarli con Salva");
inline const QString insertFirst = QStringLiteral("Prima click insert !");
// Asks for a decimal point, because AmountValue removes commas as thousands marks: "12,5" would
// count as 125.
inline const QString noComma = QStringLiteral("Usa il punto NON la virgola !");
inline const QString nameColumnFirst =
    QStringLiteral("Click colonna Nome del titolo per inserire !");
// The three pieces frame two names, the one being replaced and its replacement.
inline const QString replaceBefore = QStringLiteral("Sei sicuro di voler sostituire  ");
inline const QString replaceWith = QStringLiteral("con   ");
inline const QString replaceAfter = QStringLiteral(" ?");
// The limit stands twice inside the sentence, so a different limit means changing both.
inline const QString gainTooLarge =
    QStringLiteral("Guadagno di oggi oltre 999999: nel grafico vale 999999 !");

} // namespace views::texts
