#pragma once

#include <QString>

namespace platform {

// How the program talks to its user; the window's message panel implements it. Lower layers
// get one of these so they can report without knowing the window.
class Messenger {
public:
    virtual ~Messenger() = default;
    // The message panel for one second; events keep running while it waits.
    virtual void showMessage(const QString& text) = 0;
    // The message panel, left shown.
    virtual void showMessageStay(const QString& text) = 0;
    // The hover-help line.
    virtual void showStatus(const QString& text) = 0;
    // Information box.
    virtual void informUser(const QString& text) = 0;
    // Yes/No question; returns 6 for Yes, 7 for No.
    virtual int askYesNo(const QString& text) = 0;
    // Hides the message panel.
    virtual void hideMessage() = 0;
};

} // namespace platform
