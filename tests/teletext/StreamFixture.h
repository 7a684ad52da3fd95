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
#include <QString>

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
            carousel.setPage(it.key(), it.value());
        carousel.run(s.seconds);
        out += mux.takeOutput();
    }
    return out;
}

// Columns 1..8 of every header row are the page address, which a receiver fills in itself.
inline QString withoutAddresses(QString text)
{
    for (qsizetype at = 0; at + 8 <= text.size(); at += 1008)
        text.replace(at, 8, QString(8, u'.'));
    return text;
}

} // namespace streamfixture
