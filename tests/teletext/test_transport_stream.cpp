/*
 * Tests the way of teletext pages through a broadcast stream: encoded into transport packets, cut
 * out again by the demuxer, decoded to page text and served. Many tests make the stream
 * themselves, either from labelled pages whose rows name their origin or from the Simulator, and
 * compare what arrives with what was sent. The lower layers are driven directly through Receiver;
 * TsSource and TeletextService read the bytes from a file or a pipe and are moved on by a manual
 * clock. Other tests damage the stream, cut it short or leave the teletext out, to fix what is
 * then served and reported.
 */
#include "StreamFixture.h"

#include <Recorder.h>
#include <Replayer.h>
#include <TeletextDecoder.h>
#include <TeletextServer.h>
#include <TeletextService.h>
#include <TsDemux.h>
#include <TsSource.h>
#include <encoder/TeletextEncoder.h>

#include <libzvbi.h>

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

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
    // The callbacks hold this, so a Receiver must stay where it was built: a copy would go on
    // feeding the decoder of the first one. Without a PID the demuxer has to find the teletext in
    // the program tables.
    explicit Receiver(int pid = TsDemux::noPid)
        : demux(
              pid, [this](const std::uint8_t* d, size_t n) { decoder.addPes(d, n); },
              [this] { decoder.addLoss(); })
    {
        decoder.onPageChanged = [this](int page) { changes.append(page); };
    }
    // Feeds the stream in pieces that need not end at packet borders; the last one may be shorter.
    // At the end the order counts: finish() ends the demuxer's input first, then flush() ends the
    // decoder's, and the last decodeAll() works off what both released. It can be called again
    // with another stream, and the pages received so far stay.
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
    // Declared before the demuxer, whose callbacks use it, so it is built first and destroyed
    // last.
    TeletextDecoder decoder;
    TsDemux demux;
    QList<int> changes;
};

// A subpage whose rows say which page and subpage they belong to.
QString labelledSubpage(int page, int subpage, int count, const QString& extra = {})
{
    QString text;
    for (int r = 1; r <= 24; ++r) {
        QString row =
            QStringLiteral(" PAGE %1 SUB %2 ROW %3 %4").arg(page).arg(subpage).arg(r).arg(extra);
        // Row 2 carries the subpage marker at its right edge instead of a label: for subpage 2 of
        // 3 it is 36 blanks and " 2/3".
        if (r == 2) row = QStringLiteral(" %1/%2").arg(subpage).arg(count).rightJustified(40, u' ');
        // Padded or cut to exactly 40 characters, so that with the line end a subpage is 24 * 42 =
        // 1008 characters, whatever extra contains.
        text += row.leftJustified(40, u' ', true) + QStringLiteral("\r\n");
    }
    return text;
}

QString labelledPage(int page, int count, const QString& extra = {})
{
    // The subpages simply follow one another, so three of them make 3024 characters.
    QString text;
    for (int k = 1; k <= count; ++k)
        text += labelledSubpage(page, k, count, extra);
    return text;
}

// A few pages on air for `seconds`, as one transport stream.
QByteArray carouselOf(const QMap<int, QString>& pages, double seconds)
{
    // The stream comes from a multiplexer of its own, so the streams of two calls are independent
    // and both start from the beginning.
    TsMultiplexer mux;
    CarouselEncoder carousel(mux);
    for (auto it = pages.begin(); it != pages.end(); ++it)
        carousel.setPage(it.key(), it.value());
    carousel.run(seconds);
    return mux.takeOutput();
}

