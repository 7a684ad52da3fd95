/*
 * Finds Qt's Italian catalogue on disk and installs it for the whole application.
 */
#include "ItalianTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

bool installItalianTranslations(QCoreApplication& app)
{
    // installTranslator takes no ownership, so the application as parent keeps it alive.
    auto* translator = new QTranslator(&app);
    // Tries qtbase_it_IT first, then shorter names such as qtbase_it.
    if (!translator->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace platform
