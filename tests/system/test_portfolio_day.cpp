#include "DemoSession.h"
#include "LiteralCut.h"

#include <TempFolder.h>
#include <charts/SampleSeries.h>
#include <quotes/QuoteLine.h>
#include <quotes/QuoteText.h>
#include <views/PortfolioText.h>

#include <QTest>

#include <cmath>

namespace {

using views::Portfolio;

// A Wednesday.
const QDate marketDay(2024, 3, 13);
constexpr double stepSeconds = 1.0;

QString readLatin1(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromLatin1(f.readAll());
}

// The price of a record as the charts read it.
double chartPrice(const QString& record)
{
    return charts::ReadChartRecord(QString(record).replace(u',', u'.')).price;
}

double number(const QString& pageNumber)
{
    return quotes::NumericValue(QString(pageNumber).replace(u',', u'.'));
}

} // namespace

// A trading morning with a portfolio of three holdings, set up and edited the way a user does
// it between Stop and Start: every gain the grid shows is logged once into the day's quote
// file, and the charts read it back as the grid showed it, to the digits the record holds.
class TestPortfolioDay : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void gainsAreLoggedAsShown()
    {
        TempFolder temp;
        DemoSession run(temp.dir.path(), QDateTime(marketDay, QTime(9, 30)));
        QVERIFY2(run.ready(), qPrintable(run.failure));
        app::Kevro& kevro = *run.kevro;
        Portfolio& portfolio = kevro.portfolioView;
        const QString tickPath = temp.folder.path(kevro.files.tickFile());

        qsizetype seen = 0;
        QString lastField;
        QList<double> logged;
        int mismatches = 0;
        const auto afterCycle = [&] {
            const QString text = readLatin1(tickPath);
            const QString appended = text.mid(seen);
            seen = text.size();
            const QString shown =
                portfolio.Grid2.cell(Portfolio::totalsRow, Portfolio::todayGainColumn);
            const double gain = views::AmountValue(shown);
            const QString field = quotes::rightAligned(quotes::GainFieldText(gain), 6);
            QStringList records;
            QVERIFY(literal::splitRecords(appended, 54, &records));
            int ours = 0;
            for (const QString& r : std::as_const(records)) {
                if (!r.startsWith(QStringLiteral("Divezu1.cfg "))) continue;
                ++ours;
                logged << chartPrice(r);
                if (literal::cols(r, 17, 22) != field ||
                    chartPrice(r) != quotes::NumericValue(field))
                    ++mismatches;
                QCOMPARE(literal::cols(r, 32, 36), kevro.clock.time().toString("hh:mm"));
            }
            // A positive gain that the last record does not hold yet is logged in its cycle.
            QCOMPARE(ours, gain > 0 && field != lastField ? 1 : 0);
            if (ours > 0) lastField = field;
        };

        run.open();
        run.clickStartStop(afterCycle);
        run.runUntil(QTime(9, 32), stepSeconds, afterCycle);
        run.clickStartStop();
        QVERIFY(!kevro.state.linkActive);

        // Three securities that rose since yesterday; the portfolio starts empty.
        QList<int> rows;
        for (int row = 1; row < kevro.store.gridRowCount() && rows.size() < 3; ++row) {
            const QString line = kevro.store.line(row);
            if (!literal::isPriced(line)) continue;
            const double up =
                number(literal::cols(line, 28, 34)) - number(literal::cols(line, 71, 77));
            if (up > 0.05) rows << row;
        }
        QCOMPARE(rows.size(), 3);
        portfolio.PortfolioButtonClick();
        QVERIFY(kevro.controls.Grid2.isVisible());
        portfolio.Grid2Click(Portfolio::insertRow, Portfolio::commandColumn);
        QVERIFY(kevro.state.modes.portfolioInsertMode());
        for (int i = 0; i < 3; ++i) {
            portfolio.Grid2Click(Portfolio::firstHoldingRow + i, Portfolio::nameColumn);
            kevro.grid.Grid1Click(rows[i]); // insert mode: the clicked security is held
        }
        for (int i = 0; i < 3; ++i)
            QCOMPARE(portfolio.Grid2.cell(Portfolio::firstHoldingRow + i, Portfolio::nameColumn),
                     literal::cols(kevro.store.line(rows[i]), 2, 17));

        const auto typeInto = [&](int row, int column, const QString& text) {
            portfolio.Grid2Click(row, column);
            portfolio.Grid2KeyPress(27);
            for (QChar c : text)
                portfolio.Grid2KeyPress(c.unicode());
        };
        // Shares bought so that the day's gain comes near the target, then trade on.
        const auto holdFor = [&](double target, const QTime& until) {
            if (!kevro.state.modes.portfolioInsertMode())
                portfolio.Grid2Click(Portfolio::insertRow, Portfolio::commandColumn);
            for (int i = 0; i < 3; ++i) {
                const QString line = kevro.store.line(rows[i]);
                const double up =
                    number(literal::cols(line, 28, 34)) - number(literal::cols(line, 71, 77));
                const int row = Portfolio::firstHoldingRow + i;
                typeInto(row, Portfolio::purchaseColumn, QStringLiteral("1.5"));
                typeInto(
                    row, Portfolio::purchaseColumn + 1,
                    QString::number(std::max(1.0, std::ceil(target / 3 / std::max(up, 0.01)))));
            }
            portfolio.Grid2Click(Portfolio::saveRow, Portfolio::commandColumn);
            QVERIFY(!kevro.state.modes.portfolioInsertMode());
            run.clickStartStop(afterCycle);
            QVERIFY(kevro.state.linkActive);
            run.runUntil(until, stepSeconds, afterCycle);
            run.clickStartStop();
        };
        holdFor(300, QTime(9, 40));
        holdFor(3000, QTime(9, 48));
        holdFor(30000, QTime(9, 56));

        qInfo("%d cycles, %d gains logged, the last %.1f", run.cycles, int(logged.size()),
              logged.isEmpty() ? 0.0 : logged.last());
        QCOMPARE(mismatches, 0);
        // The main chart of the portfolio's gains (a click on the total) draws just these.
        kevro.chartSlots[quotes::mainChartSlot].securityKey = kevro.files.portfolioFile(1);
        kevro.charts.LoadChartSamples(quotes::mainChartSlot);
        QCOMPARE(QList<double>(kevro.charts.series.samplePrices.cbegin(),
                               kevro.charts.series.samplePrices.cend()),
                 logged);
        QVERIFY(logged.size() >= 3);
        const auto any = [&](auto test) {
            return std::any_of(logged.cbegin(), logged.cend(), test);
        };
        QVERIFY(any([](double g) { return g > 0 && g < 1000; }));
        QVERIFY(any([](double g) { return g > 1000 && g < 10000; }));
        QVERIFY(any([](double g) { return g > 10000; }));
        // Saved as edited: the three holdings with the last share counts.
        const QStringList saved = *temp.folder.readLines(kevro.files.portfolioFile(1));
        QCOMPARE(saved.size(), 251);
        QVERIFY(saved[1].startsWith(literal::cols(kevro.store.line(rows[0]), 2, 17) +
                                    QStringLiteral("******1.5*")));
        QCOMPARE(saved[4], QString(18, u'*'));
    }
};

QTEST_GUILESS_MAIN(TestPortfolioDay)
#include "test_portfolio_day.moc"
