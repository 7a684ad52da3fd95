#pragma once

#include "Dde.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QVariant>

class QDBusMessage;
class QDBusServiceWatcher;

namespace platform {

// DDE client over the session bus, talking to DBusDdeHost objects. Every call waits at most
// the time-out and turns any failure (no bus, no such service or topic, a server that died)
// into an error result. The host may live in this process on the same connection: Qt then
// delivers the calls to it directly. A host on a second connection in the same thread cannot
// answer while we wait, so its calls time out; in-process use goes through InProcessDde.
class DBusDdeClient : public DdeTransport {
    Q_OBJECT
public:
    explicit DBusDdeClient(QDBusConnection bus = QDBusConnection::sessionBus(),
                           QObject* parent = nullptr);
    ~DBusDdeClient() override;

    void setTimeout(int ms) { timeoutMs = ms; }
    int timeout() const { return timeoutMs; }
    // How long a server that let a call time out counts as hung (see isHung).
    void setHungFor(int ms) { hungForMs = ms; }

    std::optional<ConversationId> connectTopic(const QString& service,
                                               const QString& topic) override;
    void disconnectTopic(ConversationId id) override;
    std::optional<QByteArray> request(ConversationId id, const QString& item) override;
    bool advise(ConversationId id, const QString& item) override;
    void unadvise(ConversationId id, const QString& item) override;
    bool poke(ConversationId id, const QString& item, const QByteArray& data) override;
    bool execute(ConversationId id, const QByteArray& command) override;

    int conversationCount() const { return static_cast<int>(conversations.size()); }

private Q_SLOTS:
    void onAdvisedSignal(quint64 remoteId, const QString& item, const QByteArray& data,
                         const QDBusMessage& message);

private:
    struct Conversation {
        QString busName;
        QString path;
        QString owner; // unique name of the host that opened it
        quint64 remoteId = 0;
    };

    std::optional<QDBusMessage> call(ConversationId id, const QString& method,
                                     const QList<QVariant>& args);
    void onOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
    void forgetWatchIfUnused(const QString& name);
    // A server that let a call time out is taken as hung for a while: the calls that follow
    // fail at once instead of each waiting out its own time-out, so a frozen decoder costs
    // the program one time-out, not one per page and step.
    // Keyed by the server's well-known bus name.
    bool isHung(const QString& server) const;
    void noteReply(const QString& server, const QDBusMessage& reply);
    QDBusMessage blockingCall(const QString& server, const QDBusMessage& message);

    QDBusConnection bus;
    int timeoutMs = 1000;
    int hungForMs = 5000;
    QDBusServiceWatcher* serverWatcher = nullptr;
    QHash<ConversationId, Conversation> conversations;
    ConversationId nextId = 1;
    QElapsedTimer sinceStart;
    QHash<QString, qint64> hungUntilMs;
};

} // namespace platform
