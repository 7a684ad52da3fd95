/*
 * Encodes page text into 42-byte teletext packets. subpage() builds the header packet and then one
 * packet per remaining row, using address() for the first two bytes and putText() for the
 * characters. Addresses and control nibbles go through hamming84(), characters through
 * italianCode() and oddParity(). The functions keep no state, so the order of calls does not
 * matter.
 */
#include "TeletextEncoder.h"

namespace teletext {

namespace {

constexpr int rows = 24;
constexpr int columns = 40;
constexpr int rowStride = 42;       // 40 characters and CR LF
constexpr int headerTextColumn = 8; // columns 1..8 of row 1 are the address bytes

TeletextPacket address(int magazine, int packet)
{
    TeletextPacket p{};
    const unsigned m = static_cast<unsigned>(magazine) & 7u; // magazine 8 is sent as 0
    // The packet number has five bits: its lowest joins the magazine in the first byte, the other
    // four fill the second. Magazine 1, packet 23 gives the nibbles 9 and 11.
    p[0] = TeletextEncoder::hamming84(m | ((static_cast<unsigned>(packet) & 1u) << 3));
    p[1] = TeletextEncoder::hamming84(static_cast<unsigned>(packet) >> 1);
    return p;
}

void putText(TeletextPacket& p, int at, const QString& row, int from)
{
    // Short rows are filled with blanks. For the header, from is 8 and at is 10, so column 9 lands
    // in byte 10 and column 40 in byte 41.
    for (int c = from; c < columns; ++c) {
        const int code = c < row.size() ? TeletextEncoder::italianCode(row.at(c)) : 0x20;
        p[static_cast<size_t>(at + c - from)] =
            TeletextEncoder::oddParity(static_cast<unsigned>(code < 0 ? 0x20 : code));
    }
}

// Header bytes 2..9: page units and tens, subcode S1..S4 with C4..C6, C7..C10, C11..C14.
TeletextPacket header(int magazine, int pageUnits, int pageTens, int subcode)
{
    TeletextPacket p = address(magazine, 0);
    const unsigned s = static_cast<unsigned>(subcode);
    const unsigned nibbles[8] = {
        static_cast<unsigned>(pageUnits),
        static_cast<unsigned>(pageTens),
        s & 0xFu,
        (s >> 4) & 0x7u,
        (s >> 8) & 0xFu,
        (s >> 12) & 0x3u,
        0u, // C7..C10 clear
        italian::controlBits,
    };
    for (size_t i = 0; i < 8; ++i)
        p[2 + i] = TeletextEncoder::hamming84(nibbles[i]);
    return p;
}

} // namespace

std::uint8_t TeletextEncoder::hamming84(unsigned d)
{
    const unsigned d1 = d & 1u, d2 = (d >> 1) & 1u, d3 = (d >> 2) & 1u, d4 = (d >> 3) & 1u;
    // P1 to P3 each cover three data bits, and P4 makes the number of ones in the whole byte odd.
    // Nibble 0 gives 0x15.
    const unsigned p1 = 1u ^ d1 ^ d3 ^ d4;
    const unsigned p2 = 1u ^ d1 ^ d2 ^ d4;
    const unsigned p3 = 1u ^ d1 ^ d2 ^ d3;
    const unsigned p4 = 1u ^ p1 ^ d1 ^ p2 ^ d2 ^ p3 ^ d3 ^ d4;
    // Transmission order: P1 D1 P2 D2 P3 D3 P4 D4, first bit in bit 0.
    return static_cast<std::uint8_t>(p1 | d1 << 1 | p2 << 2 | d2 << 3 | p3 << 4 | d3 << 5 |
                                     p4 << 6 | d4 << 7);
}

std::uint8_t TeletextEncoder::oddParity(unsigned c)
{
    c &= 0x7Fu;
    unsigned ones = 0;
    for (unsigned b = c; b; b >>= 1)
        ones += b & 1u;
    // A blank, 0x20, has one bit set and stays as it is; 'A', 0x41, has two and becomes 0xC1.
    return static_cast<std::uint8_t>(ones % 2 == 0 ? c | 0x80u : c);
}

int TeletextEncoder::italianCode(QChar c)
{
    const char16_t u = c.unicode();
    // Glyphs are searched before the ASCII range because some have moved: '#' is sent as 0x5F,
    // while its ASCII code 0x23 shows the pound sign. '[' has no place left and gives -1.
    for (const auto& g : italian::nationalGlyphs)
        if (g.glyph == u) return g.code;
    if (u < 0x20 || u > 0x7E) return -1;
    for (const auto& g : italian::nationalGlyphs)
        if (g.code == u) return -1; // that position shows another glyph
    return u;
}

QChar TeletextEncoder::firstUnencodable(const QString& text)
{
    for (QChar c : text)
        if (c != u'\r' && c != u'\n' && italianCode(c) < 0) return c;
    return {};
}

std::vector<TeletextPacket> TeletextEncoder::subpage(int page, int subcode, const QString& text)
{
    const int magazine = page / 100;
    const int tens = (page / 10) % 10;
    const int units = page % 10;
    // Subcodes count in decimal digits, like page numbers.
    const int sub = (subcode / 10) << 4 | subcode % 10;
    // Rows count from 0 here, so r is also the packet number; row 1 starts at character 42, past
    // the first CR LF. Rows beyond the end of the text come back empty and go out blank.
    auto row = [&text](int r) { return text.mid(r * rowStride, columns); };
    std::vector<TeletextPacket> out;
    out.reserve(rows);
    TeletextPacket h = header(magazine, units, tens, sub);
    putText(h, 10, row(0), headerTextColumn);
    out.push_back(h);
    for (int r = 1; r < rows; ++r) {
        TeletextPacket p = address(magazine, r);
        putText(p, 2, row(r), 0);
        out.push_back(p);
    }
    return out;
}

TeletextPacket TeletextEncoder::filler(int magazine)
{
    // Units and tens of 0xF are not decimal digits, so no page number from 100 to 899 shares this
    // address.
    TeletextPacket h = header(magazine, 0xF, 0xF, 0x3F7F);
    putText(h, 10, QString(), columns);
    for (size_t i = 10; i < h.size(); ++i)
        h[i] = oddParity(0x20);
    return h;
}

} // namespace teletext
