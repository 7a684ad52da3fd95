#include "StreamFixture.h"

#include <TeletextDecoder.h>
#include <TsDemux.h>
#include <encoder/TeletextEncoder.h>

#include <libzvbi.h>

#include <QTest>

#include <random>

using namespace teletext;
using streamfixture::Stretch;

namespace {

const QDate wednesday(2024, 3, 13);

QDateTime at(int h, int m, int s = 0)
{
    return QDateTime(wednesday, QTime(h, m, s));
}

// A receiver: the transport stream cut into PES packets and decoded at once.
struct Receiver {
    explicit Receiver(int pid = TsDemux::noPid)
        : demux(
              pid, [this](const std::uint8_t* d, size_t n) { decoder.addPes(d, n); },
              [this] { decoder.addLoss(); })
    {
        decoder.onPageChanged = [this](int page) { changes.append(page); };
    }
    void receive(const QByteArray& ts, size_t piece = 4096)
    {
        const auto* data = reinterpret_cast<const std::uint8_t*>(ts.constData());
        for (size_t at = 0; at < static_cast<size_t>(ts.size()); at += piece) {
            demux.feed(data + at, std::min(piece, static_cast<size_t>(ts.size()) - at));
            decoder.decodeAll();
        }
        demux.finish();
        decoder.flush();
        decoder.decodeAll();
    }
    TeletextDecoder decoder;
    TsDemux demux;
    QList<int> changes;
};

// Whole 188-byte packets of a stream, some left out; the last one cut short.
QByteArray lossy(const QByteArray& ts, double dropRate, unsigned seed)
{
    std::mt19937 random(seed);
    std::bernoulli_distribution drop(dropRate);
    QByteArray out;
    for (qsizetype at = 0; at + TsDemux::packetSize <= ts.size(); at += TsDemux::packetSize)
        if (!drop(random)) out += ts.mid(at, TsDemux::packetSize);
    out.chop(TsDemux::packetSize / 2);
    return out;
}

} // namespace

class TestTransportStream : public QObject {
    Q_OBJECT

    platform::ManualClock clock{at(10, 0)};

private Q_SLOTS:
    void hammingCodesDecodeInLibzvbi()
    {
        for (unsigned nibble = 0; nibble < 16; ++nibble) {
            const std::uint8_t code = TeletextEncoder::hamming84(nibble);
            QCOMPARE(vbi_unham8(code), static_cast<int>(nibble));
            // One flipped bit is corrected.
            for (int bit = 0; bit < 8; ++bit)
                QCOMPARE(vbi_unham8(code ^ (1u << bit)), static_cast<int>(nibble));
        }
        for (unsigned c = 0x20; c < 0x7F; ++c)
            QCOMPARE(vbi_unpar8(TeletextEncoder::oddParity(c)), static_cast<int>(c));
    }

    void italianSet_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("refused");
        QTest::newRow("exchange page characters")
            << QStringLiteral("C.Val. +1,25 -0,50 17:35 Var% Rifer.") << QChar();
        QTest::newRow("accented letters have Italian codes")
            << QStringLiteral("perch\u00E9 citt\u00E0 pi\u00F9 \u00B0 \u00A3 #") << QChar();
        QTest::newRow("at sign shows as e acute") << QStringLiteral("a@b") << QChar(u'@');
        QTest::newRow("brackets show as other glyphs") << QStringLiteral("[1]") << QChar(u'[');
        QTest::newRow("braces") << QStringLiteral("x{y}") << QChar(u'{');
        QTest::newRow("beyond the set") << QStringLiteral("\u00E4") << QChar(u'\u00E4');
    }

    void italianSet()
    {
        QFETCH(QString, text);
        QFETCH(QChar, refused);
        QCOMPARE(TeletextEncoder::firstUnencodable(text), refused);
    }

    void simulatedPagesUseOnlyTheItalianSet()
    {
        Simulator sim(clock, 7);
        for (const QDateTime& t : {at(10, 0), at(17, 50)})
            for (int page : ExchangePages::servedPages()) {
                const QString text = sim.pageTextAt(page, t);
                QVERIFY2(TeletextEncoder::firstUnencodable(text).isNull(),
                         qPrintable(QString::number(page)));
            }
    }

    void roundTrip_data()
    {
        QTest::addColumn<QDateTime>("pagesAt");
        QTest::addColumn<int>("pid");
        QTest::newRow("day layout, PID from the tables") << at(10, 30) << int(TsDemux::noPid);
        QTest::newRow("closing layout, PID given") << at(17, 55) << TsMultiplexer::defaultPid;
    }

    void roundTrip()
    {
        QFETCH(QDateTime, pagesAt);
        QFETCH(int, pid);
        Simulator sim(clock, 7);
        const QByteArray ts = streamfixture::broadcast(sim, {{pagesAt, 8.0}});
        QCOMPARE(ts.size() % TsDemux::packetSize, 0);
        Receiver rx(pid);
        rx.receive(ts);
        QCOMPARE(rx.demux.pid(), TsMultiplexer::defaultPid);
        QCOMPARE(rx.demux.lossCount(), 0);
        for (int page : ExchangePages::servedPages()) {
            const QString sent = sim.pageTextAt(page, pagesAt);
            QCOMPARE(streamfixture::withoutAddresses(rx.decoder.pageText(page)),
                     streamfixture::withoutAddresses(sent));
            QCOMPARE(rx.decoder.pageText(page).left(8), QStringLiteral(" P%1   ").arg(page));
        }
    }

    void lostPacketsNeverMixPages()
    {
        Simulator sim(clock, 7);
        const QList<Stretch> stretches = {{at(10, 30), 20.0}, {at(10, 45), 20.0}};
        const QByteArray clean = streamfixture::broadcast(sim, stretches);
        QMap<int, QSet<QString>> versions; // every subpage text the broadcast carries
        for (const Stretch& s : stretches)
            for (int page : ExchangePages::servedPages()) {
                const QString text =
                    streamfixture::withoutAddresses(sim.pageTextAt(page, s.pagesAt));
                for (qsizetype k = 0; k < text.size(); k += 1008)
                    versions[page].insert(text.mid(k, 1008));
            }
        for (unsigned seed : {1u, 2u, 3u}) {
            Receiver rx;
            QList<QString> served;
            rx.decoder.onPageChanged = [&](int page) {
                const QString text = streamfixture::withoutAddresses(rx.decoder.pageText(page));
                for (qsizetype k = 0; k < text.size(); k += 1008) {
                    const QString sub = text.mid(k, 1008);
                    if (sub.mid(8).trimmed().isEmpty()) continue; // not received yet
                    QVERIFY2(versions[page].contains(sub),
                             qPrintable(QStringLiteral("page %1 subpage %2 has rows of another")
                                            .arg(page)
                                            .arg(k / 1008 + 1)));
                }
            };
            rx.receive(lossy(clean, 0.01, seed), 1000);
            QVERIFY(rx.demux.lossCount() > 0);
            // The last version came through whole in the end.
            for (int page : ExchangePages::servedPages())
                QCOMPARE(streamfixture::withoutAddresses(rx.decoder.pageText(page)),
                         streamfixture::withoutAddresses(sim.pageTextAt(page, at(10, 45))));
        }
    }
};

QTEST_GUILESS_MAIN(TestTransportStream)
#include "test_transport_stream.moc"
