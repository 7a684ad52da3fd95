/*
 * Serves teletext pages to a DDE client out of a map from page number to subpages. A topic is the
 * channel prefix followed by a page number, and a request on it returns the text of that page as
 * Latin-1. Storing a page comes before signalling its topic, so a client that asks again on the
 * signal reads the new content.
 */
#pragma once

#include <composer/Subpage.h>
#include <platform/Dde.h>

#include <QDate>
#include <QMap>
#include <QTime>

// A decoder that serves hand-made pages: each page a list of composed subpages, page 334 with
// the date and clock where the program reads them.
class FakeDecoder : public platform::DdeServer {
public:
    QString serviceName() const override { return QStringLiteral("vtplus"); }
    bool hasTopic(const QString& topic) const override
    {
        if (topic.compare(QStringLiteral("system"), Qt::CaseInsensitive) == 0) return true;
        return pageOf(topic) > 0;
    }
    std::optional<QByteArray> request(const QString& topic, const QString& item) override
    {
        const int page = pageOf(topic);
        if (page <= 0 || frozen) return std::nullopt;
        ++requests;
        // An item "1,3" gives a count of 3; an item that does not start with "1," leaves -1.
        int count = -1;
        if (item.startsWith(QStringLiteral("1,"))) count = item.mid(2).toInt();
        return teletext::pageText(pages.value(page), 1, count).toLatin1();
    }

    int pageOf(const QString& topic) const
    {
        // With the default channel, "C52_334" gives 334 if that page is stored. "C52_33x" is no
        // number and gives 0, the same answer as for a page that is not in the map.
        if (!topic.startsWith(channel, Qt::CaseInsensitive)) return 0;
        bool ok = false;
        const int page = topic.mid(channel.size()).toInt(&ok);
        return ok && pages.contains(page) ? page : 0;
    }

    void setPage(int page, const QList<teletext::Subpage>& subpages)
    {
        pages.insert(page, subpages);
        Q_EMIT topicChanged(channel + QString::number(page));
    }
    // Sends no topicChanged, unlike setPage; from here on hasTopic denies the page and request
    // returns nothing.
    void removePage(int page) { pages.remove(page); }

    static QList<teletext::Subpage> makePage(int page, int subpages)
    {
        QList<teletext::Subpage> list;
        for (int k = 1; k <= subpages; ++k) {
            teletext::Subpage s;
            s.put(1, 1, QStringLiteral("P%1 TELEVIDEO BORSA").arg(page));
            // A single subpage carries no counter. With three, the subpages show " 1/3", " 2/3"
            // and " 3/3".
            if (subpages > 1) s.put(1, 35, QStringLiteral(" %1/%2").arg(k).arg(subpages));
            list.append(s);
        }
        return list;
    }

    // Every page of the link; 303..310 and 316 with several subpages.
    void fillAll(const QDate& date, const QTime& time, int multi = 3)
    {
        for (int p : {334, 335, 336, 337, 338, 339, 314, 315})
            setPage(p, makePage(p, 1));
        for (int p = 303; p <= 310; ++p)
            setPage(p, makePage(p, multi));
        setPage(316, makePage(316, 2));
        setDate(date.toString(QStringLiteral("dd-MM")), time);
    }

    // Works on a copy of the stored page 334 and puts it back through setPage, so the change is
    // signalled. The page needs at least one subpage: the fallback serves a missing page, not one
    // stored with an empty list.
    void setDate(const QString& ddmm, const QTime& time)
    {
        QList<teletext::Subpage> p = pages.value(334, makePage(334, 1));
        p[0].put(22, 12, ddmm);
        p[0].put(22, 17, QStringLiteral(" ") + time.toString(QStringLiteral("hh:mm")));
        setPage(334, p);
    }

    QString channel = QStringLiteral("C52_");
    QMap<int, QList<teletext::Subpage>> pages;
    int requests = 0;
    // A decoder that stopped answering: it keeps its topics but serves no data.
    bool frozen = false;
};
