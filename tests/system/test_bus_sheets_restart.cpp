#include "BusFeedRun.h"
#include "FeedText.h"

#include <TempFolder.h>
#include <XlsxReadBack.h>
#include <quotes/QuoteLine.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QProcess>
#include <QTest>

#include <csignal>

namespace {

const QString sheetsBusName = QStringLiteral("org.kevro.dde.excel");
const QString dayBook = QStringLiteral("Divezu.xls");
// Bounded waits for the other process; they bound a hang, they are no speed goal.
constexpr int waitMs = 10000;
// A Wednesday, in the trading hours.
const QDateTime start(QDate(2024, 3, 13), QTime(10, 0));

} // namespace

// The chart transfer of a day into kevro-sheets as a process of its own on the session bus,
// while kevro-sheets is killed and started again: each new kevro-sheets carries on from the
// file the one before wrote, so the workbook ends with every row of the day.
class TestBusSheetsRestart : public QObject, BusFeedRun {
    Q_OBJECT

    TempFolder temp;
    std::unique_ptr<QProcess> sheets;
    QString sheetsErrors; // what every kevro-sheets of the run said on standard error

    QString folder() { return temp.folder.path("sheets"); }

    QString nextLine()
    {
        while (!sheets->canReadLine())
            if (!sheets->waitForReadyRead(waitMs)) return QString();
        return QString::fromLocal8Bit(sheets->readLine()).trimmed();
    }

    bool startSheets()
    {
        sheets = std::make_unique<QProcess>();
        sheets->setProgram(QStringLiteral(SHEETS_PROGRAM));
        sheets->setArguments({QStringLiteral("--folder"), folder(), QStringLiteral("--open"),
                              dayBook, QStringLiteral("--verbose")});
        sheets->start();
        return sheets->waitForStarted(waitMs) && nextLine().startsWith(QLatin1String("serving")) &&
               QDBusConnection::sessionBus().interface()->isServiceRegistered(sheetsBusName);
    }

    // Waits until the day sheet's file holds every poke kevro-sheets took so far: each poke of
    // the transfer changes cells, and a save follows it within a second.
    bool waitUntilSaved()
    {
        bool due = false;
        while (sheets->canReadLine() || due) {
            const QString line = nextLine();
            if (line.isEmpty()) return false;
            if (line.startsWith(QLatin1String("poke "))) due = true;
            if (line == QStringLiteral("saved ") + folder() + QStringLiteral("/Divezu.xlsx"))
                due = false;
        }
        return true;
    }

    void endSheets(int signal)
    {
        ::kill(pid_t(sheets->processId()), signal);
        QVERIFY(sheets->waitForFinished(waitMs));
        sheetsErrors += QString::fromLocal8Bit(sheets->readAllStandardError());
    }

    // The rows from 5 on as kevro-sheets holds them, asked over a conversation of the test's own.
    QStringList dayRows(int lastRow)
    {
        platform::DdeConversation probe(bus.get());
        probe.setTopic(QStringLiteral("excel|") + dayBook);
        if (!probe.setLinkKind(platform::LinkKind::Cold)) return {};
        probe.setItem(QStringLiteral("r5:r%1c2:c5").arg(lastRow));
        if (!probe.request()) return {};
        QStringList rows = probe.text().split(QStringLiteral("\r\n"));
        rows.removeLast();
        return rows;
    }

    QStringList hiddenFiles()
    {
        return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(
            QRegularExpression(QStringLiteral("^\\.")));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(),
                 "no session bus; run under dbus-run-session");
        QVERIFY(startSheets());
        const QString failure = begin(temp, start);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void cleanupTestCase()
    {
        run.reset();
        if (sheets && sheets->state() != QProcess::NotRunning) {
            sheets->kill();
            sheets->waitForFinished(waitMs);
        }
    }

