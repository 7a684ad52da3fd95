#pragma once

#include "TeletextPacket.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

struct _vbi_dvb_mux;

namespace teletext {

// Writes a DVB transport stream with one program whose only stream is teletext: the program
// tables (PAT, PMT with a teletext descriptor) and, through libzvbi's DVB multiplexer, one
// PES packet of teletext lines per video frame.
class TsMultiplexer {
public:
    static constexpr int defaultPid = 0x240;
    static constexpr int pmtPid = 0x100;
    static constexpr int programNumber = 1;

    explicit TsMultiplexer(int teletextPid = defaultPid);
    ~TsMultiplexer();
    TsMultiplexer(const TsMultiplexer&) = delete;
    TsMultiplexer& operator=(const TsMultiplexer&) = delete;

    // PAT and PMT; a receiver that tunes in needs them to find the teletext stream.
    void addTables();
    // The teletext lines of one frame, presentation time in 90 kHz units.
    void addFrame(const std::vector<TeletextPacket>& lines, std::int64_t pts);

    // What was written since the last call.
    QByteArray takeOutput();

private:
    void addSection(int pid, const std::vector<std::uint8_t>& section, unsigned& counter);

    int pid;
    _vbi_dvb_mux* mux = nullptr;
    QByteArray out;
    unsigned patCounter = 0;
    unsigned pmtCounter = 0;
};

} // namespace teletext
