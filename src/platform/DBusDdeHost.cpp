/*
 * Puts one DdeServer on the bus and turns raw D-Bus messages into calls on it. registerOnBus()
 * claims an object path and a name; the endpoint at that path passes each message to handleCall(),
 * which checks it, finds the caller's conversation and replies. onTopicChanged() walks the same
 * conversation table to send new data for advised items. dropClient() clears a client's entries
 * when it leaves the bus.
 */
#include "DBusDdeHost.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QRegularExpression>

namespace platform {

namespace {

const QString busNamePrefix = QStringLiteral("org.kevro.dde.");
const QString errorNoTopic = QStringLiteral("org.kevro.Dde.Error.NoTopic");
const QString errorUnknownConversation = QStringLiteral("org.kevro.Dde.Error.UnknownConversation");
const QString errorNoData = QStringLiteral("org.kevro.Dde.Error.NoData");
const QString errorRefused = QStringLiteral("org.kevro.Dde.Error.Refused");
// This name and the next are standard D-Bus errors for malformed calls; the ones above are the
// host's own.
const QString errorInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
const QString errorUnknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
// The longest bus name the bus accepts.
constexpr qsizetype maxBusNameLength = 255;

// Only describes the interface to those who ask; calls are not checked against it. A changed
// method or argument has to be entered here and in the signatures table of handleCall(). The type
// codes are "s" for a string, "t" for an unsigned 64-bit number and "ay" for a byte array.
const QString introspection =
    QStringLiteral("  <interface name=\"org.kevro.Dde\">\n"
                   "    <method name=\"Connect\">\n"
                   "      <arg name=\"topic\" type=\"s\" direction=\"in\"/>\n"
                   "      <arg name=\"conversation\" type=\"t\" direction=\"out\"/>\n"
                   "    </method>\n"
                   "    <method name=\"Disconnect\">\n"
                   "      <arg name=\"conversation\" type=\"t\" direction=\"in\"/>\n"
                   "    </method>\n"
                   "    <method name=\"Request\">\n"
                   "      <arg name=\"conversation\" type=\"t\" direction=\"in\"/>\n"
                   "      <arg name=\"item\" type=\"s\" direction=\"in\"/>\n"
                   "      <arg name=\"data\" type=\"ay\" direction=\"out\"/>\n"
                   "    </method>\n"
                   "    <method name=\"Advise\">\n"
                   "      <arg name=\"conversation\" type=\"t\" direction=\"in\"/>\n"
                   "      <arg name=\"item\" type=\"s\" direction=\"in\"/>\n"
                   "    </method>\n"
                   "    <method name=\"Unadvise\">\n"
                   "      <arg name=\"conversation\" type=\"t\" direction=\"in\"/>\n"
                   "      <arg name=\"item\" type=\"s\" direction=\"in\"/>\n"
                   "    </method>\n"
                   "    <method name=\"Poke\">\n"
                   "      <arg name=\"conversation\" type=\"t\" direction=\"in\"/>\n"
                   "      <arg name=\"item\" type=\"s\" direction=\"in\"/>\n"
                   "      <arg name=\"data\" type=\"ay\" direction=\"in\"/>\n"
                   "    </method>\n"
                   "    <method name=\"Execute\">\n"
                   "      <arg name=\"conversation\" type=\"t\" direction=\"in\"/>\n"
                   "      <arg name=\"command\" type=\"ay\" direction=\"in\"/>\n"
                   "    </method>\n"
                   "    <signal name=\"Advised\">\n"
                   "      <arg name=\"conversation\" type=\"t\"/>\n"
                   "      <arg name=\"item\" type=\"s\"/>\n"
                   "      <arg name=\"data\" type=\"ay\"/>\n"
                   "    </signal>\n"
                   "  </interface>\n");

} // namespace

// Handles the raw messages, so that nothing has to be introspected or generated at build time.
class DBusDdeHost::Endpoint : public QDBusVirtualObject {
public:
    explicit Endpoint(DBusDdeHost* host) : host(host) {}
    QString introspect(const QString&) const override { return introspection; }
    // A result of false tells Qt that the message was not handled, and Qt then answers with an
    // error itself.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        return host->handleCall(message);
    }

private:
    DBusDdeHost* host;
};

