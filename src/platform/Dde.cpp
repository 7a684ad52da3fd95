/*
 * Carries DDE conversations between clients and servers of one process, and keeps the client state
 * of a single link. A server is looked up by service name when a conversation opens, and from then
 * on the conversation's id leads each call to that server. When a topic changes, the transport
 * fetches the advised items at once but queues their delivery; the client object then filters what
 * arrives by id, link kind and item. Ids are not reused, so a late event cannot reach a newer
 * conversation.
 */
#include "Dde.h"

namespace platform {

// Refuses by default, so a server that takes no pokes need not override it.
bool DdeServer::poke(const QString&, const QString&, const QByteArray&)
{
    return false;
}

bool DdeServer::execute(const QString&, const QByteArray&)
{
    return false;
}

void InProcessDde::registerServer(DdeServer* server)
{
    // Lower-cased here and in connectTopic, so "Calc" and "CALC" name one server. A second server
    // under the same name takes over new conversations, while open ones keep the server they hold.
    servers.insert(server->serviceName().toLower(), server);
    connect(server, &DdeServer::topicChanged, this,
            [this, server](const QString& topic) { onTopicChanged(server, topic); });
    // By the time this signal comes the QPointers to the server are already null, which is why
    // unregisterServer also matches null entries.
    connect(server, &QObject::destroyed, this, [this, server] { unregisterServer(server); });
}

void InProcessDde::unregisterServer(DdeServer* server)
{
    for (auto it = servers.begin(); it != servers.end();) {
        if (it.value() == server || it.value().isNull())
            it = servers.erase(it);
        else
            ++it;
    }
    // The ids are collected first, since removing entries inside the loop would invalidate its
    // iterator.
    QList<ConversationId> lost;
    for (auto it = conversations.begin(); it != conversations.end(); ++it)
        if (it->server.isNull() || it->server == server) lost.append(it.key());
    for (ConversationId id : lost) {
        conversations.remove(id);
        // Queued, so listeners run after the cleanup is complete; calls with a lost id already
        // fail before they hear of it.
        QMetaObject::invokeMethod(
            this, [this, id] { Q_EMIT conversationLost(id); }, Qt::QueuedConnection);
    }
    // Drops both connections made at registration, so registering the server again does not
    // deliver its changes twice.
    disconnect(server, nullptr, this, nullptr);
}

std::optional<DdeTransport::ConversationId> InProcessDde::connectTopic(const QString& service,
                                                                       const QString& topic)
{
    const auto it = servers.constFind(service.toLower());
    if (it == servers.constEnd() || it->isNull() || !(*it)->hasTopic(topic)) return std::nullopt;
    const ConversationId id = nextId++;
    conversations.insert(id, Conversation{*it, topic, {}});
    return id;
}

void InProcessDde::disconnectTopic(ConversationId id)
{
    conversations.remove(id);
}

// Gives null for an unknown id and for a server that has died, so callers need only one check. The
// pointer leads into the hash and holds only until an entry is added or removed.
InProcessDde::Conversation* InProcessDde::find(ConversationId id)
{
    auto it = conversations.find(id);
    if (it == conversations.end() || it->server.isNull()) return nullptr;
    return &it.value();
}

std::optional<QByteArray> InProcessDde::request(ConversationId id, const QString& item)
{
    Conversation* c = find(id);
    if (!c) return std::nullopt;
    return c->server->request(c->topic, item);
}

bool InProcessDde::advise(ConversationId id, const QString& item)
{
    Conversation* c = find(id);
    if (!c) return false;
    // An item is listed once however often it is advised, so each change sends it once and a
    // single unadvise ends it.
    if (!c->advisedItems.contains(item)) c->advisedItems.append(item);
    return true;
}

void InProcessDde::unadvise(ConversationId id, const QString& item)
{
    if (Conversation* c = find(id)) c->advisedItems.removeAll(item);
}

bool InProcessDde::poke(ConversationId id, const QString& item, const QByteArray& data)
{
    Conversation* c = find(id);
    return c && c->server->poke(c->topic, item, data);
}

bool InProcessDde::execute(ConversationId id, const QByteArray& command)
{
    Conversation* c = find(id);
    return c && c->server->execute(c->topic, command);
}

void InProcessDde::onTopicChanged(DdeServer* server, const QString& topic)
{
    for (auto it = conversations.cbegin(); it != conversations.cend(); ++it) {
        if (it->server != server || it->topic.compare(topic, Qt::CaseInsensitive) != 0) continue;
        const ConversationId id = it.key();
        for (const QString& item : it->advisedItems) {
            // Fetched now, delivered at the next yield, as a window message would be.
            const std::optional<QByteArray> data = server->request(topic, item);
            if (!data) continue;
            QMetaObject::invokeMethod(
                this,
                [this, id, item, bytes = *data] {
                    // Checked again at delivery: the conversation may have closed or dropped the
                    // item while the event waited. Two changes before a yield deliver two events,
                    // each with the bytes fetched at its own change.
                    const Conversation* c = find(id);
                    if (c && c->advisedItems.contains(item)) Q_EMIT advised(id, item, bytes);
                },
                Qt::QueuedConnection);
        }
    }
}

DdeConversation::DdeConversation(DdeTransport* t, QObject* parent) : QObject(parent), transport(t)
{
    if (transport) {
        connect(transport, &DdeTransport::advised, this, &DdeConversation::onAdvised);
        connect(transport, &DdeTransport::conversationLost, this, &DdeConversation::onLost);
    }
}

DdeConversation::~DdeConversation()
{
    close();
}

bool DdeConversation::fail(const QString& why)
{
    error = why;
    return false;
}

void DdeConversation::setText(const QString& text)
{
    // Equal text raises no signal, so a topic change that leaves this item as it was goes
    // unnoticed by listeners.
    if (currentText == text) return;
    currentText = text;
    Q_EMIT textChanged();
}

void DdeConversation::close()
{
    if (conversation && transport) {
        // Must come before disconnectTopic, after which the id no longer names a conversation.
        if (kind == LinkKind::Hot) transport->unadvise(*conversation, linkItem);
        transport->disconnectTopic(*conversation);
    }
    conversation.reset();
    kind = LinkKind::None;
}

bool DdeConversation::setLinkKind(LinkKind newKind)
{
    error.clear();
    if (newKind == kind) return true;
    // Going from cold to hot, or back, opens a fresh conversation rather than converting the old
    // one.
    close();
    if (newKind == LinkKind::None) return true;
    if (!transport) return fail(QStringLiteral("no DDE transport"));

    // Splits at the first bar: "calc|a|b" gives service "calc" and topic "a|b". A missing bar (-1)
    // and a leading one (0) both fail, as neither leaves a service name.
    const qsizetype bar = linkTopic.indexOf(u'|');
    if (bar <= 0) return fail(QStringLiteral("topic without a service"));
    const QString service = linkTopic.left(bar);
    const QString topic = linkTopic.mid(bar + 1);
    conversation = transport->connectTopic(service, topic);
    if (!conversation) return fail(QStringLiteral("no application answered for ") + linkTopic);
    kind = newKind;
    if (kind == LinkKind::Hot) {
        // A hot link is one only with its data and its subscription: a link that got either
        // not would look open and never follow the page again.
        const std::optional<QByteArray> data = transport->request(*conversation, linkItem);
        if (data) setText(QString::fromLatin1(*data));
        const bool advised = transport->advise(*conversation, linkItem);
        if (!advised || !data) {
            close();
            return fail((advised ? QStringLiteral("no data for item ")
                                 : QStringLiteral("advise refused for item ")) +
                        linkItem);
        }
    }
    return true;
}

bool DdeConversation::setItem(const QString& item)
{
    error.clear();
    // Not just a shortcut: with the same item, the unadvise below would cancel the subscription
    // that the advise had just confirmed.
    if (item == linkItem) return true;
    if (!conversation || !transport || kind != LinkKind::Hot) {
        linkItem = item;
        return true;
    }
    // The hot link moves to the new item only once the new item answered: until then the
    // old item, its subscription and its text stay.
    const std::optional<QByteArray> data = transport->request(*conversation, item);
    if (!data) return fail(QStringLiteral("no data for item ") + item);
    if (!transport->advise(*conversation, item))
        return fail(QStringLiteral("advise refused for item ") + item);
    transport->unadvise(*conversation, linkItem);
    // Set before the text, so that a textChanged listener already sees the new item.
    linkItem = item;
    setText(QString::fromLatin1(*data));
    return true;
}

bool DdeConversation::request()
{
    if (!conversation || !transport) return fail(QStringLiteral("no conversation"));
    const std::optional<QByteArray> data = transport->request(*conversation, linkItem);
    if (!data) return fail(QStringLiteral("request failed for item ") + linkItem);
    setText(QString::fromLatin1(*data));
    return true;
}

bool DdeConversation::poke(const QString& data)
{
    if (!conversation || !transport) return fail(QStringLiteral("no conversation"));
    // The text travels as Latin-1, so characters outside it do not survive.
    return transport->poke(*conversation, linkItem, data.toLatin1())
               ? true
               : fail(QStringLiteral("poke refused"));
}

bool DdeConversation::execute(const QString& command)
{
    if (!conversation || !transport) return fail(QStringLiteral("no conversation"));
    return transport->execute(*conversation, command.toLatin1())
               ? true
               : fail(QStringLiteral("execute refused"));
}

void DdeConversation::onAdvised(DdeTransport::ConversationId id, const QString& item,
                                const QByteArray& data)
{
    // The transport signals every conversation object connected to it, so each picks out its own
    // id. The item is compared too, because data of the former item may still be queued after
    // setItem.
    if (!conversation || *conversation != id || kind != LinkKind::Hot || item != linkItem) return;
    setText(QString::fromLatin1(data));
}

void DdeConversation::onLost(DdeTransport::ConversationId id)
{
    if (!conversation || *conversation != id) return;
    // Only local state is cleared, as the transport has already forgotten the id. The last text
    // stays and textChanged is not raised.
    conversation.reset();
    kind = LinkKind::None;
}

} // namespace platform
