#include "SheetsOptions.h"

#include "WorkbookFile.h"

namespace sheets {

QString sheetsUsage()
{
    return QStringLiteral(
        "kevro-sheets [--folder DIR] [--open NAME ...] [--commands] [--verbose]\n"
        "  Serves DDE service \"excel\" on the session bus: one topic per open workbook.\n"
        "  Every change is saved as DIR/NAME.xlsx (NAME.xls becomes NAME.xlsx).\n"
        "  --commands reads lines from standard input: open NAME, close NAME, list, quit.\n"
        "kevro-sheets --calc [--connect STRING] [--verbose]\n"
        "  Serves the documents open in a running LibreOffice instead (needs python3-uno).\n"
        "  STRING is what LibreOffice was started to accept, by default\n"
        "  socket,host=127.0.0.1,port=2002;urp;  (soffice --accept=\"...\").\n"
        "  Ctrl-C or SIGTERM ends it.\n");
}

SheetsOptions parseSheetsOptions(const QStringList& args)
{
    SheetsOptions o;
    auto fail = [&o](const QString& why) {
        o.error = why;
        return o;
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.help = true;
        } else if (a == QLatin1String("--commands")) {
            o.commands = true;
        } else if (a == QLatin1String("--verbose")) {
            o.verbose = true;
        } else if (a == QLatin1String("--calc")) {
            o.calc = true;
        } else if (a == QLatin1String("--connect")) {
            if (!hasValue || args.at(i + 1).isEmpty())
                return fail(QStringLiteral("--connect needs a connect string"));
            o.connect = args.at(++i);
        } else if (a == QLatin1String("--folder")) {
            if (!hasValue || args.at(i + 1).isEmpty())
                return fail(QStringLiteral("--folder needs a folder"));
            o.folder = args.at(++i);
        } else if (a == QLatin1String("--open")) {
            if (!hasValue) return fail(QStringLiteral("--open needs a workbook name"));
            const QString name = args.at(++i);
            if (!isPlainFileName(name))
                return fail(QStringLiteral("--open needs a plain file name, not %1").arg(name));
            o.open.append(name);
        } else {
            return fail(QStringLiteral("unknown option: %1").arg(a));
        }
    }
    if (o.calc && !o.open.isEmpty())
        return fail(
            QStringLiteral("--open has no use with --calc: open the documents in LibreOffice"));
    return o;
}

} // namespace sheets
