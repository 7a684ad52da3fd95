#pragma once

#include <cstddef>
#include <cstdint>

namespace teletext {

// The CRC-32 of MPEG-2 program tables; a whole section, CRC included, gives 0.
inline std::uint32_t mpeg2Crc(const std::uint8_t* data, size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= static_cast<std::uint32_t>(data[i]) << 24;
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

} // namespace teletext
