// Feeds a transport stream to the decoder: either the input's bytes as they are, or a valid
// broadcast of exchange pages damaged as the input says (bytes changed, packets dropped or
// repeated, the end cut off). Whatever arrives, the decoder must not fault and every page it
// serves must be whole subpages of 24 rows of 40 characters and CR LF.

#include <ExchangePages.h>
#include <TeletextDecoder.h>
#include <TsDemux.h>
#include <encoder/CarouselEncoder.h>
#include <encoder/TsMultiplexer.h>

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

void require(bool ok)
{
    if (!ok) __builtin_trap();
}

// Two pages of two subpages and one single page, about a second of broadcast.
const QByteArray& validStream()
{
    static const QByteArray ts = [] {
        QString sub;
        for (int r = 0; r < 24; ++r)
            sub += QStringLiteral("ROW %1 OF THE PAGE").arg(r, 2).leftJustified(40, u'.') +
                   QStringLiteral("\r\n");
        teletext::TsMultiplexer mux;
        teletext::CarouselEncoder carousel(mux);
        carousel.setPage(303, sub + sub);
        carousel.setPage(315, sub + sub);
        carousel.setPage(334, sub);
        carousel.run(1.0);
        return mux.takeOutput();
    }();
    return ts;
}

QByteArray damaged(const std::uint8_t* edits, size_t size)
{
    QByteArray ts = validStream();
    // Three bytes an edit: what to do, and where.
    for (size_t i = 0; i + 3 <= size; i += 3) {
        const int op = edits[i] % 4;
        const qsizetype at =
            ((static_cast<qsizetype>(edits[i + 1]) << 8 | edits[i + 2]) * 7) % (ts.size() + 1);
        const qsizetype packet = at - at % teletext::TsDemux::packetSize;
        if (op == 0 && at < ts.size())
            ts[at] = static_cast<char>(ts[at] ^ edits[i] ^ 0x5A);
        else if (op == 1 && packet < ts.size())
            ts.remove(packet, teletext::TsDemux::packetSize);
        else if (op == 2 && packet < ts.size())
            ts.insert(packet, ts.mid(packet, teletext::TsDemux::packetSize));
        else if (op == 3)
            ts.truncate(at);
    }
    return ts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const QByteArray ts = data[0] & 1 ? damaged(data + 1, size - 1)
                                      : QByteArray(reinterpret_cast<const char*>(data + 1),
                                                   static_cast<qsizetype>(size - 1));
    teletext::TeletextDecoder decoder;
    teletext::TsDemux demux(
        teletext::TsDemux::noPid,
        [&decoder](const std::uint8_t* d, size_t n) { decoder.addPes(d, n); },
        [&decoder] { decoder.addLoss(); });
    const auto check = [&decoder](int page) {
        const QString text = decoder.pageText(page);
        require(text.size() % teletext::TeletextDecoder::subpageLength == 0);
        for (qsizetype row = 40; row < text.size(); row += 42)
            require(text.at(row) == u'\r' && text.at(row + 1) == u'\n');
        for (QChar c : text)
            require(c.unicode() <= 0xFF);
    };
    decoder.onPageChanged = check;
    // Pieces of a size the first byte chooses, so packets are cut at every place.
    const size_t piece = 1 + data[0] % 200;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(ts.constData());
    for (size_t at = 0; at < static_cast<size_t>(ts.size()); at += piece) {
        demux.feed(bytes + at, std::min(piece, static_cast<size_t>(ts.size()) - at));
        decoder.decodeAll();
    }
    demux.finish();
    decoder.flush();
    decoder.decodeAll();
    for (int page : teletext::ExchangePages::servedPages())
        check(page);
    return 0;
}
