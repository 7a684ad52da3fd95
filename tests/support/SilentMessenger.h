#pragma once

#include <platform/Dialogs.h>
#include <platform/Messenger.h>

// A messenger that shows nothing and answers No: for runs that only measure or fuzz.
class SilentMessenger : public platform::Messenger {
public:
    void showMessage(const QString&) override {}
    void showMessageStay(const QString&) override {}
    void showStatus(const QString&) override {}
    void informUser(const QString&) override {}
    int askYesNo(const QString&) override { return platform::Dialogs::No; }
    void hideMessage() override {}
};
