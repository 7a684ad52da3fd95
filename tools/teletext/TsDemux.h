#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace teletext {

// Cuts a DVB transport stream into the PES packets of its teletext stream. The stream's PID
// is given, or taken from the program tables (the first stream of a PMT that carries a
// teletext descriptor). Bytes come in pieces of any size; the reader finds the packet sync
// again after garbage. A PES packet is passed on only when every transport packet of it
// arrived: a gap in the continuity counter, a packet flagged in error or a lost sync drops
// the PES being assembled and is reported as a loss, so that the decoder behind can distrust
// what it was building.
class TsDemux {
public:
    static constexpr int packetSize = 188;
    static constexpr int noPid = -1;

    using PesHandler = std::function<void(const std::uint8_t* data, size_t size)>;
    using LossHandler = std::function<void()>;

    TsDemux(int pid, PesHandler onPes, LossHandler onLoss);

    void feed(const std::uint8_t* data, size_t size);
    // The input ended: a PES still being assembled is incomplete and dropped.
    void finish();
    // Data were lost before the next bytes (the reader knows it, not the stream).
    void markLoss();

    int pid() const { return teletextPid; }
    long long packetsRead() const { return packets; }
    long long lossCount() const { return losses; }

private:
    struct Section {
        std::vector<std::uint8_t> bytes;
        int counter = -1;
    };

    void packet(const std::uint8_t* p);
    void tableData(int pid, const std::uint8_t* payload, size_t size, bool start, int counter);
    void section(int pid, const std::vector<std::uint8_t>& s);
    void pesData(const std::uint8_t* payload, size_t size, bool start);
    void deliverIfComplete();
    void lose();

    int teletextPid;
    bool pidFromTables;
    PesHandler onPes;
    LossHandler onLoss;

    std::vector<std::uint8_t> carry; // the start of a packet cut by the end of a piece
    bool inSync = false;
    int counter = -1;        // continuity counter of the last teletext packet
    bool assembling = false; // a PES started and nothing of it was lost
    std::vector<std::uint8_t> pes;
    std::map<int, Section> sections; // PAT and PMT pids being read
    std::vector<int> pmtPids;
    long long packets = 0;
    long long losses = 0;
};

} // namespace teletext
