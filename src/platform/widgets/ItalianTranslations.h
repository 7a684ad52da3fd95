#pragma once

class QCoreApplication;

namespace platform {

// Qt's own Italian texts (the standard buttons "Sì", "No", "OK" of every message box), from the
// translations the system's Qt ships. The program speaks Italian whatever the user's language.
// False when they are not installed; the buttons then keep Qt's built-in English.
bool installItalianTranslations(QCoreApplication& app);

} // namespace platform
