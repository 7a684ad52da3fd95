/*
 * Invents a stock market from a seed and serves its teletext pages as they stand at the clock's
 * time. The constructor fixes the instruments and their pages; dayFor works out one calendar day
 * in full, with page versions, trades and closing prices; buildPage then reads off the values
 * known at a given second. A day's random draws come from generators keyed by seed, instrument or
 * page, and day, so it comes out the same whenever it is computed. Two caches hold the last day
 * and each page's last text.
 */
#include "Simulator.h"

#include "ExchangePages.h"
#include "PageGeometry.h"

#include <platform/Clock.h>

#include <QSet>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace teletext {

namespace {

// The exchange day, in seconds after midnight.
constexpr int preOpeningStart = 8 * 3600 + 15 * 60;
constexpr int tradingStart = 9 * 3600 + 10 * 60;
constexpr int tradingEnd = 17 * 3600 + 30 * 60;
constexpr int closingStart = 17 * 3600 + 40 * 60;
// A security's closing prices appear at a second drawn from 17:40:30 up to, but not including,
// 18:04:30. publishEnd lies after that window, so a page version from 18:05:00 on shows them all.
constexpr int publishFrom = closingStart + 30;
constexpr int publishTo = 18 * 3600 + 4 * 60 + 30;
constexpr int publishEnd = 18 * 3600 + 5 * 60;
constexpr int endOfDay = 24 * 3600 - 1;
// The foreign markets' values before the day's first one are yesterday's.
const QString yesterdayTime = QStringLiteral("17:30");

// One step of the well-known SplitMix64 generator. Unsigned arithmetic wraps around by definition,
// and the addition comes first because the shifts and multiplications alone would turn 0 into 0.
quint64 mix(quint64 x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// A small generator of our own, so a seed gives the same market on every platform.
class Rng {
public:
    // The calls are nested, so the order of the numbers counts and swapping two of them gives
    // another sequence. The last number keeps the uses apart: 1 for closing prices, 2 for trades,
    // 3 for page versions and 7 for the choice of instruments.
    Rng(quint64 seed, quint64 a, quint64 b, quint64 c) : state(mix(seed ^ mix(a ^ mix(b ^ mix(c)))))
    {
    }
    double uniform()
    {
        state = mix(state);
        // The top 53 bits fill a double's precision exactly, so the result lies in 0 to 1 with 1
        // itself left out.
        return static_cast<double>(state >> 11) * 0x1.0p-53;
    }
    // Gives 0 to n - 1 for a positive n. The min catches a product that rounds up to n itself.
    int below(int n) { return std::min(n - 1, static_cast<int>(uniform() * n)); }
    double gauss()
    {
        // Box-Muller turns two uniform draws into one normal value. The lower limit keeps the
        // logarithm finite when the draw is 0 and bounds the result to about 7.4 either way.
        // Separate statements fix which draw comes first.
        const double u1 = std::max(uniform(), 1e-12);
        const double u2 = uniform();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
    }

private:
    quint64 state;
};

enum class Kind { Stock, Index, Foreign, Future };

struct Instrument {
    QString name; // as the reader joins it
    QString part1;
    QString part2;
    Kind kind = Kind::Stock;
    int page = 0;
    double base = 1.0;
    double amplitude = 0.1;
    double period = 100.0;
    double phase = 0.0;
    double sigma = 0.02;
    double liquidity = 0.5;
};

struct Trade {
    int time;
    double price;
    double low;
    double high;
    double average;
    double turnover; // euro, cumulative
};

// The number of decimals falls as the price grows, so the printed width stays nearly even: a stock
// prints 9,5000 or 45,200, an index 8600,0 or 31000. Rounding can cross a limit: 9.99996 is
// rounded with four decimals to 10, and priceText then prints it with three, as 10,000.
int decimalsFor(double v, Kind kind)
{
    if (kind == Kind::Stock) {
        if (v < 10) return 4;
        if (v < 100) return 3;
        if (v < 1000) return 2;
        return 1;
    }
    return v < 10000 ? 1 : 0;
}

double rounded(double v, Kind kind)
{
    const double scale = std::pow(10.0, decimalsFor(v, kind));
    return std::round(v * scale) / scale;
}

QString priceText(double v, Kind kind)
{
    return QString::number(v, 'f', decimalsFor(v, kind)).replace(u'.', u',');
}

QString changeText(double value, double reference)
{
    // No percentage exists without a positive reference, so the field stays empty. The clamp holds
    // the text to six characters, sign included: 10.5 against 10 gives +5,00, and a tripled price
    // gives +99,99.
    if (reference <= 0) return {};
    const double pct = std::clamp((value / reference - 1.0) * 100.0, -99.99, 99.99);
    return QString::asprintf("%+.2f", pct).replace(u'.', u',');
}

QString hhmm(int seconds)
{
    return QTime(0, 0).addSecs(seconds).toString(QStringLiteral("hh:mm"));
}

const char* const firstSyllables[] = {
    "BA", "BE", "BO", "CA", "CO", "CE", "DA", "DE", "FA", "FE", "FI", "GA", "GE", "GI", "LA", "LE",
    "LO", "MA", "ME", "MO", "NA", "NE", "PA", "PE", "PO", "RA", "RE", "RO", "SA", "SE", "SO", "TA",
    "TE", "TO", "VA", "VE", "VI", "ZA", "ZE", "AL", "AN", "IN", "OR", "UR", "ES", "IM"};
const char* const middles[] = {"R",  "N",  "L",  "S",  "V",  "RL", "NT", "LL", "RT",
                               "SS", "ND", "ST", "RN", "TT", "NC", "GN", "M",  "T"};
const char* const vowels[] = {"A", "E", "I", "O", "U"};
const char* const endings[] = {"NI", "TTI", "LLI", "RI", "NO", "SSI", "TA",  "RA", "LE",
                               "NE", "SI",  "ZI",  "TO", "GO", "DI",  "CHI", "LA"};
const char* const sectors[] = {"HOLDING", "IMMOBIL", "ASSICUR", "TESSILE", "ENERGIA",  "MECCAN",
                               "COSTRUZ", "ALIMENT", "EDITORI", "RISP",    "PRIV",     "INDUSTR",
                               "CEMENTI", "GRUPPO",  "TELECOM", "FINANZ",  "CARTIERE", "ACCIAI",
                               "MOTORI",  "VETRI",   "SPA",     "CHIMICA", "TRASPORT", "AUTOSTR"};
const char* const prefixes[] = {"BANCA", "CASSA", "CRED", "SOC", "CANT", "ITAL", "BCA", "ACQUE"};

template <typename T, size_t N> QString pick(Rng& r, T (&list)[N])
{
    return QLatin1String(list[r.below(static_cast<int>(N))]);
}

QString root(Rng& r)
{
    return pick(r, firstSyllables) + pick(r, middles) + pick(r, vowels) + pick(r, endings);
}

// A name in one of the forms the pages use: two words, one word of up to seven letters,
// or a longer word that the page splits with a hyphen.
void makeName(Rng& r, Instrument& s)
{
    // One draw picks the form: 45% a word and a sector, 15% a single word of 8 or 9 letters, 28% a
    // single word of up to 7, and 12% a prefix and a word of up to 8. Words of the wrong length
    // are drawn again, so the number of draws varies from name to name.
    const double form = r.uniform();
    QString full;
    QString word = root(r);
    if (form < 0.45) {
        while (word.size() > 7)
            word = root(r);
        full = word + u' ' + pick(r, sectors);
    } else if (form < 0.6) {
        do {
            word = pick(r, firstSyllables) + pick(r, middles) + pick(r, vowels) + pick(r, middles) +
                   pick(r, vowels) + pick(r, endings);
        } while (word.size() < 8 || word.size() > 9);
        full = word;
    } else if (form < 0.88) {
        while (word.size() > 7)
            word = root(r);
        full = word;
    } else {
        while (word.size() > 8)
            word = root(r);
        full = pick(r, prefixes) + u' ' + word;
    }
    splitName(full, s.part1, s.part2);
    // A hyphen at the end of the first part marks a split word, which is joined without a blank:
    // "ABCDEF-" and "GH" give "ABCDEFGH". Two separate words keep a blank between them.
    if (s.part1.endsWith(u'-'))
        s.name = s.part1.chopped(1) + s.part2;
    else
        s.name = s.part2.isEmpty() ? s.part1 : s.part1 + u' ' + s.part2;
}

struct SpecialSpec {
    const char* name;
    double base;
    int page;
    Kind kind;
};

// The table order is the order on the page, because the constructor appends the rows to their
// pages one by one. The base is the level around which dayClose lets the value swing.
const SpecialSpec specials[] = {
    {"KVX 30", 31000, 314, Kind::Index},         {"KVX TEL", 20500, 314, Kind::Index},
    {"KVX MID", 24000, 314, Kind::Index},        {"KVX STAR", 13500, 314, Kind::Index},
    {"LONDRA FTSE", 5200, 315, Kind::Foreign},   {"FRANCOFORTE DAX", 6900, 315, Kind::Foreign},
    {"PARIGI CAC", 4300, 315, Kind::Foreign},    {"MADRID IBEX", 8600, 315, Kind::Foreign},
    {"ZURIGO SMI", 6100, 315, Kind::Foreign},    {"AMSTERDAM AEX", 410, 315, Kind::Foreign},
    {"BRUXELLES BEL", 2700, 315, Kind::Foreign}, {"STOCCOLMA OMX", 870, 315, Kind::Foreign},
    {"NEW YORK DOW", 10500, 315, Kind::Foreign}, {"NEW YORK NASDAQ", 2050, 315, Kind::Foreign},
    {"TORONTO TSX", 8900, 315, Kind::Foreign},   {"SAN PAOLO BOV", 23000, 315, Kind::Foreign},
    {"TOKYO NIKKEI", 11200, 315, Kind::Foreign}, {"HONG KONG HSI", 13100, 315, Kind::Foreign},
    {"SYDNEY ASX", 3500, 315, Kind::Foreign},    {"SINGAPORE STI", 1900, 315, Kind::Foreign},
    {"FKV30 GIU", 31000, 316, Kind::Future},     {"FKV30 SET", 31100, 316, Kind::Future},
    {"MINI GIU", 31000, 316, Kind::Future},      {"MINI SET", 31100, 316, Kind::Future},
};
// Page 315 groups its markets under titles: how many markets follow each title.
const char* const foreignGroups[] = {"EUROPA", "AMERICA", "ASIA"};
// The sizes are matched to the foreign rows of specials by position alone: the first 8 go under
// EUROPA, the next 4 under AMERICA and the last 4 under ASIA. Adding a market means raising its
// group's size too, or the later groups shift and the last market drops off the page.
const int foreignGroupSizes[] = {8, 4, 4};

// Weekends are the sole closed days here: a Saturday or Sunday goes back to Friday, and public
// holidays count as market days.
QDate marketDayOnOrBefore(QDate d)
{
    while (d.dayOfWeek() > 5)
        d = d.addDays(-1);
    return d;
}

} // namespace

struct Simulator::Market {
    quint64 seed = 0;
    std::vector<Instrument> instruments;
    QHash<int, std::vector<int>> onPage; // instrument indexes in page order

