#pragma once

#include <ExchangePages.h>
#include <Simulator.h>
#include <encoder/CarouselEncoder.h>
#include <encoder/TsMultiplexer.h>

#include <platform/Clock.h>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <random>

// Broadcasts of the simulated exchange pages: each stretch of stream carries every served
// page as the simulator shows it at one clock time.
namespace streamfixture {

struct Stretch {
    QDateTime pagesAt; // the simulator's pages of this moment
    double seconds;    // how long they are on air
};

inline QMap<int, QString> simulatedPages(const teletext::Simulator& sim, const QDateTime& at)
{
    QMap<int, QString> pages;
    for (int page : teletext::ExchangePages::servedPages())
        pages.insert(page, sim.pageTextAt(page, at));
    return pages;
}

inline QByteArray broadcast(const teletext::Simulator& sim, const QList<Stretch>& stretches,
                            int pid = teletext::TsMultiplexer::defaultPid)
{
    teletext::TsMultiplexer mux(pid);
    teletext::CarouselEncoder carousel(mux);
    QByteArray out;
    for (const Stretch& s : stretches) {
        const QMap<int, QString> pages = simulatedPages(sim, s.pagesAt);
        for (auto it = pages.begin(); it != pages.end(); ++it)
            if (!carousel.setPage(it.key(), it.value()))
                qFatal("page %d has a character the Italian set cannot show", it.key());
        carousel.run(s.seconds);
        out += mux.takeOutput();
    }
    return out;
}

// Whole 188-byte packets of a stream, some left out at random; the last one cut short.
inline QByteArray lossy(const QByteArray& ts, double dropRate, unsigned seed)
{
    constexpr int packet = 188;
    std::mt19937 random(seed);
    std::bernoulli_distribution drop(dropRate);
    QByteArray out;
    for (qsizetype at = 0; at + packet <= ts.size(); at += packet)
        if (!drop(random)) out += ts.mid(at, packet);
    out.chop(packet / 2);
    return out;
}

// Columns 1..8 of every header row are the page address, which a receiver fills in itself.
inline QString withoutAddresses(QString text)
{
    for (qsizetype at = 0; at + 8 <= text.size(); at += 1008)
        text.replace(at, 8, QString(8, u'.'));
    return text;
}

// Every subpage the broadcast carries, page by page, without the addresses.
inline QMap<int, QSet<QString>> subpagesOf(const teletext::Simulator& sim,
                                           const QList<Stretch>& stretches)
{
    QMap<int, QSet<QString>> out;
    for (const Stretch& s : stretches)
        for (int page : teletext::ExchangePages::servedPages()) {
            const QString text = withoutAddresses(sim.pageTextAt(page, s.pagesAt));
            for (qsizetype k = 0; k < text.size(); k += 1008)
                out[page].insert(text.mid(k, 1008));
        }
    return out;
}

// The subpages of a served text that are none of the broadcast's (blank ones not counted).
inline QStringList strangeSubpages(int page, const QString& served,
                                   const QMap<int, QSet<QString>>& broadcast)
{
    QStringList out;
    const QString text = withoutAddresses(served);
    for (qsizetype k = 0; k < text.size(); k += 1008) {
        const QString sub = text.mid(k, 1008);
        if (!sub.mid(8).trimmed().isEmpty() && !broadcast.value(page).contains(sub))
            out << QStringLiteral("%1/%2").arg(page).arg(k / 1008 + 1);
    }
    return out;
}

} // namespace streamfixture
