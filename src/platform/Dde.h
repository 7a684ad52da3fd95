#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace platform {

// DDE, the way the decoder and the spreadsheet program are reached. A service serves topics;
// a client opens a conversation on one topic and then requests, pokes, executes or advises
// (hot link) items. Texts are 8-bit: bytes on the wire, Latin-1 in the program.

// The server side, implemented by the stand-in programs.
class DdeServer : public QObject {
    Q_OBJECT
public:
    explicit DdeServer(QObject* parent = nullptr) : QObject(parent) {}
    virtual QString serviceName() const = 0;
    virtual bool hasTopic(const QString& topic) const = 0;
    virtual std::optional<QByteArray> request(const QString& topic, const QString& item) = 0;
    virtual bool poke(const QString& topic, const QString& item, const QByteArray& data);
    virtual bool execute(const QString& topic, const QByteArray& command);

Q_SIGNALS:
    // Every item of the topic may have new data; hot links fetch their item again.
    void topicChanged(const QString& topic);
};

// The client side transport: in-process or over the session bus.
class DdeTransport : public QObject {
    Q_OBJECT
public:
    using ConversationId = quint64;

    explicit DdeTransport(QObject* parent = nullptr) : QObject(parent) {}

    // nullopt when no server answers for the service or it does not serve the topic.
    virtual std::optional<ConversationId> connectTopic(const QString& service,
                                                       const QString& topic) = 0;
    virtual void disconnectTopic(ConversationId id) = 0;
    virtual std::optional<QByteArray> request(ConversationId id, const QString& item) = 0;
    // Starts a hot link on the item; the data follow through `advised`.
    virtual bool advise(ConversationId id, const QString& item) = 0;
    virtual void unadvise(ConversationId id, const QString& item) = 0;
    virtual bool poke(ConversationId id, const QString& item, const QByteArray& data) = 0;
    virtual bool execute(ConversationId id, const QByteArray& command) = 0;

Q_SIGNALS:
    // New data of an advised item; delivered through the event loop only.
    void advised(platform::DdeTransport::ConversationId id, const QString& item,
                 const QByteArray& data);
    // The server of a conversation went away.
    void conversationLost(platform::DdeTransport::ConversationId id);
};

// Servers in the same process; advised data arrive as queued events, as over the bus.
class InProcessDde : public DdeTransport {
    Q_OBJECT
public:
    explicit InProcessDde(QObject* parent = nullptr) : DdeTransport(parent) {}

    void registerServer(DdeServer* server);
    void unregisterServer(DdeServer* server);

    std::optional<ConversationId> connectTopic(const QString& service,
                                               const QString& topic) override;
    void disconnectTopic(ConversationId id) override;
    std::optional<QByteArray> request(ConversationId id, const QString& item) override;
    bool advise(ConversationId id, const QString& item) override;
    void unadvise(ConversationId id, const QString& item) override;
    bool poke(ConversationId id, const QString& item, const QByteArray& data) override;
    bool execute(ConversationId id, const QByteArray& command) override;

    int conversationCount() const { return static_cast<int>(conversations.size()); }

private:
    struct Conversation {
        QPointer<DdeServer> server;
        QString topic;
        QStringList advisedItems;
    };
    void onTopicChanged(DdeServer* server, const QString& topic);
    Conversation* find(ConversationId id);

    QHash<QString, QPointer<DdeServer>> servers; // by lower-case service name
    QHash<ConversationId, Conversation> conversations;
    ConversationId nextId = 1;
};

enum class LinkKind { None, Cold, Hot };

// One client conversation in the manner of a text box with DDE properties: a topic written
// "service|topic", an item, a link kind and the text last received. Setting the kind to
// cold or hot opens the conversation; hot also fetches the item and follows its changes;
// none closes it. The text stays after a close.
class DdeConversation : public QObject {
    Q_OBJECT
public:
    explicit DdeConversation(DdeTransport* transport, QObject* parent = nullptr);
    ~DdeConversation() override;

    QString topic() const { return linkTopic; }
    void setTopic(const QString& serviceAndTopic) { linkTopic = serviceAndTopic; }
    QString item() const { return linkItem; }
    // On a hot link the subscription moves to the new item and its text is fetched again.
    bool setItem(const QString& item);

    LinkKind linkKind() const { return kind; }
    // Returns false (and leaves the kind none) when the conversation cannot be opened.
    bool setLinkKind(LinkKind newKind);
    bool isLinked() const { return kind != LinkKind::None; }

    const QString& text() const { return currentText; }
    void setText(const QString& text);

    // Fetches the item once (cold use).
    bool request();
    bool poke(const QString& data);
    bool execute(const QString& command);

    QString lastError() const { return error; }

Q_SIGNALS:
    void textChanged();

private:
    void onAdvised(DdeTransport::ConversationId id, const QString& item, const QByteArray& data);
    void onLost(DdeTransport::ConversationId id);
    void close();
    bool fail(const QString& why);

    QPointer<DdeTransport> transport;
    QString linkTopic;
    QString linkItem;
    LinkKind kind = LinkKind::None;
    QString currentText;
    QString error;
    std::optional<DdeTransport::ConversationId> conversation;
};

} // namespace platform