// Lower-cases the service name, so spellings that differ in case share one bus name, and gives an
// empty string when the result would not be legal. "Dec.One" becomes "org.kevro.dde.dec.one";
// "2way" fails on its leading digit and "a..b" on the empty element that split() keeps.
QString DBusDdeHost::busName(const QString& service)
{
    // Each dot-separated element: letters, digits, "_" or "-", not starting with a digit.
    static const QRegularExpression element(QStringLiteral("^[A-Za-z_-][A-Za-z0-9_-]*$"));
    const QString lower = service.toLower();
    if (lower.isEmpty()) return {};
    for (const QString& part : lower.split(u'.'))
        if (!element.match(part).hasMatch()) return {};
    const QString name = busNamePrefix + lower;
    // The limit covers the prefix too: its 14 characters leave 241 for the service name.
    return name.size() <= maxBusNameLength ? name : QString();
}

// Object paths allow only letters, digits and "_" within an element, so other characters are
// written as "_" and their hex code: "My-App_1" gives "/dde/my_2dapp_5f1". The underscore is
// escaped as well, which keeps "a-b" (a_2db) apart from a service really called "a_2db" (a_5f2db).
QString DBusDdeHost::objectPath(const QString& service)
{
    QString path = QStringLiteral("/dde/");
    for (const QChar c : service.toLower()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            path += c;
        else
            path += u'_' + QString::number(c.unicode(), 16).rightJustified(2, u'0');
    }
    return path;
}

DBusDdeHost::DBusDdeHost(DdeServer* server, QDBusConnection bus, QObject* parent)
    : QObject(parent), server(server), bus(std::move(bus)), endpoint(new Endpoint(this))
{
    clientWatcher = new QDBusServiceWatcher(this);
    clientWatcher->setConnection(this->bus);
    // Clients are watched by their unique connection name, so its disappearance means the client
    // has left the bus, and dropClient() then tidies up.
    clientWatcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(clientWatcher, &QDBusServiceWatcher::serviceUnregistered, this,
            &DBusDdeHost::dropClient);
    if (server) {
        connect(server, &DdeServer::topicChanged, this, &DBusDdeHost::onTopicChanged);
        // Without its server the name would only answer with errors; giving it up tells the
        // clients at once.
        connect(server, &QObject::destroyed, this, [this] {
            // Works although the server is being destroyed, because unregister() uses the stored
            // name and path and does not ask the server for them.
            unregister();
            conversations.clear();
        });
    }
}

DBusDdeHost::~DBusDdeHost()
{
    // Runs before the members are destroyed, so the path is given up while the endpoint still
    // exists.
    unregister();
}

// Calling it again once registered does nothing and returns true. On failure the reason goes to
// error, which may be null, and the host stays unregistered.
bool DBusDdeHost::registerOnBus(QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (registered) return true;
    if (!server) return fail(QStringLiteral("no DDE server"));
    if (!bus.isConnected()) return fail(QStringLiteral("no session bus"));
    name = busName(server->serviceName());
    if (name.isEmpty())
        return fail(QStringLiteral("service name not usable on the bus: ") + server->serviceName());
    path = objectPath(server->serviceName());
    // The object goes up before the name, so a client that sees the name appear already finds
    // something at the path. unregister() goes the other way round.
    if (!bus.registerVirtualObject(path, endpoint.get()))
        return fail(QStringLiteral("object path already in use: ") + path);
    if (!bus.registerService(name)) {
        // Undone so that a failed attempt does not keep the path occupied and a later one can
        // succeed.
        bus.unregisterObject(path);
        const QString why = bus.lastError().isValid() ? bus.lastError().message()
                                                      : QStringLiteral("name already taken");
        return fail(QStringLiteral("cannot own ") + name + QStringLiteral(": ") + why);
    }
    registered = true;
    return true;
}

