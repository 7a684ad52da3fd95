/*
 * Builds a transport stream in one output buffer from two sources. The tables are packed by hand
 * into single packets through addSection(), while teletext lines go through libzvbi, which hands
 * its packets back through collect(). Both append to the same buffer, so packets appear in the
 * order of the calls, until takeOutput() empties it.
 */
#include "TsMultiplexer.h"

#include "Mpeg2Crc.h"

#include <libzvbi.h>

namespace teletext {

namespace {

constexpr int tsPacketSize = 188;
constexpr std::uint8_t privateStreamType = 0x06;
constexpr std::uint8_t teletextDescriptorTag = 0x56;
// Two fields of up to 16 lines each; the first line of each field that carries teletext.
constexpr unsigned firstLineField1 = 7;
constexpr unsigned firstLineField2 = 320;
constexpr unsigned linesPerField = 16;

// user is the output buffer given to libzvbi in the constructor. Returning TRUE lets the
// multiplexer carry on.
vbi_bool collect(vbi_dvb_mux*, void* user, const uint8_t* packet, unsigned int size)
{
    static_cast<QByteArray*>(user)->append(reinterpret_cast<const char*>(packet),
                                           static_cast<qsizetype>(size));
    return TRUE;
}

// Covers the bytes present at the time of the call, so it must come last, after lengths are filled
// in. The high byte goes first.
void putCrc(std::vector<std::uint8_t>& s)
{
    const std::uint32_t crc = mpeg2Crc(s.data(), s.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        s.push_back(static_cast<std::uint8_t>(crc >> shift));
}

} // namespace

// Only the address of out is passed on; out is declared after mux and is not constructed yet.
// libzvbi keeps that address, so the object must not move, which the deleted copy operations
// ensure.
TsMultiplexer::TsMultiplexer(int teletextPid)
    : pid(teletextPid), mux(vbi_dvb_ts_mux_new(static_cast<unsigned>(teletextPid), collect, &out))
{
}

TsMultiplexer::~TsMultiplexer()
{
    if (mux) vbi_dvb_mux_delete(mux);
}

void TsMultiplexer::addSection(int sectionPid, const std::vector<std::uint8_t>& section,
                               unsigned& counter)
{
    // A section must fit into the 183 bytes left after the five leading ones, as it is never
    // split. The PAT takes 16 bytes and the PMT 28.
    std::uint8_t p[tsPacketSize];
    p[0] = 0x47;
    p[1] = static_cast<std::uint8_t>(0x40 | (sectionPid >> 8)); // payload unit start
    p[2] = static_cast<std::uint8_t>(sectionPid & 0xFF);
    // The continuity counter is four bits wide and runs separately for each PID, hence one counter
    // per table.
    p[3] = static_cast<std::uint8_t>(0x10 | (counter++ & 0xF));
    p[4] = 0; // pointer field
    size_t at = 5;
    for (std::uint8_t b : section)
        p[at++] = b;
    while (at < tsPacketSize)
        p[at++] = 0xFF;
    out.append(reinterpret_cast<const char*>(p), tsPacketSize);
}

void TsMultiplexer::addTables()
{
    // The length 13 counts what follows the length field: nine bytes here and four of CRC.
    std::vector<std::uint8_t> pat = {0x00,
                                     0xB0,
                                     13,
                                     0x00,
                                     0x01,
                                     0xC1,
                                     0x00,
                                     0x00,
                                     0x00,
                                     programNumber,
                                     static_cast<std::uint8_t>(0xE0 | (pmtPid >> 8)),
                                     static_cast<std::uint8_t>(pmtPid & 0xFF)};
    pat.reserve(pat.size() + 4);
    putCrc(pat);
    addSection(0, pat, patCounter);

    // 0xE0 sets the three reserved bits above the 13-bit PID, so 0x240 becomes 0xE2 0x40.
    const std::uint8_t hi = static_cast<std::uint8_t>(0xE0 | (pid >> 8));
    const std::uint8_t lo = static_cast<std::uint8_t>(pid & 0xFF);
    // One teletext stream: language "ita", initial page 100.
    std::vector<std::uint8_t> es = {
        privateStreamType, hi, lo, 0xF0, 7, teletextDescriptorTag, 5, 'i', 't', 'a', 0x09, 0x00};
    std::vector<std::uint8_t> pmt = {0x02, 0xB0, 0,  0x00, programNumber, 0xC1,
                                     0x00, 0x00, hi, lo,   0xF0,          0x00};
    pmt.reserve(pmt.size() + es.size() + 4);
    for (std::uint8_t b : es)
        pmt.push_back(b);
    // Length after the first three bytes, plus the CRC still to come: 24 - 3 + 4 = 25. It has to
    // be set before putCrc().
    pmt[2] = static_cast<std::uint8_t>(pmt.size() - 3 + 4);
    putCrc(pmt);
    addSection(pmtPid, pmt, pmtCounter);
}

void TsMultiplexer::addFrame(const std::vector<TeletextPacket>& lines, std::int64_t pts)
{
    std::vector<vbi_sliced> sliced;
    sliced.reserve(lines.size());
    for (size_t i = 0; i < lines.size() && i < 2 * linesPerField; ++i) {
        vbi_sliced s{};
        s.id = VBI_SLICED_TELETEXT_B;
        s.line = i < linesPerField ? firstLineField1 + static_cast<unsigned>(i)
                                   : firstLineField2 + static_cast<unsigned>(i - linesPerField);
        std::copy(lines[i].begin(), lines[i].end(), s.data);
        sliced.push_back(s);
    }
    // A frame without lines writes nothing to the stream.
    if (!mux || sliced.empty()) return;
    vbi_dvb_mux_feed(mux, sliced.data(), static_cast<unsigned>(sliced.size()),
                     VBI_SLICED_TELETEXT_B, nullptr, nullptr, pts);
}

QByteArray TsMultiplexer::takeOutput()
{
    // Swapping leaves out empty but at the same address, which the multiplexer still writes to.
    QByteArray taken;
    taken.swap(out);
    return taken;
}

} // namespace teletext
