/*
 * Turns a changing set of page texts into an endless sequence of packets, cut into frames. run()
 * takes lines from the queue and calls refill() whenever it is empty; refill() encodes one subpage
 * and moves the position on. setPage() touches only the map, so packets already queued still go
 * out with the old text.
 */
#include "CarouselEncoder.h"

#include "TeletextEncoder.h"

#include <cmath>

namespace teletext {

namespace {
constexpr int subpageLength = 1008;
constexpr int framesPerTables = 10;
} // namespace

CarouselEncoder::CarouselEncoder(TsMultiplexer& m, int lines, std::int64_t firstPts)
    : mux(m), linesPerFrame(lines), nextPts(firstPts)
{
}

bool CarouselEncoder::setPage(int page, const QString& text)
{
    if (!TeletextEncoder::firstUnencodable(text).isNull()) return false;
    if (text.isEmpty())
        pages.remove(page);
    else
        pages.insert(page, text);
    return true;
}

void CarouselEncoder::refill()
{
    if (pages.isEmpty()) return;
    // Finds nextPage or, if it was taken off air, the next higher page; past the highest it wraps
    // to the lowest. The subpage position belonged to the old page, so it restarts at 0.
    auto it = pages.lowerBound(nextPage);
    if (it == pages.end()) {
        it = pages.begin();
        nextSubpage = 0;
    } else if (it.key() != nextPage) {
        nextSubpage = 0;
    }
    const int count = static_cast<int>(it.value().size() / subpageLength);
    if (nextSubpage >= count) { // the page got fewer subpages
        nextSubpage = 0;
        if (++it == pages.end()) it = pages.begin();
    }
    const int page = it.key();
    const int subpages = static_cast<int>(it.value().size() / subpageLength);
    const QString text = it.value().mid(nextSubpage * subpageLength, subpageLength);
    const int subcode = subpages > 1 ? nextSubpage + 1 : 0;
    for (const TeletextPacket& p : TeletextEncoder::subpage(page, subcode, text))
        queue.push_back(p);
    queue.push_back(TeletextEncoder::filler(page / 100));
    if (++nextSubpage >= subpages) {
        nextSubpage = 0;
        nextPage = page + 1;
    } else {
        nextPage = page;
    }
}

void CarouselEncoder::run(double seconds)
{
    // Rounding matters because 0.04 has no exact binary form; 1.0 second gives 25 frames.
    const long long end = frames + std::llround(seconds / 0.04);
    while (frames < end) {
        if (frames % framesPerTables == 0) mux.addTables();
        std::vector<TeletextPacket> lines;
        while (static_cast<int>(lines.size()) < linesPerFrame) {
            if (queue.empty()) refill();
            // Without pages refill() adds nothing; the frame stays empty, but stream time still
            // advances.
            if (queue.empty()) break;
            lines.push_back(queue.front());
            queue.pop_front();
        }
        mux.addFrame(lines, nextPts);
        nextPts += frameTicks;
        ++frames;
    }
}

} // namespace teletext