    // The close depends on nothing but the seed, the instrument and the day, so days can be asked
    // for in any order, and the previous day's close serves as today's reference without being
    // stored. A slow sine wave plus a little noise moves the logarithm of the price, which keeps
    // the price positive.
    double dayClose(size_t i, qint64 julianDay) const
    {
        const Instrument& s = instruments[i];
        Rng r(seed, i, static_cast<quint64>(julianDay), 1);
        const double wave =
            s.amplitude * std::sin(2.0 * std::numbers::pi * julianDay / s.period + s.phase);
        const double noise = (s.kind == Kind::Stock ? 0.015 : 0.008) * (2.0 * r.uniform() - 1.0);
        return rounded(s.base * std::exp(wave + noise), s.kind);
    }
};

// All that happens on one calendar date, with times in seconds after midnight. On a weekend date
// and marketDay differ, and the prices are those of marketDay. The vectors run parallel to
// Market::instruments, while versions is keyed by page and held sorted without duplicates for the
// binary searches.
struct Simulator::Day {
    QDate date;
    QDate marketDay;
    QDate previousDay;
    bool marketOpen = true;
    QHash<int, std::vector<int>> versions;
    std::vector<std::vector<Trade>> trades;
    std::vector<std::vector<std::pair<int, double>>> preOpening;
    std::vector<int> publishAt;
    std::vector<double> reference;
    std::vector<double> closing;
};

Simulator::Simulator(platform::Clock& c, quint64 seed, QObject* parent)
    : PageSource(parent), clock(c), market(std::make_unique<Market>())
{
    Market& m = *market;
    m.seed = seed;
    QSet<QString> names;
    std::vector<Instrument> stocks;
    Rng r(seed, 0, 0, 7);
    while (static_cast<int>(stocks.size()) < securityCount) {
        Instrument s;
        makeName(r, s);
        // Names must be unique, so a repeated one is thrown away before any of its other values
        // are drawn.
        if (s.name.isEmpty() || names.contains(s.name)) continue;
        names.insert(s.name);
        // The draw is even on a logarithmic scale from 0.6 to 300, so cheap stocks are as common
        // as dear ones: a draw of 0.5 gives about 13.4, not 150.
        s.base = std::exp(std::log(0.6) + r.uniform() * (std::log(300.0) - std::log(0.6)));
        s.amplitude = 0.05 + 0.25 * r.uniform();
        s.period = 40 + 360 * r.uniform();
        s.phase = 2 * std::numbers::pi * r.uniform();
        s.sigma = 0.01 + 0.02 * r.uniform();
        s.liquidity = 0.3 + 0.6 * r.uniform();
        stocks.push_back(s);
    }
    std::sort(stocks.begin(), stocks.end(),
              [](const Instrument& a, const Instrument& b) { return a.name < b.name; });
    // Pages 334..338 full, 339 one short, 303..309 six subpages of seven, 310 the rest.
    size_t next = 0;
    for (int page : ExchangePages::securityPages()) {
        const size_t room = page == 339                         ? 6
                            : page == 310                       ? stocks.size()
                            : ExchangePages::isSinglePage(page) ? 7
                                                                : 42;
        for (size_t k = 0; k < room && next < stocks.size(); ++k, ++next) {
            stocks[next].page = page;
            // The index is taken before the push, so it is the place the instrument is about to
            // get. The Day vectors use the same index.
            m.onPage[page].push_back(static_cast<int>(m.instruments.size()));
            m.instruments.push_back(stocks[next]);
        }
    }
    for (const SpecialSpec& sp : specials) {
        Instrument s;
        s.name = s.part1 = QLatin1String(sp.name);
        s.kind = sp.kind;
        s.page = sp.page;
        s.base = sp.base;
        s.amplitude = 0.03 + 0.1 * r.uniform();
        s.period = 60 + 300 * r.uniform();
        s.phase = 2 * std::numbers::pi * r.uniform();
        s.sigma = 0.006 + 0.006 * r.uniform();
        s.liquidity = 0.9;
        m.onPage[sp.page].push_back(static_cast<int>(m.instruments.size()));
        m.instruments.push_back(s);
    }
    // Watching comes last because it looks at the versions at once, and that builds a Day from the
    // finished market.
    watch(clock);
}

Simulator::~Simulator() = default;

QStringList Simulator::securityNames() const
{
    QStringList out;
    for (int page : ExchangePages::securityPages())
        for (int i : market->onPage.value(page))
            out << market->instruments[i].name;
    return out;
}

// The order is that of securityNames, so the two lists match position by position. The date is
// taken as given: for a Saturday this yields values that no page shows, since the pages go back to
// Friday.
QStringList Simulator::closingPrices(const QDate& marketDay) const
{
    QStringList out;
    for (int page : ExchangePages::securityPages())
        for (int i : market->onPage.value(page)) {
            const auto k = static_cast<size_t>(i);
            out << priceText(market->dayClose(k, marketDay.toJulianDay()),
                             market->instruments[k].kind);
        }
    return out;
}

const Simulator::Day& Simulator::dayFor(const QDate& date) const
{
    // One day is held at a time. A call with another date replaces it and ends the life of the
    // reference returned before, so a caller must not keep that reference across such a call.
    if (day && day->date == date) return *day;
    const Market& m = *market;
    auto d = std::make_unique<Day>();
    d->date = date;
    d->marketOpen = date.dayOfWeek() <= 5;
    d->marketDay = marketDayOnOrBefore(date);
    // The step back by one day comes before the weekend test, so a Monday gives Sunday and then
    // Friday.
    d->previousDay = marketDayOnOrBefore(d->marketDay.addDays(-1));
    const quint64 jd = static_cast<quint64>(d->marketDay.toJulianDay());

    // Page versions: staggered per page through the day.
    QHash<int, std::vector<int>> trading;
    for (int page : ExchangePages::servedPages()) {
        Rng r(m.seed, static_cast<quint64>(page), jd, 3);
        // A version at second 0 means that the page has something to show from midnight on.
        std::vector<int> v{0};
        for (int t = preOpeningStart + r.below(30); t < tradingStart; t += 60 + r.below(60))
            v.push_back(t);
        // The trading versions are also kept apart, because the trades below are placed in the
        // gaps between them.
        std::vector<int>& tv = trading[page];
        for (int t = tradingStart + r.below(20); t < tradingEnd; t += 30 + r.below(31)) {
            v.push_back(t);
            tv.push_back(t);
        }
        // Every page turns to the closing layout at once, so the reader never sees a mix.
        v.push_back(closingStart);
        for (int t = closingStart + 40 + r.below(40); t < publishEnd; t += 40 + r.below(40))
            v.push_back(t);
        // This version falls between 18:05:00 and 18:05:29, after the last possible publishAt, so
        // the page is complete from here to midnight.
        v.push_back(publishEnd + r.below(30));
        // The first page carries the clock, which follows the minutes all day.
        if (page == geometry::firstSecurityPage)
            for (int t = 60; t <= endOfDay; t += 60)
                v.push_back(t);
        std::sort(v.begin(), v.end());
        // The clock minutes can meet a version already in the list: 17:40:00 is both closingStart
        // and a full minute. unique removes neighbours only, so the sort must come first.
        v.erase(std::unique(v.begin(), v.end()), v.end());
        d->versions.insert(page, std::move(v));
    }

    const size_t n = m.instruments.size();
    d->trades.resize(n);
    d->preOpening.resize(n);
    d->publishAt.resize(n);
    d->reference.resize(n);
    d->closing.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const Instrument& s = m.instruments[i];
        const double ref = m.dayClose(i, d->previousDay.toJulianDay());
        const double close = m.dayClose(i, d->marketDay.toJulianDay());
        d->reference[i] = ref;
        d->closing[i] = close;
        Rng r(m.seed, i + 1000, jd, 2);
        const std::vector<int>& tv = trading.value(s.page);
        std::vector<int> times;
        for (size_t k = 0; k < tv.size(); ++k) {
            if (k == 0) {
                times.push_back(tv[0]); // the opening auction: everything trades
            } else if (r.uniform() < s.liquidity) {
                const int span = tv[k] - tv[k - 1];
                // The trade falls after the previous version and no later than this one: with
                // versions at 33010 and 33050 it lies in 33011 to 33050. Trade times therefore
                // rise strictly, as the search in lastTrade needs. When the liquidity draw fails,
                // the next version repeats the older trade.
                times.push_back(std::min(tv[k], tv[k - 1] + 1 + r.below(span)));
            }
        }
        // A walk pinned to the reference at the start and to the close at the end.
        std::vector<double> w(times.size());
        std::vector<double> f(times.size());
        double walk = 0.006 * r.gauss();
        double lastF = 0.0;
        for (size_t k = 0; k < times.size(); ++k) {
            f[k] = static_cast<double>(times[k] - tradingStart) / (tradingEnd - tradingStart);
            // The step grows with the square root of the time since the last trade, so a thinly
            // traded stock swings about as widely over the day as a busy one.
            walk += s.sigma * std::sqrt(std::max(0.0, f[k] - lastF)) * r.gauss();
            w[k] = walk;
            lastF = f[k];
        }
        const double drift = std::log(close / ref);
        const double end = w.empty() ? 0.0 : w.back();
        std::vector<Trade>& tr = d->trades[i];
        double low = 0, high = 0, sum = 0, turnover = 0;
        for (size_t k = 0; k < times.size(); ++k) {
            // Taking off f * end removes the walk's own drift, so at f = 1 the price would be
            // exactly the close; the last trade comes a little earlier and lands near it. With ref
            // 10, close 10.5, f 0.5, w 0.02 and end 0.01 the exponent is about 0.0394 and the
            // price 10.402.
            const double p = rounded(ref * std::exp(f[k] * drift + w[k] - f[k] * end), s.kind);
            low = k == 0 ? p : std::min(low, p);
            high = k == 0 ? p : std::max(high, p);
            sum += p;
            turnover += p * 100.0 * (1 + r.below(20));
            // Each trade carries the day's low, high, average and turnover so far, so a page needs
            // just one trade to show any moment. The average is the plain mean of the trade
            // prices, not weighted by quantity.
            tr.push_back(Trade{times[k], p, low, high, sum / static_cast<double>(k + 1), turnover});
        }
        const double open = tr.empty() ? ref : tr.front().price;
        std::vector<int> pre;
        for (int t : d->versions.value(s.page))
            if (t >= preOpeningStart && t < tradingStart) pre.push_back(t);
        for (size_t j = 0; j < pre.size(); ++j) {
            // The last pre-opening price is the opening price itself, so the page does not jump
            // when trading starts. The earlier ones move from the reference towards it with some
            // noise.
            const bool last = j + 1 == pre.size();
            const double x = static_cast<double>(j + 1) / static_cast<double>(pre.size());
            const double p =
                last
                    ? open
                    : rounded(ref * std::exp(x * std::log(open / ref) + 0.004 * r.gauss()), s.kind);
            d->preOpening[i].push_back({pre[j], p});
        }
        d->publishAt[i] = publishFrom + r.below(publishTo - publishFrom);
    }
    // The trades stay in place, since the closing layout still takes its open, high, low and
    // volume from them.
    if (!d->marketOpen) {
        // No exchange today: the pages keep the last market day's close.
        for (auto it = d->versions.begin(); it != d->versions.end(); ++it)
            *it = {0};
    }
    day = std::move(d);
    return *day;
}

