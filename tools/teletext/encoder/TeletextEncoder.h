#pragma once

#include "TeletextPacket.h"

#include <QString>

#include <vector>

namespace teletext {

// Turns page texts (subpages of 24 rows of 40 characters plus CR LF) into the teletext
// packets a broadcaster sends: a page header X/0 with the page address, subcode and control
// bits Hamming 8/4 coded and the header text of columns 9..40 in odd parity, then rows 2..24
// as packets X/1..X/23.
class TeletextEncoder {
public:
    // The code of a character in the Italian G0 set, or -1 when the set has no such glyph
    // (the ASCII characters whose code positions the Italian option takes over, and
    // anything beyond the set).
    static int italianCode(QChar c);
    // The first character of a text that cannot be broadcast; a null QChar when all can.
    static QChar firstUnencodable(const QString& text);

    // One subpage. `page` is the decimal page number (100..899), `subcode` 0 for a page
    // without subpages, else the subpage number 1..79. Characters without a code are sent
    // as blanks; check with firstUnencodable first.
    static std::vector<TeletextPacket> subpage(int page, int subcode, const QString& text);
    // A header of page xFF of the magazine: closes the page sent before it.
    static TeletextPacket filler(int magazine);

    static std::uint8_t hamming84(unsigned nibble);
    static std::uint8_t oddParity(unsigned sevenBits);
};

} // namespace teletext
