#pragma once

#include <platform/Dde.h>

#include <QHash>
#include <QList>

// A DDE server for the bus tests. Topic "echo" answers a request with the bytes written in hex
// as the item, so any byte sequence can be sent across; page topics answer with their bytes for
// every item and take a poke as their new bytes, the way a sheet keeps what it was sent;
// "readonly" refuses pokes and commands. Pokes and commands are recorded.
class PageServer : public platform::DdeServer {
public:
    struct Received {
        QString topic;
        QString item;
        QByteArray data;
    };

    explicit PageServer(const QString& service, QObject* parent = nullptr)
        : DdeServer(parent), service(service)
    {
    }

    QString serviceName() const override { return service; }
    bool hasTopic(const QString& topic) const override
    {
        return topic == QLatin1String("system") || topic == QLatin1String("echo") ||
               topic == QLatin1String("readonly") || pages.contains(topic);
    }
    std::optional<QByteArray> request(const QString& topic, const QString& item) override
    {
        if (topic == QLatin1String("echo")) return QByteArray::fromHex(item.toLatin1());
        const auto it = pages.constFind(topic);
        if (it == pages.constEnd()) return std::nullopt;
        return *it;
    }
    bool poke(const QString& topic, const QString& item, const QByteArray& data) override
    {
        if (topic == QLatin1String("readonly")) return false;
        pokes.append({topic, item, data});
        if (pages.contains(topic)) pages.insert(topic, data);
        return true;
    }
    bool execute(const QString& topic, const QByteArray& command) override
    {
        if (topic == QLatin1String("readonly")) return false;
        commands.append({topic, QString(), command});
        return true;
    }

    void setPage(const QString& topic, const QByteArray& bytes)
    {
        pages.insert(topic, bytes);
        Q_EMIT topicChanged(topic);
    }

    QList<Received> pokes;
    QList<Received> commands;

private:
    QString service;
    QHash<QString, QByteArray> pages;
};
