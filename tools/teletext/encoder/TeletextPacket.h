#pragma once

#include <array>
#include <cstdint>

namespace teletext {

// One teletext packet as a sliced VBI line carries it: the two address bytes (magazine and
// row, Hamming 8/4 coded) and 40 data bytes, in transmission order.
using TeletextPacket = std::array<std::uint8_t, 42>;

// The character set the exchange pages are broadcast in: the Latin G0 set with the Italian
// national option, page header control bits C12, C13, C14 = 0, 1, 1.
namespace italian {
// The last header byte's nibble: C11 (serial mode, clear), C12, C13, C14.
constexpr unsigned controlBits = 0u << 0 | 0u << 1 | 1u << 2 | 1u << 3;
// The codes whose glyphs the Italian option replaces, and the Latin-1 glyph each shows.
struct NationalGlyph {
    std::uint8_t code;
    char16_t glyph;
};
constexpr std::array<NationalGlyph, 13> nationalGlyphs = {{
    {0x23, u'\u00A3'}, // pound sign
    {0x24, u'$'},
    {0x40, u'\u00E9'}, // e acute
    {0x5B, u'\u00B0'}, // degree sign
    {0x5C, u'\u00E7'}, // c cedilla
    {0x5D, u'\u2192'}, // arrow right: no Latin-1 glyph
    {0x5E, u'\u2191'}, // arrow up: no Latin-1 glyph
    {0x5F, u'#'},
    {0x60, u'\u00F9'}, // u grave
    {0x7B, u'\u00E0'}, // a grave
    {0x7C, u'\u00F2'}, // o grave
    {0x7D, u'\u00E8'}, // e grave
    {0x7E, u'\u00EC'}, // i grave
}};
} // namespace italian

} // namespace teletext
