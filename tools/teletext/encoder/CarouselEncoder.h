#pragma once

#include "TeletextPacket.h"
#include "TsMultiplexer.h"

#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>
#include <deque>

namespace teletext {

// Broadcasts a set of pages as a teletext carousel: every subpage of every page in turn, each
// closed by a filler header of its magazine, a fixed number of lines per 40 ms frame, the
// program tables a few times a second. A page set with setPage is on air from the next
// subpage sent on.
class CarouselEncoder {
public:
    static constexpr int frameTicks = 3600; // 40 ms at 90 kHz
    static constexpr int defaultLinesPerFrame = 16;

    explicit CarouselEncoder(TsMultiplexer& mux, int linesPerFrame = defaultLinesPerFrame,
                             std::int64_t firstPts = 90000);

    // Subpages of 1008 characters one after the other; an empty text takes the page off air.
    // A text with a character the Italian set cannot show is refused (false) and the page
    // keeps its last text.
    bool setPage(int page, const QString& text);
    // Sends frames for that many seconds of stream time.
    void run(double seconds);

    std::int64_t pts() const { return nextPts; }
    double streamSeconds() const { return static_cast<double>(frames) * 0.04; }

private:
    void refill();

    TsMultiplexer& mux;
    int linesPerFrame;
    std::int64_t nextPts;
    long long frames = 0;
    QMap<int, QString> pages;
    int nextPage = 0;    // the page whose subpage goes next
    int nextSubpage = 0; // 0-based
    std::deque<TeletextPacket> queue;
};

} // namespace teletext
