/*
 * Gives its user one set of conversation ids over two transports. Connecting picks the transport
 * by service name and stores it with that transport's own id under a new id; later calls look the
 * pair up and pass it on. Signals travel the other way, from transport and inner id back to the
 * outer one. An id that is not in the table yields an empty or false result, or no call.
 */
#pragma once

#include <platform/Dde.h>

#include <QHash>
#include <QObject>
#include <QStringList>

#include <utility>

// A transport that sends the conversations of some services over a second transport: the
// decoder stays in-process on the test's clock while the spreadsheet program is reached
// over the session bus, as a separate process.
class RoutedDde : public platform::DdeTransport {
    Q_OBJECT
public:
    RoutedDde(platform::DdeTransport* local, platform::DdeTransport* routed, QStringList services)
        : local(local), routed(routed), routedServices(std::move(services))
    {
        // Each lambda keeps its own t, because the inner id alone does not tell which transport
        // sent the signal.
        for (platform::DdeTransport* t : {local, routed}) {
            connect(t, &DdeTransport::advised, this,
                    [this, t](ConversationId id, const QString& item, const QByteArray& data) {
                        if (const auto mine = ownId(t, id)) Q_EMIT advised(*mine, item, data);
                    });
            connect(t, &DdeTransport::conversationLost, this, [this, t](ConversationId id) {
                if (const auto mine = ownId(t, id)) {
                    // The entry goes before the signal, so a receiver that still uses the lost id
                    // reaches no transport.
                    conversations.remove(*mine);
                    Q_EMIT conversationLost(*mine);
                }
            });
        }
    }

    std::optional<ConversationId> connectTopic(const QString& service,
                                               const QString& topic) override
    {
        platform::DdeTransport* t =
            routedServices.contains(service, Qt::CaseInsensitive) ? routed : local;
        const auto id = t->connectTopic(service, topic);
        if (!id) return std::nullopt;
        // Both transports may hand out id 1: they become, say, 1 and 2 here. A refused connection
        // uses up no id.
        conversations.insert(nextId, {t, *id});
        return nextId++;
    }
    void disconnectTopic(ConversationId id) override
    {
        // Taken out first, so a loss reported during the disconnect is not passed on.
        const auto c = conversations.take(id);
        if (c.first) c.first->disconnectTopic(c.second);
    }
    std::optional<QByteArray> request(ConversationId id, const QString& item) override
    {
        const auto c = conversations.value(id);
        return c.first ? c.first->request(c.second, item) : std::nullopt;
    }
    bool advise(ConversationId id, const QString& item) override
    {
        const auto c = conversations.value(id);
        return c.first && c.first->advise(c.second, item);
    }
    void unadvise(ConversationId id, const QString& item) override
    {
        const auto c = conversations.value(id);
        if (c.first) c.first->unadvise(c.second, item);
    }
    bool poke(ConversationId id, const QString& item, const QByteArray& data) override
    {
        const auto c = conversations.value(id);
        return c.first && c.first->poke(c.second, item, data);
    }
    bool execute(ConversationId id, const QByteArray& command) override
    {
        const auto c = conversations.value(id);
        return c.first && c.first->execute(c.second, command);
    }

private:
    using Route = std::pair<platform::DdeTransport*, ConversationId>;

    std::optional<ConversationId> ownId(platform::DdeTransport* t, ConversationId id) const
    {
        // Searches by value, comparing transport and inner id together.
        for (auto it = conversations.constBegin(); it != conversations.constEnd(); ++it)
            if (it.value() == Route{t, id}) return it.key();
        return std::nullopt;
    }

    // Neither transport is owned; both must outlive the calls made through here.
    platform::DdeTransport* local;
    platform::DdeTransport* routed;
    QStringList routedServices;
    QHash<ConversationId, Route> conversations;
    ConversationId nextId = 1;
};
