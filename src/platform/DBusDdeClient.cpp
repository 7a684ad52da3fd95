/*
 * Carries DDE conversations as D-Bus calls to the host objects. connectTopic() opens a
 * conversation and files it under a local id; the other operations pass through call(), which
 * finds the host's own id and address, and blockingCall(), which waits for the answer and
 * remembers servers that timed out. Advised signals and changes of name owner come in separately
 * and are matched to the same table.
 */
#include "DBusDdeClient.h"

#include "DBusDdeHost.h"

#include <QDBusMessage>
#include <QDBusServiceWatcher>

namespace platform {

namespace {

QDBusMessage methodCall(const QString& destination, const QString& path, const QString& method)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(destination, path, DBusDdeHost::interfaceName, method);
    // No bus activation: an absent service must fail at once.
    message.setAutoStartService(false);
    return message;
}

} // namespace

DBusDdeClient::DBusDdeClient(QDBusConnection bus, QObject* parent)
    : DdeTransport(parent), bus(std::move(bus))
{
    sinceStart.start();
    serverWatcher = new QDBusServiceWatcher(this);
    // The constructor parameter hides the member of the same name and has been moved from, so the
    // body has to use this->bus.
    serverWatcher->setConnection(this->bus);
    // Reports a handover from one owner to another too, not just a name that disappears;
    // onOwnerChanged() depends on both.
    serverWatcher->setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    connect(serverWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &DBusDdeClient::onOwnerChanged);
    if (this->bus.isConnected())
        this->bus.connect(QString(), QString(), DBusDdeHost::interfaceName,
                          DBusDdeHost::advisedSignal, this,
                          SLOT(onAdvisedSignal(quint64, QString, QByteArray, QDBusMessage)));
}

DBusDdeClient::~DBusDdeClient()
{
    // Tell the hosts without waiting; they also drop us when we leave the bus.
    for (const Conversation& c : std::as_const(conversations)) {
        QDBusMessage message = methodCall(c.owner, c.path, QStringLiteral("Disconnect"));
        message << QVariant::fromValue(c.remoteId);
        bus.send(message);
    }
}

std::optional<DdeTransport::ConversationId> DBusDdeClient::connectTopic(const QString& service,
                                                                        const QString& topic)
{
    const QString name = DBusDdeHost::busName(service);
    if (name.isEmpty() || !bus.isConnected()) return std::nullopt;
    // Watched before asking, so a server that dies right after answering is still seen.
    if (!serverWatcher->watchedServices().contains(name)) serverWatcher->addWatchedService(name);

    const QString path = DBusDdeHost::objectPath(service);
    QDBusMessage message = methodCall(name, path, QStringLiteral("Connect"));
    message << topic;
    const QDBusMessage reply = blockingCall(name, message);
    // The signature is checked before the argument is read, so a reply without exactly one 64-bit
    // id counts as a failed connect.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("t")) {
        forgetWatchIfUnused(name);
        return std::nullopt;
    }
    const ConversationId id = nextId++;
    // The sender of the reply is the unique name of the connection that answered. The well-known
    // name stands in when the reply carries none.
    const QString owner = reply.service().isEmpty() ? name : reply.service();
    conversations.insert(id,
                         Conversation{name, path, owner, reply.arguments().at(0).toULongLong()});
    return id;
}

// Gives nothing for an unknown id, an error reply or a time-out, so callers cannot tell these
// apart. The message goes to the owner, but the hung record is kept under the well-known name.
std::optional<QDBusMessage> DBusDdeClient::call(ConversationId id, const QString& method,
                                                const QList<QVariant>& args)
{
    const auto it = conversations.constFind(id);
    if (it == conversations.constEnd()) return std::nullopt;
    // Addressed to the host that opened the conversation, not to whoever owns the name now.
    QDBusMessage message = methodCall(it->owner, it->path, method);
    message << QVariant::fromValue(it->remoteId);
    for (const QVariant& arg : args)
        message << arg;
    const QDBusMessage reply = blockingCall(it->busName, message);
    if (reply.type() != QDBusMessage::ReplyMessage) return std::nullopt;
    return reply;
}

// An entry holds the moment the wait is over. A time-out noted at 12000 ms with hungForMs at 5000
// stores 17000: calls up to 16999 fail at once, and the one at 17000 is sent again. An expired
// entry may stay in the table without effect.
bool DBusDdeClient::isHung(const QString& server) const
{
    const auto it = hungUntilMs.constFind(server);
    return it != hungUntilMs.constEnd() && sinceStart.elapsed() < *it;
}

