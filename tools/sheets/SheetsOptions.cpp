/*
 * Describes the program's command line and turns the arguments into a SheetsOptions. The help text
 * and the parser are both built from describeOptions, so an option added there appears in both.
 * Problems are not thrown: the first one found ends the reading, and its text is returned in the
 * error field.
 */
#include "SheetsOptions.h"

#include "WorkbookFile.h"

#include <platform/CommandLine.h>

namespace sheets {

namespace {

const QString programName = QStringLiteral("kevro-sheets");

const QString programDescription = QStringLiteral(
    "The spreadsheet stand-in: serves DDE service \"excel\" on the session bus, one topic\n"
    "per open workbook. Every change is saved as DIR/NAME.xlsx (NAME.xls becomes\n"
    "NAME.xlsx). With --calc it serves the documents open in a running LibreOffice\n"
    "instead. Ctrl-C or SIGTERM ends it.");

// Only declares the options. A new one must also be read in parseSheetsOptions, or it would be
// accepted without effect.
void describeOptions(platform::CommandLine& line)
{
    line.addValue(QStringLiteral("folder"), QStringLiteral("DIR"),
                  QStringLiteral("Where the workbook files go (default: the current folder)."));
    line.addValue(QStringLiteral("open"), QStringLiteral("NAME"),
                  QStringLiteral("Opens the workbook NAME (Divezu.xls, Divezu0.xls ...), a plain"
                                 " file name; may be given more than once."));
    line.addSwitch(QStringLiteral("commands"),
                   QStringLiteral("Reads commands from standard input, one a line: open NAME,"
                                  " close NAME, list, quit."));
    line.addSwitch(QStringLiteral("verbose"), QStringLiteral("Prints every poke and every save."));
    line.addSwitch(QStringLiteral("calc"),
                   QStringLiteral("Serves the documents open in a running LibreOffice (needs"
                                  " python3-uno) instead of workbooks of its own."));
    // The default named here is only help text; this call passes no value for it.
    line.addValue(QStringLiteral("connect"), QStringLiteral("STRING"),
                  QStringLiteral("With --calc: what LibreOffice was started to accept"
                                 " (soffice --accept=\"STRING\"); default:"
                                 " socket,host=127.0.0.1,port=2002;urp;"));
}

} // namespace

QString sheetsHelp()
{
    platform::CommandLine line(programName, programDescription);
    describeOptions(line);
    return line.helpText();
}

// Callers must look at error before using the other fields: after a failure those may be filled
// only in part.
SheetsOptions parseSheetsOptions(const QStringList& args)
{
    SheetsOptions o;
    platform::CommandLine line(programName, programDescription);
    describeOptions(line);
    // A lambda, so that each failing check can leave by a return while the error and help fields
    // are still set below.
    const auto read = [&] {
        // The order matters: parse must succeed before any value is read, and the chain stops at
        // the first failure.
        if (!line.parse(args) ||
            !line.readText(QStringLiteral("connect"), QStringLiteral("a connect string"),
                           o.connect) ||
            !line.readText(QStringLiteral("folder"), QStringLiteral("a folder"), o.folder))
            return false;
        // Names are added as they pass, so with "--open A.xls --open x/y", if the second is
        // refused, A.xls is already in the list when the error is set.
        for (const QString& name : line.values(QStringLiteral("open"))) {
            if (!isPlainFileName(name))
                return line.fail(
                    QStringLiteral("--open needs a plain file name, not %1").arg(name));
            o.open.append(name);
        }
        o.commands = line.isSet(QStringLiteral("commands"));
        o.verbose = line.isSet(QStringLiteral("verbose"));
        o.calc = line.isSet(QStringLiteral("calc"));
        // Checked last, because it needs both the switch and the complete list of names.
        if (o.calc && !o.open.isEmpty())
            return line.fail(
                QStringLiteral("--open has no use with --calc: open the documents in LibreOffice"));
        return true;
    };
    if (!read()) o.error = line.error();
    // Set whether or not the reading failed, so a request for help is not lost behind an error.
    o.help = line.helpAsked();
    return o;
}

} // namespace sheets
