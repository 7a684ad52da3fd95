/*
 * Turns bytes cut at arbitrary places into whole PES packets. feed() restores the 188-byte
 * packets, packet() checks each one and sends its payload either to the PES assembly or, while the
 * PID is still sought, to the table reader. The tables lead from the PAT to the PMTs and from
 * there to the teletext PID, after which they are no longer read. The handlers run synchronously
 * inside feed(), markLoss() and finish().
 */
#include "TsDemux.h"

#include "Mpeg2Crc.h"

#include <algorithm>

namespace teletext {

namespace {

constexpr std::uint8_t syncByte = 0x47;
constexpr int patPid = 0;
constexpr std::uint8_t patTable = 0x00;
constexpr std::uint8_t pmtTable = 0x02;
constexpr std::uint8_t teletextDescriptorTag = 0x56;
constexpr std::uint8_t vbiTeletextDescriptorTag = 0x46;
constexpr size_t pesHeaderSize = 6;
constexpr size_t maxSection = 1024 + 3;
// A teletext PES packet is at most a few kilobytes; a larger one is not teletext.
constexpr size_t maxPes = 65536 + pesHeaderSize;

// The PID has 13 bits: bytes 0x41 0x2C give 0x01 << 8 | 0x2C = 300, the upper three bits of the
// first byte being flags.
int pidOf(const std::uint8_t* p)
{
    return (p[1] & 0x1F) << 8 | p[2];
}

} // namespace

TsDemux::TsDemux(int pid, PesHandler pesHandler, LossHandler lossHandler)
    : teletextPid(pid), pidFromTables(pid == noPid), onPes(std::move(pesHandler)),
      onLoss(std::move(lossHandler))
{
}

void TsDemux::lose()
{
    ++losses;
    assembling = false;
    pes.clear();
    if (onLoss) onLoss();
}

void TsDemux::feed(const std::uint8_t* data, size_t size)
{
    size_t at = 0;
    if (!carry.empty()) {
        // With 100 bytes carried over, 88 are needed; a piece shorter than that is added and the
        // packet waits for the next call.
        const size_t need = packetSize - carry.size();
        const size_t take = std::min(need, size);
        carry.insert(carry.end(), data, data + take);
        at = take;
        if (carry.size() < static_cast<size_t>(packetSize)) return;
        if (carry[0] == syncByte) {
            packet(carry.data());
        } else {
            inSync = false;
        }
        carry.clear();
    }
    while (at < size) {
        if (!inSync || data[at] != syncByte) {
            // Reported once, on the way out of sync, and only when a teletext PID is known; the
            // search before the first sync is no loss.
            if (inSync) {
                inSync = false;
                if (teletextPid != noPid) lose();
            }
            // Look for a sync byte that the next packet's sync confirms.
            while (at < size) {
                if (data[at] == syncByte &&
                    (at + packetSize >= size || data[at + packetSize] == syncByte))
                    break;
                ++at;
            }
            if (at >= size) break;
            inSync = true;
        }
        if (size - at < static_cast<size_t>(packetSize)) {
            carry.assign(data + at, data + size);
            break;
        }
        packet(data + at);
        at += packetSize;
    }
}

void TsDemux::markLoss()
{
    carry.clear();
    inSync = false;
    // Without a previous counter the next packet is not compared, so one gap is not reported
    // twice.
    counter = -1;
    lose();
}

void TsDemux::finish()
{
    carry.clear();
    // A PES that announced its length is handed over as soon as it is full, so one of that kind
    // still here is cut short and is dropped without a report.
    if (assembling) {
        // A PES without a length runs to the next start; at the end of input it is whole.
        const bool open = pes.size() >= pesHeaderSize && pes[4] == 0 && pes[5] == 0;
        if (open && onPes) onPes(pes.data(), pes.size());
        assembling = false;
        pes.clear();
    }
}

void TsDemux::packet(const std::uint8_t* p)
{
    ++packets;
    const int pid = pidOf(p);
    const bool error = (p[1] & 0x80) != 0;
    const bool start = (p[1] & 0x40) != 0;
    const int control = (p[3] >> 4) & 3;
    const int cc = p[3] & 0xF;
    size_t offset = 4;
    bool discontinuity = false;
    if (control & 2) {
        const size_t adaptation = p[4];
        if (adaptation > 0) discontinuity = (p[5] & 0x80) != 0;
        // An adaptation length of 7 puts the payload at 4 + 1 + 7 = 12; a length of 183 gives 188,
        // which leaves no payload.
        offset += 1 + adaptation;
    }
    const bool hasPayload = (control & 1) != 0 && offset < static_cast<size_t>(packetSize);

    if (pid == teletextPid) {
        if (error) {
            lose();
            counter = -1;
            return;
        }
        // The continuity counter does not advance in packets without payload, so they must not
        // reach the check below.
        if (!hasPayload) return;
        if (counter >= 0 && !discontinuity) {
            if (cc == counter) return; // a repeated packet
            if (cc != ((counter + 1) & 0xF)) lose();
        }
        counter = cc;
        pesData(p + offset, packetSize - offset, start);
        return;
    }
    if (error || !hasPayload || !pidFromTables) return;
    if (pid == patPid || std::find(pmtPids.begin(), pmtPids.end(), pid) != pmtPids.end())
        tableData(pid, p + offset, packetSize - offset, start, cc);
}

void TsDemux::tableData(int pid, const std::uint8_t* payload, size_t size, bool start, int cc)
{
    Section& s = sections[pid];
    if (s.counter >= 0 && cc != ((s.counter + 1) & 0xF) && cc != s.counter) s.bytes.clear();
    s.counter = cc;
    if (start) {
        const size_t pointer = payload[0];
        if (1 + pointer >= size) return;
        s.bytes.assign(payload + 1 + pointer, payload + size);
    } else if (!s.bytes.empty()) {
        s.bytes.insert(s.bytes.end(), payload, payload + size);
    }
    if (s.bytes.size() < 3) return;
    const size_t length = 3 + ((s.bytes[1] & 0x0F) << 8 | s.bytes[2]);
    if (length > maxSection) {
        s.bytes.clear();
        return;
    }
    if (s.bytes.size() < length) return;
    // A copy is needed: section() may clear `sections`, and with it the entry `s` refers to.
    std::vector<std::uint8_t> whole(s.bytes.begin(), s.bytes.begin() + static_cast<long>(length));
    s.bytes.clear();
    section(pid, whole);
}

void TsDemux::section(int pid, const std::vector<std::uint8_t>& s)
{
    // Header, at least one field and the CRC; a section whose CRC fails is not read.
    if (s.size() < 12 || mpeg2Crc(s.data(), s.size()) != 0) return;
    // The last four bytes are the CRC. A PAT section of 16 bytes has end = 12 and so one program
    // entry, at 8.
    const size_t end = s.size() - 4;
    if (pid == patPid && s[0] == patTable) {
        for (size_t i = 8; i + 4 <= end; i += 4) {
            const int program = s[i] << 8 | s[i + 1];
            const int pmt = (s[i + 2] & 0x1F) << 8 | s[i + 3];
            if (program != 0 && std::find(pmtPids.begin(), pmtPids.end(), pmt) == pmtPids.end())
                pmtPids.push_back(pmt);
        }
        return;
    }
    if (s[0] != pmtTable) return;
    // Skips the fixed header and the program descriptors; each stream then has five bytes followed
    // by its own descriptors.
    size_t i = 12 + ((s[10] & 0x0F) << 8 | s[11]);
    while (i + 5 <= end) {
        const int esPid = (s[i + 1] & 0x1F) << 8 | s[i + 2];
        const size_t infoLength = (s[i + 3] & 0x0F) << 8 | s[i + 4];
        // A descriptor length running past the section is cut at the CRC.
        const size_t infoEnd = std::min(end, i + 5 + infoLength);
        for (size_t d = i + 5; d + 2 <= infoEnd; d += 2 + s[d + 1]) {
            if (s[d] == teletextDescriptorTag || s[d] == vbiTeletextDescriptorTag) {
                teletextPid = esPid;
                pidFromTables = false;
                counter = -1;
                sections.clear();
                return;
            }
        }
        i = infoEnd;
    }
}

void TsDemux::pesData(const std::uint8_t* payload, size_t size, bool start)
{
    if (start) {
        if (assembling) {
            // The previous PES ends here; one that announced a length must have all of it.
            const bool open = pes.size() >= pesHeaderSize && pes[4] == 0 && pes[5] == 0;
            if (open && onPes) onPes(pes.data(), pes.size());
        }
        pes.assign(payload, payload + size);
        assembling = true;
        deliverIfComplete();
        return;
    }
    // After a loss the rest of that PES is ignored until a packet starts a new one.
    if (!assembling) return;
    if (pes.size() + size > maxPes) {
        lose();
        return;
    }
    pes.insert(pes.end(), payload, payload + size);
    deliverIfComplete();
}

void TsDemux::deliverIfComplete()
{
    if (pes.size() < pesHeaderSize) return;
    if (pes[0] != 0 || pes[1] != 0 || pes[2] != 1) {
        lose();
        return;
    }
    // The length counts what follows the six header bytes: 0x02 0xC2 is 706, so the PES is whole
    // at 712 bytes and anything after that is left out.
    const size_t length = static_cast<size_t>(pes[4]) << 8 | pes[5];
    if (length == 0) return; // runs to the next start
    if (pes.size() < pesHeaderSize + length) return;
    if (onPes) onPes(pes.data(), pesHeaderSize + length);
    assembling = false;
    pes.clear();
}

} // namespace teletext