// Does nothing when not registered, so the destructor may call it after the server's end already
// did. The conversations are left in the table.
void DBusDdeHost::unregister()
{
    if (!registered) return;
    registered = false;
    bus.unregisterService(name);
    bus.unregisterObject(path);
}

void DBusDdeHost::replyError(const QDBusMessage& call, const QString& errorName,
                             const QString& text)
{
    bus.send(call.createErrorReply(errorName, text));
}

// Sends the error reply itself, so a caller that gets null must not answer again. An unknown id
// and another client's id receive the same reply. The pointer leads into the table and lasts only
// until that entry is removed.
DBusDdeHost::Conversation* DBusDdeHost::ownConversation(const QDBusMessage& call, quint64 id)
{
    auto it = conversations.find(id);
    // A conversation answers only to the client that opened it.
    if (it == conversations.end() || it->client != call.service()) {
        replyError(call, errorUnknownConversation,
                   QStringLiteral("no conversation ") + QString::number(id));
        return nullptr;
    }
    return &it.value();
}

// Returns false for messages that are not calls to this interface; true means a reply was sent, be
// it a result or an error. The order of the checks matters: the signature test comes before any
// argument is read, and the server test before any use of the server.
bool DBusDdeHost::handleCall(const QDBusMessage& call)
{
    if (call.type() != QDBusMessage::MethodCallMessage) return false;
    // D-Bus lets a method call leave out the interface, so an empty one is accepted.
    if (call.interface() != interfaceName && !call.interface().isEmpty()) return false;

    const QString member = call.member();
    const QString signature = call.signature();
    const QList<QVariant> args = call.arguments();
    static const QHash<QString, QString> signatures{
        {QStringLiteral("Connect"), QStringLiteral("s")},
        {QStringLiteral("Disconnect"), QStringLiteral("t")},
        {QStringLiteral("Request"), QStringLiteral("ts")},
        {QStringLiteral("Advise"), QStringLiteral("ts")},
        {QStringLiteral("Unadvise"), QStringLiteral("ts")},
        {QStringLiteral("Poke"), QStringLiteral("tsay")},
        {QStringLiteral("Execute"), QStringLiteral("tay")},
    };
    const auto expected = signatures.constFind(member);
    if (expected == signatures.constEnd()) {
        replyError(call, errorUnknownMethod, QStringLiteral("no method ") + member);
        return true;
    }
    // The exact match makes the args.at() calls below valid: a Poke that passes with "tsay" has
    // exactly three arguments, an Execute with "tay" two.
    if (signature != *expected) {
        replyError(call, errorInvalidArgs,
                   member + QStringLiteral(" takes (") + *expected + QStringLiteral(")"));
        return true;
    }
    if (!server) {
        replyError(call, errorNoTopic, QStringLiteral("the server has gone"));
        return true;
    }

    // Handled ahead of the rest because its first argument is a topic, while the other methods
    // start with a conversation id.
    if (member == QLatin1String("Connect")) {
        const QString topic = args.at(0).toString();
        if (!server->hasTopic(topic)) {
            replyError(call, errorNoTopic, QStringLiteral("topic not served: ") + topic);
            return true;
        }
        const quint64 id = nextId++;
        conversations.insert(id, Conversation{call.service(), topic, {}});
        // The reply goes out before the watch check, so the client does not wait for it.
        bus.send(call.createReply(QVariant::fromValue(id)));
        // May remove the conversation just added, if the client has already left the bus.
        watchClient(call.service());
        return true;
    }

    const quint64 id = args.at(0).toULongLong();
    Conversation* c = ownConversation(call, id);
    if (!c) return true;

    if (member == QLatin1String("Disconnect")) {
        // Copied first, since c points into the entry that the next line removes.
        const QString client = c->client;
        conversations.remove(id);
        bus.send(call.createReply());
        bool more = false;
        for (const Conversation& other : std::as_const(conversations))
            if (other.client == client) more = true;
        // The watch serves all conversations of a client, so it ends only with the last one.
        if (!more) clientWatcher->removeWatchedService(client);
    } else if (member == QLatin1String("Request")) {
        // An empty byte array is still an answer; the error goes out only when the server returns
        // no value.
        const std::optional<QByteArray> data = server->request(c->topic, args.at(1).toString());
        if (data)
            bus.send(call.createReply(QVariant(*data)));
        else
            replyError(call, errorNoData, QStringLiteral("no data for ") + args.at(1).toString());
    } else if (member == QLatin1String("Advise")) {
        const QString item = args.at(1).toString();
        // Listed once however often it is advised, so a change sends one signal per item. The item
        // is not checked with the server here, and no data is sent until the topic changes.
        if (!c->advisedItems.contains(item)) c->advisedItems.append(item);
        bus.send(call.createReply());
    } else if (member == QLatin1String("Unadvise")) {
        // Succeeds as well for an item that was not advised.
        c->advisedItems.removeAll(args.at(1).toString());
        bus.send(call.createReply());
    } else if (member == QLatin1String("Poke")) {
        if (server->poke(c->topic, args.at(1).toString(), args.at(2).toByteArray()))
            bus.send(call.createReply());
        else
            replyError(call, errorRefused, QStringLiteral("poke refused"));
    } else { // Execute
        if (server->execute(c->topic, args.at(1).toByteArray()))
            bus.send(call.createReply());
        else
            replyError(call, errorRefused, QStringLiteral("execute refused"));
    }
    return true;
}

