/*
 * Blocks in a modal message box over the owner, then turns the button pressed into the caller's
 * answer code.
 */
#include "QtDialogs.h"

#include <QMessageBox>

namespace platform {

int QtDialogs::askYesNo(const QString& text)
{
    const auto choice = QMessageBox::question(owner, caption, text,
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    // Escape or closing the box counts as No, while Enter takes the default, Yes.
    return choice == QMessageBox::Yes ? Yes : No;
}

int QtDialogs::inform(const QString& text)
{
    QMessageBox::information(owner, caption, text, QMessageBox::Ok);
    return Ok;
}

} // namespace platform
