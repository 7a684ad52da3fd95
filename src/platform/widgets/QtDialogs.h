#pragma once

#include <platform/Dialogs.h>

#include <QPointer>
#include <QWidget>

namespace platform {

// Real message boxes, the version banner as their title.
class QtDialogs : public Dialogs {
public:
    QtDialogs(QString title, QWidget* parent = nullptr) : caption(std::move(title)), owner(parent)
    {
    }
    int askYesNo(const QString& text) override;
    int inform(const QString& text) override;
    void setParent(QWidget* parent) { owner = parent; }

private:
    QString caption;
    QPointer<QWidget> owner;
};

} // namespace platform
