#include "SheetsOptions.h"

#include "WorkbookFile.h"

namespace sheets {

QString sheetsUsage()
{
    return QStringLiteral(
        "kevro-sheets [--folder DIR] [--open NAME ...] [--commands] [--verbose]\n"
        "  Serves DDE service \"excel\" on the session bus: one topic per open workbook.\n"
        "  Every change is saved as DIR/NAME.xlsx (NAME.xls becomes NAME.xlsx).\n"
        "  --commands reads lines from standard input: open NAME, close NAME, list, quit.\n");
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
    return o;
}

} // namespace sheets
