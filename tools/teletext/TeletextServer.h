#pragma once

#include "PageSource.h"

#include <platform/Dde.h>

namespace teletext {

// The decoder's DDE face: service "vtplus", topic "system" for the presence test and one
// topic per page, the channel name followed by the page number ("C52_334"). Item "f,l"
// gives subpages f..l one after the other (fewer when the page has fewer), an empty item
// the whole page.
class TeletextServer : public platform::DdeServer {
    Q_OBJECT
public:
    static inline const QString service = QStringLiteral("vtplus");
    static inline const QString systemTopic = QStringLiteral("system");

    TeletextServer(PageSource* source, const QString& channel, QObject* parent = nullptr);

    QString serviceName() const override { return service; }
    bool hasTopic(const QString& topic) const override;
    std::optional<QByteArray> request(const QString& topic, const QString& item) override;

    QString channel() const { return channelName; }
    QString topicOf(int page) const { return channelName + QString::number(page); }
    // The page a topic names, 0 for "system" or a topic that is not served.
    int pageOf(const QString& topic) const;

private:
    PageSource* source;
    QString channelName;
};

} // namespace teletext