void DBusDdeHost::watchClient(const QString& client)
{
    // One watch is enough for a client with several conversations, and the check further down was
    // already made when it was added.
    if (clientWatcher->watchedServices().contains(client)) return;
    clientWatcher->addWatchedService(client);
    // A client that left before the watch began would never be reported; ask once. Our own
    // connection is never gone while we run.
    if (client == bus.baseService()) return;
    QDBusConnectionInterface* daemon = bus.interface();
    if (daemon && !daemon->isServiceRegistered(client).value()) dropClient(client);
}

void DBusDdeHost::dropClient(const QString& client)
{
    clientWatcher->removeWatchedService(client);
    // erase() returns the entry after the removed one, so the iterator is moved on only when an
    // entry stays. The advised items go with their conversation.
    for (auto it = conversations.begin(); it != conversations.end();) {
        if (it->client == client)
            it = conversations.erase(it);
        else
            ++it;
    }
}

// Goes through every conversation on the topic and sends one signal per advised item that has
// data, asking the server anew each time. Two clients that advise the same item cause two requests
// and two signals.
void DBusDdeHost::onTopicChanged(const QString& topic)
{
    if (!registered || !server) return;
    for (auto it = conversations.cbegin(); it != conversations.cend(); ++it) {
        // The stored topic is spelled as the client sent it, so "page1" has to match a change
        // announced for "Page1".
        if (it->topic.compare(topic, Qt::CaseInsensitive) != 0) continue;
        for (const QString& item : it->advisedItems) {
            const std::optional<QByteArray> data = server->request(it->topic, item);
            // The item stays advised and is tried again at the next change.
            if (!data) continue;
            // Addressed to the owner alone: other clients never see another's page texts.
            QDBusMessage signal =
                QDBusMessage::createTargetedSignal(it->client, path, interfaceName, advisedSignal);
            // Id, item and data must keep this order and these types, since the client's slot
            // takes (quint64, QString, QByteArray). The client also compares the sender and path
            // of the signal to find its conversation.
            signal << QVariant::fromValue(it.key()) << item << QVariant(*data);
            bus.send(signal);
        }
    }
}

} // namespace platform
