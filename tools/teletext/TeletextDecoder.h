#pragma once

#include <libzvbi.h>

#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace teletext {

// Teletext PES packets in, page texts out, through libzvbi: its DVB demultiplexer gives the
// lines of each frame, its teletext decoder builds the page cache. A page is complete when
// the next page header of its magazine arrives (libzvbi's rule); every complete subpage of a
// page of interest is kept, as 24 rows of 40 Latin-1 characters plus CR LF.
//
// Frames are queued with their presentation time and decoded when the caller says their time
// has come, so that a recorded stream plays at its own pace.
class TeletextDecoder {
public:
    static constexpr int subpageLength = 1008;

    TeletextDecoder();
    ~TeletextDecoder();
    TeletextDecoder(const TeletextDecoder&) = delete;
    TeletextDecoder& operator=(const TeletextDecoder&) = delete;

    // One whole PES packet of the teletext stream.
    void addPes(const std::uint8_t* data, size_t size);
    // Data were lost before the next PES: the pages being received are not to be trusted.
    void addLoss();
    // The input ended: the last PES is decoded too.
    void flush();

    bool hasFrames() const { return !frames.empty(); }
    // Presentation time of the next queued frame in seconds, counted on from the first one
    // without jumps (a gap or a restart of the broadcast clock counts as one frame).
    double nextFrameTime() const;
    double lastQueuedTime() const { return queuedTime; }
    // Decodes the next queued frame.
    void decodeNext();
    void decodeAll();

    // Pages kept with all their subpages; the exchange pages are always kept.
    void watch(int page);
    bool isWatched(int page) const { return watched.contains(page); }
    // Subpages 1..n one after the other, n the count the page announces (" 1/n"), 1 once it
    // came as a page without subpages, else the highest subpage seen; a subpage not seen yet
    // is blank. Empty when none was seen.
    QString pageText(int page) const;
    // How many subpages of the page were received whole.
    int receivedSubpages(int page) const;

    // Called with the page number whenever a subpage of a watched page changed.
    std::function<void(int page)> onPageChanged;

    long long framesDecoded() const { return decoded; }

    // The text of one formatted page of libzvbi: control and mosaic characters as blanks,
    // what Latin-1 cannot show as blanks; the page address in front of the header row.
    static QString subpageText(const vbi_page& page, int number);

private:
    struct Frame {
        double time;
        bool afterLoss;
        std::vector<vbi_sliced> lines;
    };
    struct Page {
        std::map<int, QString> subpages; // by subpage number 1..
        int announced = 0;               // the n of " 1/n", 1 for a single page, 0 when not known
    };

    static vbi_bool onSliced(vbi_dvb_demux*, void* self, const vbi_sliced* sliced,
                             unsigned int lines, int64_t pts);
    static void onEvent(vbi_event* event, void* self);
    void pageArrived(int bcdPage, int bcdSubpage);
    void store(int page, int subpage, bool single, const QString& text);

    vbi_dvb_demux* demux = nullptr;
    vbi_decoder* vbi = nullptr;
    std::deque<Frame> frames;
    // libzvbi hands on the lines of a PES packet when the next one starts; frames are
    // counted to tell which one follows a loss.
    long long pesFed = 0;
    long long framesOut = 0;
    std::deque<long long> losses; // the PES a loss came before
    std::vector<std::uint8_t> lastPes;
    bool haveTime = false;
    std::int64_t lastPts = 0;
    double queuedTime = 0.0;
    double decodeTime = 0.0;
    long long decoded = 0;
    QSet<int> watched;
    QHash<int, Page> pages;
};

} // namespace teletext