void DBusDdeClient::noteReply(const QString& server, const QDBusMessage& reply)
{
    const bool timedOut =
        reply.type() == QDBusMessage::ErrorMessage &&
        (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
         reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.Timeout"));
    // Any outcome other than a time-out clears the mark, even another error.
    if (timedOut)
        hungUntilMs.insert(server, sinceStart.elapsed() + hungForMs);
    else
        hungUntilMs.remove(server);
}

QDBusMessage DBusDdeClient::blockingCall(const QString& server, const QDBusMessage& message)
{
    // This made-up error does not pass through noteReply(), so calls refused here do not lengthen
    // the hung period.
    if (isHung(server))
        return message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NoReply"),
                                        QStringLiteral("the server did not answer a moment ago"));
    // Block waits without running an event loop, so the calling thread stands still for up to
    // timeoutMs.
    const QDBusMessage reply = bus.call(message, QDBus::Block, timeoutMs);
    noteReply(server, reply);
    return reply;
}

void DBusDdeClient::disconnectTopic(ConversationId id)
{
    const auto it = conversations.constFind(id);
    if (it == conversations.constEnd()) return;
    // Copied because the entry is removed before the name is used again. The removal has to follow
    // call(), which looks the id up, and it happens whether or not the host answered.
    const QString name = it->busName;
    call(id, QStringLiteral("Disconnect"), {});
    conversations.remove(id);
    forgetWatchIfUnused(name);
}

std::optional<QByteArray> DBusDdeClient::request(ConversationId id, const QString& item)
{
    const std::optional<QDBusMessage> reply = call(id, QStringLiteral("Request"), {item});
    if (!reply || reply->signature() != QLatin1String("ay")) return std::nullopt;
    return reply->arguments().at(0).toByteArray();
}

bool DBusDdeClient::advise(ConversationId id, const QString& item)
{
    return call(id, QStringLiteral("Advise"), {item}).has_value();
}

void DBusDdeClient::unadvise(ConversationId id, const QString& item)
{
    call(id, QStringLiteral("Unadvise"), {item});
}

bool DBusDdeClient::poke(ConversationId id, const QString& item, const QByteArray& data)
{
    // A QByteArray travels as "ay", so with the id in front the arguments form the "tsay" the host
    // expects.
    return call(id, QStringLiteral("Poke"), {item, QVariant(data)}).has_value();
}

bool DBusDdeClient::execute(ConversationId id, const QByteArray& command)
{
    return call(id, QStringLiteral("Execute"), {QVariant(command)}).has_value();
}

void DBusDdeClient::onAdvisedSignal(quint64 remoteId, const QString& item, const QByteArray& data,
                                    const QDBusMessage& message)
{
    // Ids are the host's own; sender and path tell two hosts apart, also two on one connection.
    for (auto it = conversations.cbegin(); it != conversations.cend(); ++it) {
        if (it->remoteId == remoteId && it->owner == message.service() &&
            it->path == message.path()) {
            // Returns straight after the signal: a slot may disconnect the topic, which changes
            // the table and would invalidate the iterator.
            Q_EMIT advised(it.key(), item, data);
            return;
        }
    }
}

void DBusDdeClient::onOwnerChanged(const QString& name, const QString&, const QString& newOwner)
{
    QList<ConversationId> lost;
    // If the name passes from ":1.7" to ":1.9", conversations held with ":1.7" are lost, while one
    // already opened with ":1.9" stays.
    for (auto it = conversations.cbegin(); it != conversations.cend(); ++it)
        if (it->busName == name && it->owner != newOwner) lost.append(it.key());
    for (ConversationId id : std::as_const(lost))
        conversations.remove(id);
    forgetWatchIfUnused(name);
    // A new server, or none: whatever hung is gone.
    hungUntilMs.remove(name);
    // Emitted last, when the table and the hung mark are up to date, so a slot can call
    // connectTopic() again right away.
    for (ConversationId id : std::as_const(lost))
        Q_EMIT conversationLost(id);
}

// Call it after removing the conversation; otherwise that entry itself still counts as a user of
// the name.
void DBusDdeClient::forgetWatchIfUnused(const QString& name)
{
    for (const Conversation& c : std::as_const(conversations))
        if (c.busName == name) return;
    serverWatcher->removeWatchedService(name);
}

} // namespace platform
