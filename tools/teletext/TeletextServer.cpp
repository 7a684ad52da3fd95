/*
 * Answers DDE requests from whatever page source it is given. A topic is first turned into a page
 * number, which also asks the source whether it offers that page; the item then selects the part
 * of the page's text to send. Page changes travel the other way, from the source's signal to a
 * topic change.
 */
#include "TeletextServer.h"

#include "ExchangePages.h"

namespace teletext {

TeletextServer::TeletextServer(PageSource* pages, const QString& channel, QObject* parent)
    : DdeServer(parent), source(pages), channelName(channel.trimmed())
{
    connect(source, &PageSource::pageChanged, this,
            [this](int page) { Q_EMIT topicChanged(topicOf(page)); });
}

int TeletextServer::pageOf(const QString& topic) const
{
    if (!topic.startsWith(channelName, Qt::CaseInsensitive)) return 0;
    const QString number = topic.mid(channelName.size());
    bool ok = false;
    const int page = number.toInt(&ok);
    // "C52_0334" or "C52_+334" are not page topics.
    if (!ok || QString::number(page) != number || !source->offersPage(page)) return 0;
    return page;
}

// Asking has an effect: pageOf() calls offersPage(), and a transport stream source starts keeping
// the page from then on.
bool TeletextServer::hasTopic(const QString& topic) const
{
    return topic.compare(systemTopic, Qt::CaseInsensitive) == 0 || pageOf(topic) != 0;
}

std::optional<QByteArray> TeletextServer::request(const QString& topic, const QString& item)
{
    if (topic.compare(systemTopic, Qt::CaseInsensitive) == 0) return QByteArray();
    const int page = pageOf(topic);
    if (page == 0) return std::nullopt;
    const QString text = source->pageText(page);
    const QString wanted = item.trimmed();
    if (wanted.isEmpty()) return text.toLatin1();
    const QStringList parts = wanted.split(u',');
    if (parts.size() != 2) return std::nullopt;
    bool okFirst = false;
    bool okLast = false;
    const int first = parts[0].trimmed().toInt(&okFirst);
    const int last = parts[1].trimmed().toInt(&okLast);
    if (!okFirst || !okLast || first < 1 || last < first) return std::nullopt;
    // With three subpages, "2,5" is cut to 2..3 and "4,5" gives empty data, while a malformed item
    // gives no answer at all.
    const qsizetype available = text.size() / Subpage::textLength;
    const qsizetype end = std::min<qsizetype>(last, available);
    if (first > end) return QByteArray();
    return text.mid((first - 1) * Subpage::textLength, (end - first + 1) * Subpage::textLength)
        .toLatin1();
}

} // namespace teletext
