/*
 * Gives the charts their fixed Italian wording, as inline constants that several source files can
 * include while sharing one object each. The spaces inside the quotes are part of the texts,
 * because pieces are joined without a separator: Charts.cpp puts a file name straight after
 * `historyFileMissing` and a digit straight after `optionCaption`, so option 2 reads "graf2".
 */
#pragma once

#include <QString>

// The texts the charts show, as the user reads them.
namespace charts::texts {

inline const QString notAvailableOn = QStringLiteral(" Non disponibile su ");
inline const QString notAvailableInHistory = QStringLiteral(" Non disponibile su storico ");
inline const QString closing = QStringLiteral(" !");
inline const QString preOpening = QStringLiteral(" PRE APERTURA");
inline const QString countMark = QStringLiteral("  n.");
inline const QString timeBars = QStringLiteral("||||||||||||||||");
inline const QString waitDrawing = QStringLiteral("Attendi Elaborazione Grafico !");
inline const QString historyFileMissing = QStringLiteral("non trovo il file ");
inline const QString noHistoryData = QStringLiteral("Non trovo i dati storici !");
inline const QString historyTitle = QStringLiteral("Storico ");
inline const QString days = QStringLiteral(" Giorni");
inline const QString from = QStringLiteral(" dal ");
inline const QString to = QStringLiteral(" al ");
inline const QString listingTitle = QStringLiteral(" Storico di ");
inline const QString listingHeading = QStringLiteral("    Data     Quotaz");
inline const QString historyOn = QStringLiteral("Sto=1");
inline const QString historyOff = QStringLiteral("Sto=0");
inline const QString optionCaption = QStringLiteral("graf");

} // namespace charts::texts