namespace {

// Gives the last version not after the second: with 0, 29700 and 29790, second 29750 gives 29700.
int latestVersion(const std::vector<int>& versions, int second)
{
    auto it = std::upper_bound(versions.begin(), versions.end(), second);
    return it == versions.begin() ? 0 : *(it - 1);
}

// The result is null before the first trade and otherwise points into the Day, so it lasts no
// longer than that Day.
const Trade* lastTrade(const std::vector<Trade>& tr, int second)
{
    auto it = std::upper_bound(tr.begin(), tr.end(), second,
                               [](int t, const Trade& x) { return t < x.time; });
    return it == tr.begin() ? nullptr : &*(it - 1);
}

} // namespace

// The state is the second whose knowledge the page shows. All seconds between two versions share
// one state, which lets textOf reuse its text.
int Simulator::stateAt(const Day& d, int page, int second) const
{
    // On a closed day the state is the market day's end, shown as of the last publication.
    if (!d.marketOpen) return endOfDay;
    const auto it = d.versions.constFind(page);
    return it == d.versions.constEnd() ? 0 : latestVersion(*it, second);
}

qint64 Simulator::stampOf(const QDate& date, int state) const
{
    // A day has 86400 possible states, from 0 to 86399, so no two pairs of day and state share a
    // stamp: state 0 of the next day is one more than state 86399 of this one.
    return date.toJulianDay() * (endOfDay + 1) + state;
}

