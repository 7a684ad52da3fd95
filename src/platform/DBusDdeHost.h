#pragma once

#include "Dde.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QDBusMessage;
class QDBusServiceWatcher;

namespace platform {

// Puts one DdeServer on the bus: the service `s` becomes the bus name org.kevro.dde.<s>, with one
// object (its own path, so that one connection can host several services) that opens conversations
// for clients and pushes the data of their hot links as a signal addressed to the client alone. A
// client that leaves the bus loses its conversations.
class DBusDdeHost : public QObject {
    Q_OBJECT
public:
    static inline const QString interfaceName = QStringLiteral("org.kevro.Dde");
    static inline const QString advisedSignal = QStringLiteral("Advised");

    // The bus name of a DDE service, or an empty text when the service cannot be one.
    static QString busName(const QString& service);
    // The path of the service's object: /dde/<s lowercased>, other characters than letters and
    // digits written as _ and two hex digits.
    static QString objectPath(const QString& service);

    explicit DBusDdeHost(DdeServer* server, QDBusConnection bus = QDBusConnection::sessionBus(),
                         QObject* parent = nullptr);
    ~DBusDdeHost() override;

    // Claims the bus name and publishes the object; false (with the reason) when the bus is
    // missing or the name is taken.
    bool registerOnBus(QString* error = nullptr);
    bool isRegistered() const { return registered; }

    int conversationCount() const { return static_cast<int>(conversations.size()); }

private:
    class Endpoint;
    friend class Endpoint;

    struct Conversation {
        QString client; // unique bus name of the owner
        QString topic;
        QStringList advisedItems;
    };

    bool handleCall(const QDBusMessage& call);
    Conversation* ownConversation(const QDBusMessage& call, quint64 id);
    void replyError(const QDBusMessage& call, const QString& name, const QString& text);
    void watchClient(const QString& client);
    void dropClient(const QString& client);
    void onTopicChanged(const QString& topic);
    void unregister();

    QPointer<DdeServer> server;
    QDBusConnection bus;
    QString name;
    QString path;
    bool registered = false;
    std::unique_ptr<Endpoint> endpoint;
    QDBusServiceWatcher* clientWatcher = nullptr;
    QHash<quint64, Conversation> conversations;
    quint64 nextId = 1;
};

} // namespace platform
