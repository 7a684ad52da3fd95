#pragma once

#include <platform/Dialogs.h>
#include <platform/Messenger.h>

#include <QStringList>

// A messenger for tests of the layers below the window: records every text, answers
// questions through scripted dialogs.
class RecordingMessenger : public platform::Messenger {
public:
    void showMessage(const QString& text) override { messages.append(text); }
    void showMessageStay(const QString& text) override { stayMessages.append(text); }
    void showStatus(const QString& text) override { statuses.append(text); }
    void informUser(const QString& text) override { dialogs.inform(text); }
    int askYesNo(const QString& text) override { return dialogs.askYesNo(text); }
    void hideMessage() override { ++hides; }

    void clear();

    platform::ScriptedDialogs dialogs;
    QStringList messages;
    QStringList stayMessages;
    QStringList statuses;
    int hides = 0;
};