QDateTime Simulator::versionTimeAt(int page, const QDateTime& at) const
{
    if (!ExchangePages::isServed(page) || !at.isValid()) return {};
    const Day& d = dayFor(at.date());
    const int second = at.time().msecsSinceStartOfDay() / 1000;
    const auto it = d.versions.constFind(page);
    // On a closed day this gives midnight, the one version left, and not the endOfDay that stateAt
    // uses to choose the prices.
    const int version = it == d.versions.constEnd() ? 0 : latestVersion(*it, second);
    return QDateTime(at.date(), QTime(0, 0).addSecs(version));
}

qint64 Simulator::versionStamp(int page) const
{
    if (!ExchangePages::isServed(page)) return -1;
    const QDate date = clock.date();
    return stampOf(date,
                   stateAt(dayFor(date), page, static_cast<int>(clock.secondsSinceMidnight())));
}

qint64 Simulator::msUntilNextVersion() const
{
    const Day& d = dayFor(clock.date());
    const double now = clock.secondsSinceMidnight();
    const int second = static_cast<int>(now);
    // No version is due later today: the next day's first is at midnight.
    int next = endOfDay + 1;
    for (auto it = d.versions.constBegin(); it != d.versions.constEnd(); ++it) {
        const auto later = std::upper_bound(it->begin(), it->end(), second);
        if (later != it->end()) next = std::min(next, *later);
    }
    // Rounding up keeps the timer from firing just before the version is due: 4749.6 ms becomes
    // 4750.
    return static_cast<qint64>(std::ceil((next - now) * 1000.0));
}

