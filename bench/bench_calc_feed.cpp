// How long a send of the program takes to reach the cells of a document open in LibreOffice
// Calc: the program's whole send (cold conversation opened on the session bus, one poke,
// closed) through kevro-sheets --calc and its bridge into a headless LibreOffice started
// here. The poke returns once LibreOffice has set the cells, so its time is the time until
// they hold the new values. Prints the median, 95th percentile and maximum of each block.
// Usage: dbus-run-session -- bench_calc_feed [sends]

#include "CalcOffice.h"

#include <platform/DBusDdeClient.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>

namespace {

// A block of the shape of one of the program's sends: a text in the first cell of every
// row, prices in the others, a time as text in one column; `headRows` rows of one cell first.
QString block(int headRows, int rows, int columns, int round)
{
    QString text;
    for (int r = 0; r < headRows; ++r)
        text += QStringLiteral("Titolo %1\r\n").arg(round);
    for (int r = 0; r < rows; ++r) {
        QStringList fields{QStringLiteral("TITOLO%1").arg(r)};
        for (int c = 1; c < columns; ++c)
            fields.append(c == columns - 1 ? QStringLiteral("10:%1").arg(round % 60, 2, 10,
                                                                         QLatin1Char('0'))
                                           : QString::number(1.25 * (r + c) + round, 'f', 3));
        text += fields.join(u'\t') + QStringLiteral("\r\n");
    }
    return text;
}

struct Send {
    const char* what;
    QString workbook;
    QString item;
    int headRows, rows, columns;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int sends = argc > 1 ? std::max(1, atoi(argv[1])) : 50;

    QElapsedTimer startTimer;
    startTimer.start();
    CalcOffice office;
    if (!office.start()) {
        std::fprintf(stderr, "LibreOffice did not start\n");
        return 1;
    }
    std::printf("LibreOffice up (headless, new profile): %lld ms\n",
                static_cast<long long>(startTimer.elapsed()));
    for (const QString& name : {QStringLiteral("Divezu0.ods"), QStringLiteral("dazorez.aza"),
                                QStringLiteral("Divezu.xls")})
        if (!office.create(name)) return 1;

    QProcess sheets;
    sheets.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sheets.start(QStringLiteral(SHEETS_PROGRAM),
                 {QStringLiteral("--calc"), QStringLiteral("--connect"), office.connect});
    if (!sheets.waitForReadyRead(CalcOffice::waitMs)) return 1;

    platform::DBusDdeClient bus;
    const Send kinds[] = {
        {"list sheet 260x9", QStringLiteral("Divezu0.xls"), QStringLiteral("r1:r260c1:c9"), 0,
         260, 9},
        {"whole grid 1+399x10", QStringLiteral("dazorez.aza"), QStringLiteral("r1:r400c1:c10"),
         1, 399, 10},
        {"day sheet 399x4", QStringLiteral("Divezu.xls"), QStringLiteral("r2:r400c2:c5"), 0, 399,
         4},
        {"live row 1x4", QStringLiteral("Divezu.xls"), QStringLiteral("r5c2:c5"), 0, 1, 4},
    };
    int failures = 0;
    for (const Send& kind : kinds) {
        QList<double> ms;
        for (int n = 0; n < sends; ++n) {
            const QString text = block(kind.headRows, kind.rows, kind.columns, n);
            QElapsedTimer timer;
            timer.start();
            platform::DdeConversation conversation(&bus);
            conversation.setTopic(QStringLiteral("excel|") + kind.workbook);
            conversation.setItem(kind.item);
            const bool ok = conversation.setLinkKind(platform::LinkKind::Cold) &&
                            conversation.poke(text);
            conversation.setLinkKind(platform::LinkKind::None);
            ms.append(timer.nsecsElapsed() / 1e6);
            if (!ok) ++failures;
        }
        std::sort(ms.begin(), ms.end());
        std::printf("%-22s %4d sends: median %7.1f ms  p95 %7.1f ms  max %7.1f ms\n", kind.what,
                    sends, ms.at(ms.size() / 2), ms.at(std::min<qsizetype>(ms.size() - 1,
                                                                     ms.size() * 95 / 100)),
                    ms.last());
    }
    // The last whole-grid send, read back through LibreOffice itself.
    const QList<QStringList> back = office.read(QStringLiteral("dazorez.aza"), 400, 1, 400, 2);
    std::printf("read back r400c1:c2: %s\n",
                qPrintable(back.value(0).join(QStringLiteral(" | "))));
    std::printf("failed sends: %d\n", failures);
    sheets.terminate();
    sheets.waitForFinished(CalcOffice::waitMs);
    office.stop();
    return failures == 0 ? 0 : 1;
}