// Page 334 on air saying FIRST, then as long saying SECOND.
QByteArray firstThenSecond(double seconds)
{
    // One multiplexer and one carousel serve both halves, so time in the stream runs on: the
    // change comes after `seconds`, and the whole lasts twice as long.
    TsMultiplexer mux;
    CarouselEncoder carousel(mux);
    carousel.setPage(334, labelledPage(334, 1, QStringLiteral("FIRST")));
    carousel.run(seconds);
    carousel.setPage(334, labelledPage(334, 1, QStringLiteral("SECOND")));
    carousel.run(seconds);
    return mux.takeOutput();
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // A short write counts as failure too. The file is closed when f goes out of scope, so the
    // data is complete by the time the caller opens it.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Moves a manual clock on in steps, letting the timers' ticks run.
void runFor(platform::ManualClock& clock, double seconds, double step = 0.5)
{
    // The default step divides the seconds exactly, so 2.0 gives four steps of 0.5. A span that is
    // no multiple of the step would run over by part of a step.
    for (double t = 0; t < seconds; t += step) {
        clock.advance(step);
        QCoreApplication::processEvents();
    }
}

// BytePieces and WrongPid leave the bytes alone: the first is played out by the piece size in the
// test row, the second by the PID given to the Receiver.
enum class Damage { None, Garbage, RepeatedPackets, FlaggedPackets, BytePieces, WrongPid };

// Works packet by packet and leaves out an incomplete one at the end. The random bytes come from a
// fixed seed, so a failure can be repeated.
QByteArray damage(const QByteArray& ts, Damage how)
{
    constexpr int n = TsDemux::packetSize;
    QByteArray out;
    if (how == Damage::Garbage) {
        std::mt19937 random(5);
        for (int i = 0; i < 3000; ++i)
            out += static_cast<char>(random() % 256);
    }
    for (qsizetype at = 0; at + n <= ts.size(); at += n) {
        QByteArray p = ts.mid(at, n);
        // The PID has 13 bits: the low five of byte 1 and all of byte 2. 0x1F and 0xFF together
        // give 8191. The casts keep a byte above 0x7F from becoming negative.
        const int pid =
            (static_cast<unsigned char>(p[1]) & 0x1F) << 8 | static_cast<unsigned char>(p[2]);
        const bool teletext = pid == TsMultiplexer::defaultPid;
        // The index counts packets of the whole stream, so packets 7, 47, 87 and so on are
        // flagged, but only where they happen to carry teletext.
        if (how == Damage::FlaggedPackets && teletext && (at / n) % 40 == 7)
            p[1] = static_cast<char>(p[1] | 0x80); // transport error indicator
        out += p;
        // An exact copy, continuity counter included. The transport stream standard allows a
        // packet to be sent twice like this, so the receiver must drop the copy and not report a
        // loss.
        if (how == Damage::RepeatedPackets && teletext) out += p;
        // 0x47 is the byte that starts a packet, so this run offers 77 false starts. As 77 is less
        // than a packet, the true packets after it are also shifted, and the demuxer has to find
        // their start again.
        if (how == Damage::Garbage && (at / n) % 500 == 250) out += QByteArray(77, '\x47');
    }
    return out;
}

} // namespace

class TestTransportStream : public QObject {
    Q_OBJECT

    platform::ManualClock clock{at(10, 0)};

private Q_SLOTS:
    // The encoder is checked against an independent decoder, so that an error made alike in both
    // halves of this program cannot hide in the round trips.
    void hammingCodesDecodeInLibzvbi()
    {
        for (unsigned nibble = 0; nibble < 16; ++nibble) {
            const std::uint8_t code = TeletextEncoder::hamming84(nibble);
            QCOMPARE(vbi_unham8(code), static_cast<int>(nibble));
            // One flipped bit is corrected.
            for (int bit = 0; bit < 8; ++bit)
                QCOMPARE(vbi_unham8(code ^ (1u << bit)), static_cast<int>(nibble));
        }
        // Covers the printable codes from 0x20 to 0x7E. vbi_unpar8 gives a negative result on
        // wrong parity, so equality checks the parity bit as well as the seven data bits.
        for (unsigned c = 0x20; c < 0x7F; ++c)
            QCOMPARE(vbi_unpar8(TeletextEncoder::oddParity(c)), static_cast<int>(c));
    }