    void everyRowOfTheDayOutlastsTwoKills()
    {
        app::Kevro& k = *run->kevro;
        run->runUntil(QTime(10, 20), 1.0); // the morning's records, for the prepared sheet
        run->clickStartStop(); // the sheets are prepared with the link stopped
        const QString key = quotes::cut(k.store.line(1), quotes::line::name);
        k.chartSlots[0].securityKey = key;
        k.chartTransfer.ToggleChartTransfer();
        k.charts.ChartWindowClick(0);
        QVERIFY(k.state.modes.chartTransferOn());
        const int prepared = k.chartTransfer.nextChartRow;
        QVERIFY(prepared > 5);
        run->clickStartStop();

        for (int kills = 0; kills <= 2; ++kills) {
            // A few live rows, then kevro-sheets killed as soon as it saved them, between two
            // capture cycles, and started again.
            const int before = k.chartTransfer.nextChartRow;
            for (int cycle = 0; cycle < 60 && k.chartTransfer.nextChartRow < before + 4; ++cycle)
                nextCycle();
            QVERIFY(k.chartTransfer.nextChartRow >= before + 4);
            QVERIFY(k.state.modes.chartTransferOn());
            if (kills == 2) break;
            QVERIFY(waitUntilSaved());
            const QStringList held = dayRows(k.chartTransfer.nextChartRow - 1);
            QCOMPARE(held.size(), k.chartTransfer.nextChartRow - 5);
            endSheets(SIGKILL);
            QVERIFY(startSheets());
            // The new kevro-sheets holds what the killed one had, and nothing it left behind.
            QCOMPARE(dayRows(k.chartTransfer.nextChartRow - 1), held);
            QCOMPARE(hiddenFiles(), QStringList());
        }
        run->clickStartStop();
        endSheets(SIGTERM);
        QCOMPARE(sheets->exitStatus(), QProcess::NormalExit);
        QCOMPARE(sheets->exitCode(), 0);
        QCOMPARE(sheetsErrors, QString());

        // Row 4 + n holds record n of the security in the quote file, from the preparation
        // through every live row of the three kevro-sheets.
        const QStringList records = recordsOf(temp.folder.path(k.files.tickFile()), key);
        const int rows = k.chartTransfer.nextChartRow - 5;
        QCOMPARE(int(records.size()), rows);
        QString error;
        const std::optional<ReadCells> cells =
            readBackXlsx(folder() + QStringLiteral("/Divezu.xlsx"), &error);
        QVERIFY2(cells, qPrintable(error));
        ReadCells expected;
        expected.insert({2, 2}, cells->value({2, 2}));
        QVERIFY(expected.value({2, 2}).startsWith(QStringLiteral("s:Titolo: ") + key));
        expected.insert({4, 3}, QStringLiteral("s:Flash"));
        expected.insert({4, 4}, QStringLiteral("s:Min"));
        expected.insert({4, 5}, QStringLiteral("s:Max"));
        for (int i = 0; i < rows; ++i) {
            const QString& r = records.at(i);
            expected.insert({5 + i, 2}, QStringLiteral("s:") + quotes::cut(r, quotes::sheet::recordTime));
            expected.insert({5 + i, 3}, numberOf(quotes::cut(r, quotes::sheet::recordPrice)));
            expected.insert({5 + i, 4}, numberOf(quotes::cut(r, quotes::sheet::recordLow)));
            expected.insert({5 + i, 5}, numberOf(quotes::cut(r, quotes::sheet::recordHigh)));
        }
        QCOMPARE(*cells, expected);
        qInfo("%d rows of %s in the day sheet, %d of them live through three kevro-sheets", rows,
              qPrintable(key.trimmed()), rows - (prepared - 5));
        // The file is the workbook: no copies beside it, nothing half-written.
        QCOMPARE(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                          QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Divezu.xlsx")});
    }
};

QTEST_GUILESS_MAIN(TestBusSheetsRestart)
#include "test_bus_sheets_restart.moc"
