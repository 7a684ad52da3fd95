// Writes a small starting corpus for a fuzz target: inputs of the shape the target reads,
// made from the simulated market's real pages, so the fuzzer begins inside the page walk,
// the decoder and the poke parser instead of spending its time finding their first byte.
// usage: fuzz_seeds TARGET FOLDER

#include <CellRange.h>
#include <ExchangePages.h>
#include <Simulator.h>
#include <encoder/CarouselEncoder.h>
#include <encoder/TsMultiplexer.h>

#include <platform/Clock.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

// What every target is fed at most (run_fuzz.sh's -max_len).
constexpr qsizetype maxLength = 8192;

const QDate marketDay(2025, 3, 12);
const QList<QTime> moments = {QTime(8, 30), QTime(10, 0), QTime(17, 50)};

bool write(const QString& folder, int n, const QByteArray& bytes)
{
    QFile f(folder + QStringLiteral("/seed%1").arg(n, 2, 10, QLatin1Char('0')));
    return f.open(QIODevice::WriteOnly) && f.write(bytes.left(maxLength)) == bytes.left(maxLength).size();
}

// The page walk reads a control byte (clock and flags), then slot texts split at 0xff.
QList<QByteArray> pageWalkSeeds(const teletext::Simulator& market)
{
    QList<QByteArray> seeds;
    const QList<QList<int>> sets = {{334}, {334, 335}, {303}, {314, 315, 316}};
    for (int m = 0; m < moments.size(); ++m) {
        const QDateTime at(marketDay, moments[m]);
        for (const QList<int>& pages : sets) {
            QByteArray seed(1, static_cast<char>(0x40 | (m * 37)));
            for (int i = 0; i < pages.size(); ++i) {
                if (i > 0) seed += '\xff';
                seed += market.pageTextAt(pages[i], at).left(2016).toLatin1();
            }
            seeds << seed;
        }
    }
    return seeds;
}

// The decoder reads a flag byte (bit 0: damage the stream), then a transport stream.
QList<QByteArray> transportStreamSeeds(const teletext::Simulator& market)
{
    QList<QByteArray> seeds;
    for (const QTime& t : moments) {
        for (int page : {334, 303}) {
            teletext::TsMultiplexer mux;
            teletext::CarouselEncoder carousel(mux);
            carousel.setPage(page, market.pageTextAt(page, QDateTime(marketDay, t)));
            mux.addTables();
            carousel.run(0.4);
            for (char flag : {'\x00', '\x01'})
                seeds << QByteArray(1, flag) + mux.takeOutput().left(maxLength - 1);
        }
    }
    return seeds;
}

// The poke target reads a range item, a line break, then the poked block.
QList<QByteArray> sheetPokeSeeds(const teletext::Simulator& market)
{
    QList<QByteArray> seeds;
    const QStringList names = market.securityNames().mid(0, 6);
    const QStringList prices = market.closingPrices(marketDay).mid(0, 6);
    QString list;
    for (int i = 0; i < names.size(); ++i)
        list += names[i] + QStringLiteral("\t") + QString(prices[i]).replace(u',', u'.') +
                QStringLiteral("\t09:10\r\n");
    const QList<QPair<sheets::CellRange, QString>> pokes = {
        {sheets::CellRange{1, 6, 1, 3}, list},
        {sheets::CellRange{5, 5, 1, 4}, QStringLiteral("10:00:00\t12.345\t-0.5\t0\r\n")},
        {sheets::CellRange{1, 1, 1, 1}, QStringLiteral("Titolo")},
        {sheets::CellRange{2, 3, 2, 3}, QStringLiteral("1E+15\t 7 \r\n12,5\t\r\n")},
    };
    for (const auto& [range, block] : pokes)
        seeds << (sheets::rangeText(range) + QStringLiteral("\n") + block).toLatin1();
    return seeds;
}

// The workbook reader's target reads a worksheet's XML, a NUL, then the shared strings' XML.
QList<QByteArray> workbookReadSeeds()
{
    const QByteArray main = R"( xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";
    const QByteArray sheet = "<worksheet" + main + "><dimension ref=\"A1:C2\"/><sheetData>";
    const QByteArray strings = "<sst" + main + ">";
    return {
        sheet + R"(<row r="1" spans="1:3"><c r="A1" t="s"><v>0</v></c><c r="B1"><v>1.5</v></c>)"
                R"(<c r="C1"><v>-1E+300</v></c></row><row r="2"><c r="C2" t="s"><v>1</v></c></row>)"
                R"(</sheetData><pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75"/>)"
                "</worksheet>" + QByteArray(1, '\0') + strings +
            R"(<si><t>ENEL</t></si><si><t xml:space="preserve">  a_x0001_b _x005F_x0041_</t></si></sst>)",
        sheet + R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Società</t></is></c><c r="B1" t="n">)"
                R"(<v>2147483648</v></c></row><row r="1048576"><c r="XFD1048576" t="inlineStr"><is>)"
                R"(<t>fine</t></is></c></row></sheetData></worksheet>)",
        sheet + R"(<row><c t="s"><v>0</v></c><c t="str"><f>A1</f><v>x</v></c><c t="b"><v>1</v></c>)"
                R"(<c t="e"><v>#N/A</v></c><c s="3"><v>0.25</v></c></row></sheetData>)"
                R"(<mergeCells count="1"><mergeCell ref="A1:B1"/></mergeCells></worksheet>)" +
            QByteArray(1, '\0') + strings +
            R"(<si><r><t>Soc</t></r><r><rPr><b/></rPr><t>ietà</t></r><rPh><t>f</t></rPh></si></sst>)",
    };
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds TARGET FOLDER\n");
        return 2;
    }
    platform::ManualClock clock(QDateTime(marketDay, QTime(9, 0)));
    const teletext::Simulator market(clock, 7);
    QList<QByteArray> seeds;
    if (args[1] == QStringLiteral("fuzz_page_walk"))
        seeds = pageWalkSeeds(market);
    else if (args[1] == QStringLiteral("fuzz_transport_stream"))
        seeds = transportStreamSeeds(market);
    else if (args[1] == QStringLiteral("fuzz_sheet_poke"))
        seeds = sheetPokeSeeds(market);
    else if (args[1] == QStringLiteral("fuzz_workbook_read"))
        seeds = workbookReadSeeds();
    if (seeds.isEmpty() || !QDir().mkpath(args[2])) {
        std::fprintf(stderr, "fuzz_seeds: no seeds for %s\n", qPrintable(args[1]));
        return 1;
    }
    for (int n = 0; n < seeds.size(); ++n)
        if (!write(args[2], n, seeds[n])) return 1;
    return 0;
}
