/*
 * Turns the program's arguments into one TeletextOptions value and produces the help text. Help
 * and parsing declare their options through the same describeOptions, so an option added there is
 * known to both, but parsing must also read it into a field. Values are read in a fixed order and
 * the first failure ends the reading, with its reason stored in the result's error. A caller
 * therefore has to look at error and help before using the other fields, which may be only partly
 * filled.
 */
#include "TeletextOptions.h"

#include "ExchangePages.h"

namespace teletext {

namespace {

const QString programName = QStringLiteral("kevro-teletext");

// The decoder's options with their meaning; the clock's and the seed's are those every
// program reads.
void describeOptions(platform::CommandLine& line)
{
    line.addSwitch(QStringLiteral("simulate"),
                   QStringLiteral("Serves the pages of a simulated market (the default)."));
    line.addSeedOption();
    line.addValue(QStringLiteral("replay"), QStringLiteral("DIR"),
                  QStringLiteral("Serves the page versions recorded in DIR by --record, each at"
                                 " its recorded time."));
    line.addValue(QStringLiteral("ts"), QStringLiteral("FILE"),
                  QStringLiteral("Decodes the teletext of a DVB transport stream: a file, a pipe,"
                                 " a device such as /dev/dvb/adapter0/dvr0, or - for standard"
                                 " input."));
    line.addValue(QStringLiteral("pid"), QStringLiteral("N"),
                  QStringLiteral("With --ts: the PID of the teletext stream, from 32 to 8190,"
                                 " decimal or 0x hexadecimal (default: found in the program"
                                 " tables)."));
    line.addValue(QStringLiteral("record"), QStringLiteral("DIR"),
                  QStringLiteral("Writes every page version served into DIR with its time, from"
                                 " any source."));
    line.addValue(QStringLiteral("channel"), QStringLiteral("NAME"),
                  QStringLiteral("The channel that starts every topic name (default: C52_)."));
    line.addClockOptions(false);
    line.addValue(QStringLiteral("missing-page"), QStringLiteral("P"),
                  QStringLiteral("Fault: serves page P empty, as a page never acquired; may be"
                                 " given more than once, as may the other page faults."));
    line.addValue(QStringLiteral("stuck-page"), QStringLiteral("P"),
                  QStringLiteral("Fault: serves only the first subpage of page P, marked 1/1."));
    line.addValue(QStringLiteral("misaligned-page"), QStringLiteral("P"),
                  QStringLiteral("Fault: shifts the rows of page P one column to the right."));
    line.addValue(QStringLiteral("stall-clock"), QStringLiteral("HH:MM"),
                  QStringLiteral("Fault: from this time on page 334 keeps showing it."));
    line.addSwitch(QStringLiteral("wrong-channel"),
                   QStringLiteral("Fault: serves another broadcaster's pages, without the"
                                  " exchange and the date."));
    line.addValue(QStringLiteral("quit-at"), QStringLiteral("HH:MM:SS"),
                  QStringLiteral("Leaves the bus and ends at this clock time."));
    line.addSwitch(QStringLiteral("verbose"),
                   QStringLiteral("Prints every page version served, with the clock time."));
}

const QString programDescription = QStringLiteral(
    "The teletext decoder stand-in: serves the exchange pages as DDE service \"vtplus\"\n"
    "on the session bus, one topic per page (the channel and the page number: C52_334).\n"
    "The pages come from a simulated market, a recording or a DVB transport stream.");

// Every page named by one of the page faults, or false with the reason given.
bool readPages(platform::CommandLine& line, const QString& option, QSet<int>& into)
{
    // An option given several times adds up in the set, and a page named twice counts once. Pages
    // accepted before a bad one stay in the set, but the false return makes the whole parse fail.
    for (const QString& text : line.values(option)) {
        bool ok = false;
        const int page = text.toInt(&ok);
        if (!ok || !ExchangePages::isServed(page))
            return line.fail(QStringLiteral("--%1 needs a served page").arg(option));
        into.insert(page);
    }
    return true;
}

} // namespace

QString teletextHelp()
{
    // No arguments are parsed here, so the help can be had even when the command line is wrong.
    platform::CommandLine line(programName, programDescription);
    describeOptions(line);
    return line.helpText();
}

TeletextOptions parseTeletextOptions(const QStringList& args)
{
    TeletextOptions o;
    platform::CommandLine line(programName, programDescription);
    describeOptions(line);
    // A lambda, so that each failed check can leave early while the error and the help flag are
    // still filled in below.
    const auto read = [&] {
        // The order matters: parse has to come first because the reads after it use what it found,
        // and || stops at the first failure. The time options take two patterns: Qt's own, where
        // mm is minutes and MM would be the month, and the one in the spelling of the help text.
        if (!line.parse(args) || !line.readSeed(o.seed) || !line.readClockStart(o) ||
            !line.readText(QStringLiteral("replay"), QStringLiteral("a folder"), o.replayDir) ||
            !line.readText(QStringLiteral("ts"), QStringLiteral("a file, a pipe, a device or -"),
                           o.tsInput) ||
            !line.readText(QStringLiteral("record"), QStringLiteral("a folder"), o.recordDir) ||
            !readPages(line, QStringLiteral("missing-page"), o.faults.missingPages) ||
            !readPages(line, QStringLiteral("stuck-page"), o.faults.stuckPages) ||
            !readPages(line, QStringLiteral("misaligned-page"), o.faults.misalignedPages) ||
            !line.readTime(QStringLiteral("stall-clock"), QStringLiteral("HH:mm"),
                           QStringLiteral("HH:MM"), o.faults.stalledClock) ||
            !line.readTime(QStringLiteral("quit-at"), QStringLiteral("HH:mm:ss"),
                           QStringLiteral("HH:MM:SS"), o.quitAt))
            return false;
        // Without the option the field keeps its default. Blanks around the name are dropped, and
        // a name of blanks alone is refused.
        if (line.isSet(QStringLiteral("channel"))) {
            o.channel = line.value(QStringLiteral("channel")).trimmed();
            if (o.channel.isEmpty()) return line.fail(QStringLiteral("--channel needs a name"));
        }
        if (line.isSet(QStringLiteral("pid"))) {
            bool ok = false;
            // Decimal, or hexadecimal with 0x as the tuning tools print it.
            o.tsPid = line.value(QStringLiteral("pid")).toInt(&ok, 0);
            // The bounds are 32 and 8190 in hexadecimal, both included: 0x1FFE passes and 8191
            // fails, as does text that is not a number.
            if (!ok || o.tsPid < 0x20 || o.tsPid > 0x1FFE)
                return line.fail(QStringLiteral("--pid needs a stream PID from 32 to 8190"));
        }
        o.faults.wrongChannel = line.isSet(QStringLiteral("wrong-channel"));
        o.verbose = line.isSet(QStringLiteral("verbose"));
        // A recording or a stream replaces the simulated market.
        o.simulate = o.replayDir.isEmpty() && o.tsInput.isEmpty();
        // Checked only after both inputs are read, so the order of the two on the command line
        // makes no difference.
        if (!o.replayDir.isEmpty() && !o.tsInput.isEmpty())
            return line.fail(QStringLiteral("--replay and --ts cannot be used together"));
        // A PID that passed the range check is at least 32, so a negative value stands for an
        // option not given; the field's default must stay negative for this.
        if (o.tsPid >= 0 && o.tsInput.isEmpty())
            return line.fail(QStringLiteral("--pid needs --ts"));
        return true;
    };
    if (!read()) o.error = line.error();
    // Set after a failed read too, so help and error can both be present in one result.
    o.help = line.helpAsked();
    return o;
}

} // namespace teletext