QString Simulator::pageTextAt(int page, const QDateTime& at) const
{
    if (!ExchangePages::isServed(page) || !at.isValid()) return {};
    return textOf(page, at.date(), at.time().msecsSinceStartOfDay() / 1000);
}

// The text is rebuilt when the stamp differs, so repeated requests within one version cost little.
// The returned reference is to the cache entry, which the next rebuild of that page overwrites.
const QString& Simulator::textOf(int page, const QDate& date, int second) const
{
    const Day& d = dayFor(date);
    const int state = stateAt(d, page, second);
    const qint64 stamp = stampOf(date, state);
    Built& b = built[page];
    if (b.stamp != stamp) {
        b.text = buildPage(d, page, state);
        b.stamp = stamp;
    }
    return b.text;
}

QString Simulator::buildPage(const Day& d, int page, int state) const
{
    const Market& m = *market;
    PageHeader h;
    h.page = page;
    h.date = d.marketDay;
    h.previousDay = d.previousDay;
    // On a closed day the state is the last second of the day, so the page clock is set to 18:05
    // instead of 23:59.
    h.versionTime = QTime(0, 0).addSecs(d.marketOpen ? state : publishEnd);
    h.closing = state >= closingStart;

    static const std::vector<int> none;
    const auto found = m.onPage.constFind(page);
    const std::vector<int>& members = found == m.onPage.constEnd() ? none : *found;
    if (ExchangePages::isSinglePage(page) || ExchangePages::isMultiPage(page)) {
        QList<SecurityQuote> quotes;
        for (int i : members) {
            const Instrument& s = m.instruments[i];
            const double ref = d.reference[i];
            SecurityQuote q;
            q.namePart1 = s.part1;
            q.namePart2 = s.part2;
            q.reference = priceText(ref, s.kind);
            const std::vector<Trade>& tr = d.trades[i];
            const Trade* t = lastTrade(tr, state);
            if (h.closing) {
                const Trade* final = t ? t : (tr.empty() ? nullptr : &tr.back());
                // The price that was the reference all day moves to the previous day's place in
                // the closing layout; today's own value goes into closingReference.
                q.previousReference = q.reference;
                if (final) {
                    q.open = priceText(tr.front().price, s.kind);
                    q.high = priceText(final->high, s.kind);
                    q.low = priceText(final->low, s.kind);
                    // The field holds six digits of thousands.
                    q.volume = QString::number(
                        std::min<long long>(999999, std::llround(final->turnover / 1000.0)));
                }
                // Until its own second comes, a security shows its open, high, low and volume
                // without the closing prices, so the page fills up entry by entry over several
                // versions.
                if (state >= d.publishAt[i]) {
                    q.closingReference = priceText(d.closing[i], s.kind);
                    q.change = changeText(d.closing[i], ref);
                    if (final) q.official = priceText(rounded(final->average, s.kind), s.kind);
                }
            } else if (t) {
                q.change = changeText(t->price, ref);
                q.last = priceText(t->price, s.kind);
                q.time = hhmm(t->time);
                q.open = priceText(tr.front().price, s.kind);
                q.low = priceText(t->low, s.kind);
                q.high = priceText(t->high, s.kind);
                q.official = priceText(rounded(t->average, s.kind), s.kind);
            } else {
                const auto& pre = d.preOpening[i];
                // Before the first trade the open field shows the latest pre-opening price.
                // Earlier still, the entry has just its name and reference.
                auto it = std::upper_bound(pre.begin(), pre.end(), state,
                                           [](int x, const auto& e) { return x < e.first; });
                if (it != pre.begin()) q.open = priceText((it - 1)->second, s.kind);
            }
            quotes << q;
        }
        return teletext::pageText(ExchangePages::securityPage(h, quotes));
    }

    QList<IndexQuote> quotes;
    for (int i : members) {
        const Instrument& s = m.instruments[i];
        const double ref = d.reference[i];
        IndexQuote q;
        q.name = s.name;
        q.reference = priceText(ref, s.kind);
        const std::vector<Trade>& tr = d.trades[i];
        if (const Trade* t = lastTrade(tr, state)) {
            q.last = priceText(t->price, s.kind);
            q.change = changeText(t->price, ref);
            q.time = hhmm(t->time);
            q.open = priceText(tr.front().price, s.kind);
            q.low = priceText(t->low, s.kind);
            q.high = priceText(t->high, s.kind);
        } else {
            // With no trade yet the last value is the reference, and change, open, low and high
            // stay empty.
            q.last = q.reference;
            if (s.kind == Kind::Foreign) q.time = yesterdayTime;
        }
        quotes << q;
    }
    if (page == geometry::indexPage) return teletext::pageText(ExchangePages::indexPage(h, quotes));
    if (page == geometry::futuresPage)
        return teletext::pageText(ExchangePages::futuresPage(h, quotes));
    QList<IndexQuote> rows;
    qsizetype next = 0;
    for (size_t g = 0; g < std::size(foreignGroups); ++g) {
        // An untitled heading row sets a group off from the one before it; the first group needs
        // none.
        if (g > 0) rows << IndexQuote{{}, {}, {}, {}, {}, {}, {}, {}, true};
        rows << IndexQuote{QLatin1String(foreignGroups[g]), {}, {}, {}, {}, {}, {}, {}, true};
        // next runs on across the groups, so each title takes up where the one before it stopped.
        for (int k = 0; k < foreignGroupSizes[g] && next < quotes.size(); ++k)
            rows << quotes.at(next++);
    }
    return teletext::pageText(ExchangePages::foreignPage(h, rows));
}

QString Simulator::pageText(int page) const
{
    if (!ExchangePages::isServed(page)) return {};
    return textOf(page, clock.date(), static_cast<int>(clock.secondsSinceMidnight()));
}

QDateTime Simulator::versionTime(int page) const
{
    return versionTimeAt(page, clock.now());
}

} // namespace teletext
