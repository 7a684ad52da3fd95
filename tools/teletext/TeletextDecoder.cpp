#include "TeletextDecoder.h"

#include "ExchangePages.h"

#include <QRegularExpression>

namespace teletext {

namespace {

constexpr int rows = 24;
constexpr int columns = 40;
constexpr double frameSeconds = 0.04;
// A longer pause than this in the presentation times is a restart of the broadcast clock,
// not a pause of the broadcast.
constexpr double longestGap = 10.0;
constexpr std::int64_t ptsPerSecond = 90000;
// libzvbi drops the pages it is assembling when the frame times jump.
constexpr double lossJump = 1.0;

// Decimal page and subpage numbers from libzvbi's BCD numbers; -1 for the hexadecimal pages
// that carry no text for readers.
int fromBcd(int bcd)
{
    int value = 0;
    int scale = 1;
    for (int v = bcd; v > 0; v >>= 4) {
        const int digit = v & 0xF;
        if (digit > 9) return -1;
        value += digit * scale;
        scale *= 10;
    }
    return value;
}

int toBcd(int value)
{
    int bcd = 0;
    for (int shift = 0; value > 0; shift += 4, value /= 10)
        bcd |= (value % 10) << shift;
    return bcd;
}

// " k/n" at the end of the second row: how many subpages the page has.
int announcedCount(const QString& subpage)
{
    static const QRegularExpression marker(QStringLiteral(" (\\d{1,2})/(\\d{1,2}) *$"));
    const QString row2 = subpage.mid(columns + 2, columns);
    const QRegularExpressionMatch m = marker.match(row2);
    return m.hasMatch() ? m.captured(2).toInt() : 0;
}

QString blankSubpage()
{
    QString s;
    s.reserve(TeletextDecoder::subpageLength);
    for (int r = 0; r < rows; ++r)
        s += QString(columns, u' ') + QStringLiteral("\r\n");
    return s;
}

} // namespace

TeletextDecoder::TeletextDecoder()
    : demux(vbi_dvb_pes_demux_new(&TeletextDecoder::onSliced, this)), vbi(vbi_decoder_new())
{
    for (int page : ExchangePages::servedPages())
        watched.insert(page);
    if (vbi) vbi_event_handler_register(vbi, VBI_EVENT_TTX_PAGE, &TeletextDecoder::onEvent, this);
}

TeletextDecoder::~TeletextDecoder()
{
    if (vbi) vbi_decoder_delete(vbi);
    if (demux) vbi_dvb_demux_delete(demux);
}

void TeletextDecoder::addPes(const std::uint8_t* data, size_t size)
{
    if (!demux) return;
    ++pesFed;
    lastPes.assign(data, data + size);
    vbi_dvb_demux_feed(demux, data, static_cast<unsigned>(size));
}

void TeletextDecoder::addLoss()
{
    if (losses.empty() || losses.back() != pesFed) losses.push_back(pesFed);
}

void TeletextDecoder::flush()
{
    if (!demux || lastPes.empty() || framesOut >= pesFed) return;
    // A copy of the last packet makes the demultiplexer pass on the real one; the copy
    // itself stays behind.
    const std::vector<std::uint8_t> copy = lastPes;
    vbi_dvb_demux_feed(demux, copy.data(), static_cast<unsigned>(copy.size()));
    lastPes.clear();
}

vbi_bool TeletextDecoder::onSliced(vbi_dvb_demux*, void* user, const vbi_sliced* sliced,
                                   unsigned int lines, int64_t pts)
{
    auto* self = static_cast<TeletextDecoder*>(user);
    double step = frameSeconds;
    if (self->haveTime && pts >= 0) {
        const double delta = static_cast<double>(pts - self->lastPts) / ptsPerSecond;
        if (delta > 0 && delta <= longestGap) step = delta;
    }
    if (pts >= 0) self->lastPts = pts;
    self->queuedTime = self->haveTime ? self->queuedTime + step : 0.0;
    self->haveTime = true;
    const long long index = self->framesOut++;
    bool afterLoss = false;
    while (!self->losses.empty() && self->losses.front() <= index) {
        afterLoss = true;
        self->losses.pop_front();
    }
    Frame f{self->queuedTime, afterLoss, {}};
    f.lines.assign(sliced, sliced + lines);
    self->frames.push_back(std::move(f));
    return TRUE;
}

double TeletextDecoder::nextFrameTime() const
{
    return frames.empty() ? queuedTime : frames.front().time;
}

void TeletextDecoder::decodeNext()
{
    if (frames.empty()) return;
    Frame f = std::move(frames.front());
    frames.pop_front();
    // The decoder is told of a loss by a jump of the frame time, which makes it drop the
    // pages it was assembling: their rows up to the loss and the rows after it must not
    // meet. Otherwise frames follow each other in steps of one frame, whatever the
    // broadcaster's timing.
    decodeTime += f.afterLoss ? lossJump : frameSeconds;
    ++decoded;
    if (vbi && !f.lines.empty())
        vbi_decode(vbi, f.lines.data(), static_cast<int>(f.lines.size()), decodeTime);
}

void TeletextDecoder::decodeAll()
{
    while (!frames.empty())
        decodeNext();
}

void TeletextDecoder::onEvent(vbi_event* event, void* user)
{
    if (event->type != VBI_EVENT_TTX_PAGE) return;
    static_cast<TeletextDecoder*>(user)->pageArrived(event->ev.ttx_page.pgno,
                                                     event->ev.ttx_page.subno);
}

void TeletextDecoder::pageArrived(int bcdPage, int bcdSubpage)
{
    const int page = fromBcd(bcdPage);
    if (page < 100 || !watched.contains(page)) return;
    const int subcode = fromBcd(bcdSubpage & 0x3F7F);
    const int subpage = std::max(1, subcode);
    vbi_page formatted;
    if (!vbi_fetch_vt_page(vbi, &formatted, bcdPage, bcdSubpage, VBI_WST_LEVEL_1p5, rows, FALSE))
        return;
    const QString text = subpageText(formatted, page);
    vbi_unref_page(&formatted);
    store(page, subpage, subcode == 0, text);
}

void TeletextDecoder::store(int page, int subpage, bool single, const QString& text)
{
    Page& p = pages[page];
    const int count = announcedCount(text);
    const int before = p.announced;
    // Subcode 0 without a " k/n" is a page without subpages: what it had before is gone.
    if (count > 0)
        p.announced = count;
    else if (single)
        p.announced = 1;
    // A page that now announces fewer subpages has dropped the ones beyond.
    if (p.announced > 0)
        p.subpages.erase(p.subpages.upper_bound(std::max(p.announced, subpage)), p.subpages.end());
    auto it = p.subpages.find(subpage);
    if (it != p.subpages.end() && it->second == text && before == p.announced) return;
    p.subpages[subpage] = text;
    if (onPageChanged) onPageChanged(page);
}

void TeletextDecoder::watch(int page)
{
    if (watched.contains(page) || page < 100 || page > 899) return;
    watched.insert(page);
    if (!vbi) return;
    // What the cache already holds of it.
    const int bcd = toBcd(page);
    for (int sub = 0; sub <= 79; ++sub) {
        vbi_page formatted;
        if (!vbi_fetch_vt_page(vbi, &formatted, bcd, toBcd(sub), VBI_WST_LEVEL_1p5, rows, FALSE))
            continue;
        const QString text = subpageText(formatted, page);
        vbi_unref_page(&formatted);
        Page& p = pages[page];
        p.subpages[std::max(1, sub)] = text;
        if (const int count = announcedCount(text)) p.announced = count;
    }
}

QString TeletextDecoder::pageText(int page) const
{
    const auto it = pages.constFind(page);
    if (it == pages.constEnd() || it->subpages.empty()) return {};
    const int highest = it->subpages.rbegin()->first;
    const int count = it->announced > 0 ? it->announced : highest;
    QString out;
    out.reserve(count * subpageLength);
    for (int k = 1; k <= count; ++k) {
        const auto s = it->subpages.find(k);
        out += s != it->subpages.end() ? s->second : blankSubpage();
    }
    return out;
}

int TeletextDecoder::receivedSubpages(int page) const
{
    const auto it = pages.constFind(page);
    return it == pages.constEnd() ? 0 : static_cast<int>(it->subpages.size());
}

QString TeletextDecoder::subpageText(const vbi_page& pg, int number)
{
    QString out;
    out.reserve(subpageLength);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            unsigned u = 0x20;
            if (r < pg.rows && c < pg.columns) u = pg.text[r * pg.columns + c].unicode;
            // Control codes show as blanks, and so do mosaic and DRCS characters and every
            // glyph that Latin-1 has not.
            if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u > 0xFF) u = 0x20;
            out += QChar(static_cast<char16_t>(u));
        }
        out += QStringLiteral("\r\n");
    }
    // Columns 1..8 of the header row carry the page address, not text: a decoder shows the
    // page number there.
    const QString address = QStringLiteral(" P%1").arg(number, 3, 10, QLatin1Char('0'));
    out.replace(0, 8, address.leftJustified(8, u' '));
    return out;
}

} // namespace teletext