    // The second column is the first character that cannot be sent, or a null QChar if all can. In
    // "[1]" that is the opening bracket, since the search stops there.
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
        TsMultiplexer mux;
        CarouselEncoder carousel(mux);
        // setPage must refuse the same texts that firstUnencodable objects to, and accept the
        // others.
        QCOMPARE(carousel.setPage(100, text), refused.isNull());
    }

    void simulatedPagesUseOnlyTheItalianSet()
    {
        Simulator sim(clock, 7);
        // One time for each of the two page layouts, as the closing one brings headings of its
        // own.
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
        // The two rows also differ in how the PID is found, and both must end at the same one. The
        // int() matches the type of the column, which QFETCH insists on.
        QTest::newRow("day layout, PID from the tables") << at(10, 30) << int(TsDemux::noPid);
        QTest::newRow("closing layout, PID given") << at(17, 55) << TsMultiplexer::defaultPid;
    }

    void roundTrip()
    {
        QFETCH(QDateTime, pagesAt);
        QFETCH(int, pid);
        Simulator sim(clock, 7);
        // Eight seconds on air have to be enough for the carousel to send the served pages in
        // full.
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
            // The page address is left out of the comparison above and checked by itself: for page
            // 303 the text starts with " P303   ", eight characters.
            QCOMPARE(rx.decoder.pageText(page).left(8), QStringLiteral(" P%1   ").arg(page));
        }
    }

    void italianCharactersSurviveTheRoundTrip()
    {
        QString page = labelledPage(100, 1);
        const QString accents = QStringLiteral(
            "perch\u00E9 citt\u00E0 pi\u00F9 n\u00B0 \u00A3 # $ \u00E8 \u00EC \u00F2 \u00E7");
        // Overwrites as many characters as it puts in, so the rows after it keep their places. 3 *
        // 42 is the start of the fourth row.
        page.replace(3 * 42, accents.size(), accents);
        Receiver rx;
        // Page 100 is asked for before the stream arrives. The tests on pages 303 and 334 read
        // them without this step.
        rx.decoder.watch(100);
        rx.receive(carouselOf({{100, page}}, 0.5));
        QCOMPARE(rx.decoder.pageText(100).mid(3 * 42, accents.size()), accents);
    }

    void controlAndMosaicCodesShowAsBlanks_data()
    {
        // A row as broadcast (7-bit codes from column 1 on) and as it is served.
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("colour codes between words")
            << QStringLiteral("\u0003ENI\u0006+1,25\u0007END") << QStringLiteral(" ENI +1,25 END");
        // A colour code for graphics, four mosaic characters and the code back to text make six
        // blanks ahead of the X. The mosaic codes include 0x35, which would show as a 5 in text
        // mode.
        QTest::newRow("mosaic blocks in graphics mode")
            << QStringLiteral("\u0012\u007F\u0035\u0023\u002C\u0007X") << QStringLiteral("      X");
        // Capitals keep their shape in graphics mode, so A and B show, while 0x7F is a block and
        // turns into a blank.
        QTest::newRow("capitals blast through graphics mode")
            << QStringLiteral("\u0011AB\u007F\u0007C") << QStringLiteral(" AB  C");
        QTest::newRow("box, flash, size, background and hold codes")
            << QStringLiteral("\u000B\u0008\u0009\u000CX\u001C\u001D\u001E\u001FY")
            << QStringLiteral("    X    Y");
    }

    void controlAndMosaicCodesShowAsBlanks()
    {
        QFETCH(QString, codes);
        QFETCH(QString, shown);
        constexpr int row = 5;
        std::vector<TeletextPacket> lines =
            TeletextEncoder::subpage(100, 0, labelledPage(100, 1, QStringLiteral("X")));
        TeletextPacket& p = lines.at(row);
        // The first two bytes of a packet are its address and must stay, so column c is byte 2 +
        // c. Columns past the end of the codes are filled with blanks, and the parity bit is added
        // to each byte.
        for (int c = 0; c < 40; ++c)
            p[static_cast<size_t>(2 + c)] =
                TeletextEncoder::oddParity(c < codes.size() ? codes.at(c).unicode() : 0x20u);
        lines.push_back(TeletextEncoder::filler(1));
        TsMultiplexer mux;
        mux.addFrame(lines, 90000);
        Receiver rx(TsMultiplexer::defaultPid);
        rx.decoder.watch(100);
        rx.receive(mux.takeOutput());
        const QString text = rx.decoder.pageText(100);
        QCOMPARE(text.size(), 1008);
        // Packet 5 of the subpage is the row at 5 * 42, because the header packet has index 0 and
        // is the first row of the text.
        QCOMPARE(text.mid(row * 42, 40), shown.leftJustified(40, u' '));
        // The rows around it are untouched.
        QCOMPARE(text.mid((row + 1) * 42, 42),
                 labelledSubpage(100, 1, 1, QStringLiteral("X")).mid((row + 1) * 42, 42));
    }

    void transportDamage_data()
    {
        // lossSeen says whether the demuxer must report a loss, served whether the pages must
        // still come through. Garbage and flagged packets do both: something is lost, and the
        // carousel's repetitions make up for it.
        QTest::addColumn<Damage>("how");
        QTest::addColumn<size_t>("piece");
        QTest::addColumn<bool>("lossSeen");
        QTest::addColumn<bool>("served");
        QTest::newRow("clean, read in pieces of one byte")
            << Damage::BytePieces << size_t(1) << false << true;
        QTest::newRow("garbage before and inside the stream")
            << Damage::Garbage << size_t(999) << true << true;
        QTest::newRow("every teletext packet sent twice")
            << Damage::RepeatedPackets << size_t(4096) << false << true;
        QTest::newRow("packets flagged in error")
            << Damage::FlaggedPackets << size_t(4096) << true << true;
        QTest::newRow("a PID that carries no teletext")
            << Damage::WrongPid << size_t(4096) << false << false;
    }

    void transportDamage()
    {
        QFETCH(Damage, how);
        QFETCH(size_t, piece);
        QFETCH(bool, lossSeen);
        QFETCH(bool, served);
        const QMap<int, QString> pages = {{303, labelledPage(303, 3)}, {334, labelledPage(334, 1)}};
        Receiver rx(how == Damage::WrongPid ? 0x300 : int(TsDemux::noPid));
        rx.receive(damage(carouselOf(pages, 6.0), how), piece);
        QCOMPARE(rx.demux.lossCount() > 0, lossSeen);
        for (auto it = pages.begin(); it != pages.end(); ++it) {
            const QString got = rx.decoder.pageText(it.key());
            // With a PID that carries no teletext the text must be empty, not a page of blanks.
            QCOMPARE(streamfixture::withoutAddresses(got),
                     served ? streamfixture::withoutAddresses(it.value()) : QString());
        }
    }

    void subpagesNotSeenAreBlank()
    {
        // The stream ends while the third of six subpages is on its way.
        const QString page = labelledPage(303, 6);
        Receiver rx;
        // The stream is so short that two subpages arrive whole. The page is nevertheless six
        // subpages long: the markers " 1/6" and " 2/6" already name the count, and readers rely on
        // the length.
        rx.receive(carouselOf({{303, page}}, 0.16));
        QCOMPARE(rx.decoder.receivedSubpages(303), 2);
        const QString text = rx.decoder.pageText(303);
        QCOMPARE(text.size(), 6 * 1008);
        QCOMPARE(streamfixture::withoutAddresses(text.left(2 * 1008)),
                 streamfixture::withoutAddresses(page.left(2 * 1008)));
        // k counts from 0, so 2 to 5 are the third to the sixth subpage. They must be blank apart
        // from their line ends, without any row of the subpage that was cut off on its way.
        for (int k = 2; k < 6; ++k)
            QVERIFY(text.mid(k * 1008, 1008).remove(QStringLiteral("\r\n")).trimmed().isEmpty());
    }

    void fewerSubpagesDropTheOnesBeyond_data()
    {
        QTest::addColumn<QString>("after");
        QTest::newRow("four subpages, then two") << labelledPage(303, 2, QStringLiteral("NEW"));
        // A single page has subcode 0 and shows no " 1/n".
        QString single = labelledSubpage(303, 1, 1, QStringLiteral("NEW"));
        // Blanks out the second row, where labelledSubpage had put " 1/1", without changing the
        // length.
        single.replace(42, 40, QString(40, u' '));
        QTest::newRow("four subpages, then a single page") << single;
    }

    void fewerSubpagesDropTheOnesBeyond()
    {
        QFETCH(QString, after);
        Receiver rx;
        rx.receive(carouselOf({{303, labelledPage(303, 4)}}, 1.0));
        QCOMPARE(rx.decoder.pageText(303).size(), 4 * 1008);
        // The same receiver goes on with a second stream, so subpages three and four are still in
        // its memory. They must go once the page is seen to have fewer, or old text would be
        // served behind the new.
        rx.receive(carouselOf({{303, after}}, 1.0));
        QCOMPARE(streamfixture::withoutAddresses(rx.decoder.pageText(303)),
                 streamfixture::withoutAddresses(after));
    }

    void streamPlaysAtItsOwnPace()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("day.ts"));
        QVERIFY(writeFile(path, firstThenSecond(10.0)));

        platform::ManualClock c(at(11, 0));
        TsSource source(path, -1, c);
        QVERIFY(source.isOpen());
        QSignalSpy changes(&source, &PageSource::pageChanged);
        // The file is open, but nothing is on air until the clock and the event loop have moved.
        QVERIFY(source.pageText(334).isEmpty());
        runFor(c, 2.0);
        QVERIFY(source.pageText(334).contains(QStringLiteral("FIRST")));
        // The carousel repeats the page all the time, yet only a change of its text is announced.
        QCOMPARE(changes.count(), 1);
        const QDateTime firstVersion = source.versionTime(334);
        QVERIFY(firstVersion >= at(11, 0) && firstVersion <= at(11, 0, 2));
        // The second version is on air 10 s into the stream, not as soon as it was read.
        runFor(c, 7.0);
        QVERIFY(source.pageText(334).contains(QStringLiteral("FIRST")));
        QVERIFY(!source.atEnd());
        runFor(c, 3.0);
        QVERIFY(source.pageText(334).contains(QStringLiteral("SECOND")));
        QCOMPARE(changes.count(), 2);
        QVERIFY(source.versionTime(334) > firstVersion);
        runFor(c, 10.0);
        QVERIFY(source.atEnd());
        QVERIFY(source.pageText(334).contains(QStringLiteral("SECOND")));
    }

    void readerBehindTheClockReadsInTurns()
    {
        // A whole multiplex (the teletext among many packets of other streams) on a clock
        // far ahead of the reader: the event loop gets its turn between pieces of the file.
        constexpr int n = TsDemux::packetSize;
        const QByteArray teletext = carouselOf({{334, labelledPage(334, 1)}}, 12.0);
        // A null packet: the sync byte, PID 0x1FFF and a header that announces a payload. The
        // receiver has to read past such packets to reach the teletext.
        QByteArray null(n, '\0');
        null[0] = 0x47;
        null[1] = 0x1F;
        null[2] = static_cast<char>(0xFF);
        null[3] = 0x10;
        // 30 of them follow each teletext stream packet, which makes the file 31 times as long.
        const QByteArray others = null.repeated(30);
        QByteArray multiplex;
        for (qsizetype at = 0; at < teletext.size(); at += n)
            multiplex += teletext.mid(at, n) + others;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mux.ts"));
        QVERIFY(writeFile(path, multiplex));

        platform::ManualClock c(at(11, 0));
        TsSource source(path, -1, c);
        // An hour ahead, so the whole 12 seconds are due at once and the clock no longer holds the
        // reader back.
        c.advance(3600.0);
        long long turns = 0;
        long long mostInOneTurn = 0;
        // The limit of 1000 turns keeps a reader that never gets to the end from hanging the test;
        // the check after the loop then fails.
        while (!source.atEnd() && turns < 1000) {
            const long long before = source.transport().packetsRead();
            QCoreApplication::processEvents();
            mostInOneTurn = std::max(mostInOneTurn, source.transport().packetsRead() - before);
            ++turns;
        }
        QVERIFY(source.atEnd());
        // No turn may read a quarter of the file or more. A reader that took it all in one go
        // would keep DDE clients and timers waiting meanwhile.
        QVERIFY2(mostInOneTurn * n < multiplex.size() / 4,
                 qPrintable(QStringLiteral("%1 of %2 bytes in one turn")
                                .arg(mostInOneTurn * n)
                                .arg(multiplex.size())));
        QVERIFY(source.pageText(334).contains(QStringLiteral("PAGE 334 SUB 1")));
    }

    void liveInputIsNeverHeldBack()
    {
        QTemporaryDir dir;
        const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("dvr")));
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        // The tuner's end, open before the decoder's so that neither waits.
        const int writer = ::open(fifo.constData(), O_RDWR | O_NONBLOCK);
        QVERIFY(writer >= 0);
        const QByteArray ts = firstThenSecond(15.0);

        platform::ManualClock c(at(11, 0));
        TsSource source(QString::fromLocal8Bit(fifo), -1, c);
        QVERIFY(source.isOpen());
        // A tuner that delivers faster than the clock runs: the decoder keeps reading, and
        // serves what it read at the latest some seconds ahead of its time.
        qsizetype sent = 0;
        // The clock stands at 11:00 all through the loop. A write that finds the pipe full returns
        // -1 and sends nothing, and processEvents then lets the source read and make room.
        for (int round = 0; round < 10000 && sent < ts.size(); ++round) {
            const ssize_t n =
                ::write(writer, ts.constData() + sent,
                        static_cast<size_t>(std::min<qsizetype>(ts.size() - sent, 4096)));
            if (n > 0) sent += n;
            QCoreApplication::processEvents();
        }
        QCOMPARE(sent, ts.size());
        // SECOND comes 15 seconds into the stream and is served although the clock has not moved.
        // A file would hold it back, as streamPlaysAtItsOwnPace shows.
        QTRY_VERIFY(source.pageText(334).contains(QStringLiteral("SECOND")));
        ::close(writer);
        // The writer's descriptor was the last one open for writing, so closing it is what lets
        // the source see the end.
        QTRY_VERIFY(source.atEnd());
    }

    void recordedBroadcastReplays()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("day.ts"));
        Simulator sim(clock, 7);
        QVERIFY(writeFile(path,
                          streamfixture::broadcast(sim, {{at(10, 30), 10.0}, {at(10, 45), 10.0}})));
        TeletextOptions options;
        options.tsInput = path;
        options.recordDir = dir.filePath(QStringLiteral("rec"));
        platform::ManualClock c(at(11, 0));
        QString error;
        auto service = TeletextService::create(options, c, &error);
        QVERIFY2(service, qPrintable(error));
        QVERIFY(service->transportStream());
        // At 8 seconds the first stretch is on air, at 20 the second. The recording is dated by
        // the service's clock, from 11:00 on, and not by the 10:30 and 10:45 shown on the pages.
        runFor(c, 8.0);
        QMap<int, QString> first;
        for (int page : ExchangePages::servedPages())
            first.insert(page, service->pages()->pageText(page));
        runFor(c, 12.0);
        QVERIFY(service->recorder()->lastError().isEmpty());

        platform::ManualClock replayClock(at(11, 0, 8));
        Replayer replay(options.recordDir, replayClock);
        // The clock of the replay is set to the two moments at which the service was read, and
        // must give the same texts, blanks for missing rows included.
        for (int page : ExchangePages::servedPages())
            QCOMPARE(replay.pageText(page), first.value(page));
        replayClock.setTime(QTime(11, 0, 20));
        for (int page : ExchangePages::servedPages())
            QCOMPARE(replay.pageText(page), service->pages()->pageText(page));
    }

    void anyPageOfTheBroadcastIsServed()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pages.ts"));
        QVERIFY(writeFile(
            path, carouselOf({{100, labelledPage(100, 1)}, {334, labelledPage(334, 1)}}, 4.0)));
        platform::ManualClock c(at(11, 0));
        TsSource source(path, -1, c);
        TeletextServer server(&source, QStringLiteral("C52_"));
        runFor(c, 2.0);
        // On a stream the server takes a page number that the simulator does not offer, such as
        // 100. The number still needs three digits, so 99 is no topic.
        QVERIFY(server.hasTopic(QStringLiteral("C52_100")));
        QVERIFY(!server.hasTopic(QStringLiteral("C52_99")));
        // Asked for once the page had gone by: from the cache, then kept like the others.
        QCOMPARE(streamfixture::withoutAddresses(QString::fromLatin1(
                     *server.request(QStringLiteral("C52_100"), QStringLiteral("1,1")))),
                 streamfixture::withoutAddresses(labelledPage(100, 1)));
    }

    void unreadableInputIsReported_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("error");
        QTest::newRow("no such file") << QStringLiteral("/nonexistent/stream.ts")
                                      << QStringLiteral("cannot open /nonexistent/stream.ts");
        // A folder can be opened for reading, and only the read fails, so this tests the second of
        // the two error paths. The system's own reason follows the colon; it varies, and only the
        // beginning is compared.
        QTest::newRow("a folder") << QStringLiteral("/") << QStringLiteral("cannot read /: ");
    }

    void unreadableInputIsReported()
    {
        QFETCH(QString, input);
        QFETCH(QString, error);
        platform::ManualClock c(at(11, 0));
        TeletextOptions options;
        options.tsInput = input;
        QString why;
        // On failure create gives back no service and puts the reason in the string.
        QVERIFY(!TeletextService::create(options, c, &why));
        QVERIFY2(why.startsWith(error), qPrintable(why));
    }

    void inputEndIsTold_data()
    {
        QTest::addColumn<bool>("pipe");
        QTest::addColumn<double>("seconds");
        QTest::newRow("a file shorter than what is read ahead") << false << 1.0;
        QTest::newRow("a file read to its end on the clock") << false << 6.0;
        QTest::newRow("a pipe whose writer went away") << true << 1.0;
    }

    void inputEndIsTold()
    {
        QFETCH(bool, pipe);
        QFETCH(double, seconds);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("stream"));
        const QByteArray ts = carouselOf({{334, labelledPage(334, 1)}}, seconds);
        int writer = -1;
        if (pipe) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            writer = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
            QVERIFY(writer >= 0);
            // Nobody reads yet, so the whole stream must fit into the pipe in one write; a longer
            // one would be written in part and fail here. This is why the row for the pipe has
            // just 1 second.
            QCOMPARE(::write(writer, ts.constData(), static_cast<size_t>(ts.size())),
                     ssize_t(ts.size()));
        } else {
            QVERIFY(writeFile(path, ts));
        }
        platform::ManualClock c(at(11, 0));
        TeletextOptions options;
        options.tsInput = path;
        QString error;
        auto service = TeletextService::create(options, c, &error);
        QVERIFY2(service, qPrintable(error));
        QSignalSpy notices(service.get(), &TeletextService::notice);
        runFor(c, 2.0);
        // While the writer is open, an empty pipe is only a pause and must not be told as the end.
        // A file may already have been reported by now: the one of 1 second is over.
        QVERIFY(notices.isEmpty() || !pipe);
        if (pipe) ::close(writer);
        runFor(c, seconds + 2.0);
        // QTRY_COMPARE goes on processing events for a while, since the end of a pipe is noticed
        // through the event loop. The count must be exactly one, however long the source stays at
        // its end.
        QTRY_COMPARE(notices.count(), 1);
        QCOMPARE(notices.first().first().toString(),
                 QStringLiteral("the stream %1 ended; the pages last received are still served")
                     .arg(path));
        // What came before the end is served on.
        QVERIFY(service->pages()->pageText(334).contains(QStringLiteral("PAGE 334 SUB 1")));
    }

    void streamWithoutTeletextIsTold_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<int>("pid");
        QTest::addColumn<QString>("hint");
        const QByteArray broadcast = carouselOf({{334, labelledPage(334, 1)}}, 20.0);
        QTest::newRow("teletext found") << broadcast << int(TsDemux::noPid) << QString();
        // Only the size matters at first; the loop then fills it with bytes from a fixed seed.
        QByteArray noise(200000, '\0');
        std::mt19937 random(3);
        for (char& c : noise)
            c = static_cast<char>(random());
        QTest::newRow("no program tables")
            << noise << int(TsDemux::noPid)
            << QStringLiteral("no teletext stream in the program tables of %1");
        // 0x300 is 768, the form in which the message names it.
        QTest::newRow("a PID without teletext")
            << broadcast << 0x300 << QStringLiteral("no teletext on PID 768 of %1");
    }

    void streamWithoutTeletextIsTold()
    {
        QFETCH(QByteArray, stream);
        QFETCH(int, pid);
        QFETCH(QString, hint);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("stream.ts"));
        QVERIFY(writeFile(path, stream));
        platform::ManualClock c(at(11, 0));
        TeletextOptions options;
        options.tsInput = path;
        options.tsPid = pid;
        QString error;
        auto service = TeletextService::create(options, c, &error);
        QVERIFY2(service, qPrintable(error));
        QSignalSpy notices(service.get(), &TeletextService::notice);
        // One second more than the time the service allows before it judges the stream.
        runFor(c, TeletextService::streamCheckSeconds + 1.0);
        QStringList told;
        // The end of the file gives a notice of its own, which is set aside here so that only the
        // hint about missing teletext is left.
        for (const QList<QVariant>& n : notices)
            if (!n.first().toString().contains(QStringLiteral(" ended;")))
                told << n.first().toString();
        if (hint.isEmpty()) {
            QCOMPARE(told, QStringList());
        } else {
            QCOMPARE(told.size(), 1);
            // The hint has a place for the path, because the temporary folder is not known when
            // the rows are made.
            QVERIFY2(told.first().startsWith(hint.arg(path)), qPrintable(told.first()));
        }
        // Told once only.
        runFor(c, TeletextService::streamCheckSeconds);
        // Both kinds are counted now: the hint, if there was one, and one notice for the end if it
        // has been reached. After a second waiting time neither may have been repeated.
        QCOMPARE(notices.count(), told.size() + (service->transportStream()->atEnd() ? 1 : 0));
    }

    void lostPacketsNeverMixPages()
    {
        Simulator sim(clock, 7);
        const QList<Stretch> stretches = {{at(10, 30), 20.0}, {at(10, 45), 20.0}};
        const QByteArray clean = streamfixture::broadcast(sim, stretches);
        // Holds the subpage texts that were really on air in the two stretches; anything else that
        // is served must be a mixture.
        const QMap<int, QSet<QString>> versions = streamfixture::subpagesOf(sim, stretches);
        for (unsigned seed : {1u, 2u, 3u}) {
            Receiver rx;
            QStringList strange;
            // Replaces the handler that fills changes. The page is checked at each announcement,
            // because a mixture could be on air for a moment and be gone by the end.
            rx.decoder.onPageChanged = [&](int page) {
                strange << streamfixture::strangeSubpages(page, rx.decoder.pageText(page),
                                                          versions);
            };
            rx.receive(streamfixture::lossy(clean, 0.01, seed), 1000);
            QVERIFY2(strange.isEmpty(), qPrintable(strange.join(u' ')));
            // Shows that the damage reached the demuxer; without it the test would pass on an
            // intact stream.
            QVERIFY(rx.demux.lossCount() > 0);
            // The last version came through whole in the end.
            for (int page : ExchangePages::servedPages())
                QCOMPARE(streamfixture::withoutAddresses(rx.decoder.pageText(page)),
                         streamfixture::withoutAddresses(sim.pageTextAt(page, at(10, 45))));
        }
    }
};

// A QCoreApplication is enough here too: timers and pipes need an event loop but no display.
QTEST_GUILESS_MAIN(TestTransportStream)
#include "test_transport_stream.moc"
