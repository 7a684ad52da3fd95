/*
 * Checks what the charts draw and load, from records written by the test to the text and line
 * segments on each Canvas. A test writes ticks, gives a slot a key, and calls a load, redraw or
 * button method. The first tests fix the geometry and the text lines, the next ones the options
 * and the reference line, then come the samples taken from a growing file, the rules for when a
 * redraw happens, and the room left for the level labels. Segments are picked out by colour:
 * yellow for the price, green and red for the day's limits, white for the reference price. Each
 * test has its own ChartsFixture.
 */
#include "ChartsFixture.h"

#include <platform/ControlSet.h>

#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

using platform::Canvas;
namespace colors = platform::colors;
const QString enel = QStringLiteral("ENEL");

QString dashes(int n)
{
    return QString(n, u'-');
}

bool flat(const Canvas::Segment& s, int x1, int x2)
{
    return s.x1 == x1 && s.x2 == x2 && s.y1 == s.y2;
}

} // namespace

class TestChartDrawing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void singleRecordIsAFlatLine()
    {
        ChartsFixture f;
        f.writeTicks({tickRecord(enel, QStringLiteral("1,500"), QStringLiteral("09:10"))});
        f.chart(0, enel);
        f.chart(10, enel);
        f.charts.RedrawSlot(0);
        f.charts.RedrawSlot(10);

        const auto w = f.window(0).segmentsOf(colors::yellow);
        QCOMPARE(w.size(), size_t(1));
        // With a single sample there is no second point to join, so the line spans the whole plot
        // of the window, from 200 to 2200.
        QVERIFY(flat(w[0], 200, 2200));
        QCOMPARE(w[0].y1, 880); // half way from 1600 to 160
        QVERIFY(flat(f.window(0).segmentsOf(colors::red).at(0), 200, 2200));
        // Green is the day's maximum, 2,000. It is also the top of the scale, which lies at 160,
        // as y grows downwards.
        QCOMPARE(f.window(0).segmentsOf(colors::green).at(0).y1, 160);
        QVERIFY(f.controls.Picture1[0]->isVisible());

        const QStringList lines = f.window(0).textLines();
        // One title line, 13 levels from 2.000 down to 1.000, and the time line with the first
        // time, the last time and the number of samples.
        QCOMPARE(lines.size(), 15);
        QCOMPARE(lines[0], QStringLiteral(" ENEL 1.500 +0.50% 1.500"));
        QCOMPARE(lines[1], QStringLiteral("  ") + dashes(23) + QStringLiteral(" 2.000"));
        QCOMPARE(lines[13], QStringLiteral("  ") + dashes(23) + QStringLiteral(" 1.000"));
        QCOMPARE(lines[14], QStringLiteral(" 09:10||||||||||||||||09:10 1"));

        const auto m = f.main().segmentsOf(colors::yellow);
        QCOMPARE(m.size(), size_t(1));
        QVERIFY(flat(m[0], 700, 8400));
        // Price, change, reference price, time of the last record and number of samples.
        QCOMPARE(f.main().textLines().value(0),
                 QStringLiteral("    ENEL 1.500 +0.50% 1.500  09:10  n. 1"));
        // The plot of the main chart is 8400 - 700 = 7700 wide, and one sample takes all of it.
        QCOMPARE(f.charts.mainXStep, 7700.0);
    }

    void polylineGivesEverySampleTheSameWidth()
    {
        ChartsFixture f;
        f.writeTicks({tickRecord(enel, QStringLiteral("1,000"), QStringLiteral("09:10")),
                      tickRecord(enel, QStringLiteral("2,000"), QStringLiteral("09:11")),
                      tickRecord(enel, QStringLiteral("1,500"), QStringLiteral("12:00"))});
        f.chart(3, enel);
        f.charts.RedrawSlot(3);
        const auto s = f.window(3).segmentsOf(colors::yellow);
        QCOMPARE(s.size(), size_t(3));
        // The plot is 2000 wide, so each of the three samples gets 666.67: 200 + 666.67 is 867,
        // then 1533, then 2200. The times do not count, as the last sample comes almost three
        // hours after the second and is no wider.
        QCOMPARE((QList<int>{s[0].x1, s[0].x2, s[1].x2, s[2].x2}),
                 (QList<int>{200, 867, 1533, 2200}));
        // The first segment is flat at the first price, 1,000, at the bottom. Each later one runs
        // from the previous price to its own: up to 160 for 2,000, then half way down to 880 for
        // 1,500.
        QCOMPARE((QList<int>{s[0].y1, s[0].y2, s[1].y2, s[2].y2}),
                 (QList<int>{1600, 1600, 160, 880}));
    }

    void mainTimeLineSpreadsEighteenLabels()
    {
        ChartsFixture f;
        f.writeTicks({tickRecord(enel, QStringLiteral("1,500"), QStringLiteral("09:10")),
                      tickRecord(enel, QStringLiteral("1,600"), QStringLiteral("17:30"))});
        f.chart(10, enel);
        f.charts.RedrawSlot(10);
        const QStringList lines = f.main().textLines();
        // A title, 20 levels and the time line, which is therefore at index 21.
        QCOMPARE(lines.size(), 22);
        const QString times = lines[21];
        // From 09:10 to 17:30 there are 500 minutes in 17 steps of 29.41, rounded to the nearest
        // minute: 09:39.4 gives 09:39 and 10:08.8 gives 10:09.
        QVERIFY2(times.startsWith(QStringLiteral("       09:10 09:39 10:09 10:38 ")),
                 qPrintable(times));
        QVERIFY(times.endsWith(QStringLiteral(" 17:01 17:30")));
        // Six characters of margin, then 18 labels of a blank and five characters each.
        QCOMPARE(times.size(), 6 + 18 * 6);
    }

    void chartOptions_data()
    {
        // The row's number is both how often the option button is pressed and the number expected
        // in its caption. The grid column refers to the dashed rules and the limits column to the
        // minimum, maximum and reference lines.
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("grid");
        QTest::addColumn<bool>("limits");
        QTest::newRow("graf0 grid, title, minimum and maximum") << 0 << true << true;
        QTest::newRow("graf1 title, minimum and maximum") << 1 << false << true;
        QTest::newRow("graf2 grid and title") << 2 << true << false;
        QTest::newRow("graf3 title only") << 3 << false << false;
    }
    void chartOptions()
    {
        QFETCH(int, option);
        QFETCH(bool, grid);
        QFETCH(bool, limits);
        ChartsFixture f;
        f.writeTicks({tickRecord(enel, QStringLiteral("1,200"), QStringLiteral("09:10")),
                      tickRecord(enel, QStringLiteral("1,800"), QStringLiteral("09:20"))});
        f.chart(0, enel);
        f.chart(10, enel);
        // A new fixture starts at option 0, so the first row presses nothing and checks the
        // caption shown at the start.
        for (int i = 0; i < option; ++i)
            f.charts.NextChartOption();
        QCOMPARE(f.controls.Command11.caption(), QStringLiteral("graf%1").arg(option));
        f.charts.RefreshCharts();

        // Without the grid the dashes become as many blanks, which keeps the level at the end of
        // the line in its column.
        const QString rule = grid ? dashes(23) : QString(23, u' ');
        QCOMPARE(f.window(0).textLines().value(1),
                 QStringLiteral("  ") + rule + QStringLiteral(" 2.000"));
        const QString mainRule = grid ? dashes(103) : QString(103, u' ');
        QCOMPARE(f.main().textLines().value(20), QStringLiteral("  ") + QStringLiteral("-33.33%") +
                                                     mainRule + QStringLiteral(" 1.000"));
        for (Canvas* c : {&f.window(0), &f.main()}) {
            QCOMPARE(c->segmentsOf(colors::red).empty(), !limits);
            QCOMPARE(c->segmentsOf(colors::green).empty(), !limits);
            // The price line does not depend on the option: two samples give two segments in all
            // four.
            QCOMPARE(c->segmentsOf(colors::yellow).size(), size_t(2));
        }
        // The line of the reference price goes with the limits, not with the grid. It can appear
        // here because 1.500 lies inside the scale from 1.000 to 2.000.
        QCOMPARE(f.main().segmentsOf(colors::white).size(), size_t(limits ? 1 : 0));
    }

    void referenceLine_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<int>("whiteY"); // 0: no line
        QTest::addColumn<QString>("topPercent");
        // The top level is 2.000, so the percentage is (2.000 - 1.500) / 1.500 = 33.33%. The line
        // lies at 1970, half way up the scale.
        QTest::newRow("inside the scale") << "1.500" << 1970 << " 33.33%";
        // The line needs a price strictly inside the scale: at 2.000, exactly the top, none is
        // drawn, though the percentages still are.
        QTest::newRow("at the top of the scale") << "2.000" << 0 << "  0.00%";
        // The percentages are worked out for a reference off the scale too: (2 - 4) / 4 is -50%,
        // and (2 - 0.5) / 0.5 in the next row is 300%.
        QTest::newRow("above the scale") << "4.000" << 0 << "-50.00%";
        QTest::newRow("below the scale") << "0.500" << 0 << "300.00%";
        // Without a reference price there is nothing to divide by. Seven blanks fill the place of
        // the percentage, so the rule after it begins in the same column.
        QTest::newRow("no reference price") << "" << 0 << "       ";
    }
    void referenceLine()
    {
        QFETCH(QString, reference);
        QFETCH(int, whiteY);
        QFETCH(QString, topPercent);
        ChartsFixture f;
        f.writeTicks({tickRecord(enel, QStringLiteral("1,500"), QStringLiteral("09:10"))});
        f.chart(10, enel, reference);
        f.charts.RedrawSlot(10);
        const auto white = f.main().segmentsOf(colors::white);
        QCOMPARE(white.size(), size_t(whiteY ? 1 : 0));
        if (whiteY) {
            QVERIFY(flat(white[0], 700, 8400));
            QCOMPARE(white[0].y1, whiteY);
        }
        QVERIFY2(f.main().textLines().value(1).startsWith(QStringLiteral("  ") + topPercent + u'-'),
                 qPrintable(f.main().textLines().value(1)));
        // Drawn last, over the others.
        QCOMPARE(f.main().segments().back().color, colors::yellow);
    }

    void preOpeningHasNoChangeAndNoLimits()
    {
        ChartsFixture f;
        // The mode is set before any drawing, and the records go to the pre-opening file by name,
        // since writeTicks would otherwise use the ordinary tick file.
        f.state.modes.setDataMode(1);
        f.writeTicks({preOpeningRecord(enel, QStringLiteral("1,200"), QStringLiteral("08:20")),
                      preOpeningRecord(enel, QStringLiteral("1,400"), QStringLiteral("08:30"))},
                     f.files.preOpeningTickFile());
        f.chart(0, enel);
        f.chart(10, enel);
        f.charts.RefreshCharts();
        // Pre-opening records carry no minimum or maximum, so the scale comes from the samples
        // themselves: 1,200 and 1,400.
        QCOMPARE(f.slots[10].scaleLow, 1.2);
        QCOMPARE(f.slots[10].scaleHigh, 1.4);
        // The two blanks between the prices enclose the empty change.
        QCOMPARE(f.window(0).textLines().value(0), QStringLiteral(" ENEL 1.400  1.500"));
        QCOMPARE(f.main().textLines().value(0),
                 QStringLiteral("    ENEL 1.400  1.500  08:30  n. 2 PRE APERTURA"));
        for (Canvas* c : {&f.window(0), &f.main()}) {
            QVERIFY(c->segmentsOf(colors::red).empty());
            QVERIFY(c->segmentsOf(colors::green).empty());
            // A reference price is set, but 1.500 lies above the scale's top of 1.4.
            QVERIFY(c->segmentsOf(colors::white).empty());
            QCOMPARE(c->segmentsOf(colors::yellow).size(), size_t(2));
        }
    }

    void keyOfMixedCaseMatchesCapitals()
    {
        ChartsFixture f;
        f.writeTicks(
            {tickRecord(enel, QStringLiteral("1,500"), QStringLiteral("09:10")),
             tickRecord(QStringLiteral("ENI"), QStringLiteral("1,700"), QStringLiteral("09:10")),
             tickRecord(enel, QStringLiteral("1,600"), QStringLiteral("09:20"))});
        f.chart(0, QStringLiteral("Enel"));
        // The file holds the name in capitals and the key is "Enel". Both ENEL records must be
        // found and the ENI record between them left out.
        f.charts.LoadChartSamples(0);
        QCOMPARE(f.charts.series.samplePrices, (std::vector<double>{1.5, 1.6}));
    }

    // Loads one after the other while the file grows: each gives the samples of every record
    // of its key so far, whatever was loaded before it and from the same kept reading.
    void loadsFollowTheGrowingFile_data()
    {
        QTest::addColumn<QList<int>>("order"); // the slots loaded, in turn
        QTest::newRow("one window again and again") << QList<int>{0, 0, 0};
        QTest::newRow("two windows in turn") << QList<int>{0, 1, 0, 1, 1, 0};
        QTest::newRow("a window and the main chart of one key") << QList<int>{0, 10, 10, 0, 1, 10};
        // Slot 2 is never given a key. Loading it must give an empty series and must not disturb
        // what the next load of another slot finds.
        QTest::newRow("a slot without a security between") << QList<int>{0, 2, 0, 2, 1};
    }
    void loadsFollowTheGrowingFile()
    {
        QFETCH(QList<int>, order);
        ChartsFixture f;
        const QString eni = QStringLiteral("ENI");
        f.chart(0, enel);
        f.chart(1, eni);
        f.chart(10, enel);
        std::vector<double> enelPrices;
        std::vector<double> eniPrices;
        for (qsizetype n = 0; n < order.size(); ++n) {
            // Every round adds 10 thousandths to both prices, so no two records of a security are
            // alike: in the third round ENEL is 1,120 and ENI 2,320. A sample that is missing,
            // repeated or out of order therefore shows.
            const auto price = [&](int base) { return base + static_cast<int>(n) * 10; };
            f.writeTicks({tickRecord(enel, QStringLiteral("1,%1").arg(price(100)),
                                     QStringLiteral("09:10")),
                          tickRecord(eni, QStringLiteral("2,%1").arg(price(300)),
                                     QStringLiteral("09:10"))});
            // Both lists grow in every round, whichever slot is loaded. In the last row slot 1 is
            // first loaded in the fifth round and must then give all five ENI prices, 2.300 to
            // 2.340.
            enelPrices.push_back((1000 + price(100)) / 1000.0);
            eniPrices.push_back((2000 + price(300)) / 1000.0);
            const int slot = order[n];
            f.charts.LoadChartSamples(slot);
            const std::vector<double> expected =
                slot == 1 ? eniPrices : slot == 2 ? std::vector<double>() : enelPrices;
            QCOMPARE(f.charts.series.samplePrices, expected);
            QCOMPARE(f.charts.series.sampleCount, static_cast<int>(expected.size()));
            // The lows and the table records run parallel to the prices, one entry for each
            // sample, so they must grow and empty together with them.
            QCOMPARE(f.charts.series.sampleLows.size(), expected.size());
            QCOMPARE(f.charts.series.tableRecords.size(), expected.size());
            QCOMPARE(f.charts.sampleText().count(slot == 1 ? eni : enel),
                     slot == 2 ? 0 : expected.size());
        }
    }

    void recordsWithoutPriceStayInTheText()
    {
        ChartsFixture f;
        // A zero, an empty and a negative price stand before, between and after two valid ones, so
        // that a wrongly taken record would change the count, the first time or the last time.
        const QStringList records = {
            tickRecord(enel, QStringLiteral("0"), QStringLiteral("09:00")),
            tickRecord(enel, QStringLiteral("1,500"), QStringLiteral("09:10")),
            tickRecord(enel, QString(), QStringLiteral("09:15")),
            tickRecord(enel, QStringLiteral("1,600"), QStringLiteral("09:20")),
            tickRecord(enel, QStringLiteral("-1"), QStringLiteral("09:25"))};
        f.writeTicks(records);
        f.chart(0, enel);
        f.charts.LoadChartSamples(0);
        const charts::SampleSeries& s = f.charts.series;
        QCOMPARE(s.sampleCount, 2);
        // The times are those of the first and last samples, not of the first and last records,
        // which would be 09:00 and 09:25.
        QCOMPARE(s.firstSampleTime, QStringLiteral("09:10"));
        QCOMPARE(s.lastSampleTime, QStringLiteral("09:20"));
        QCOMPARE(s.sampleLows, (std::vector<double>{1.0, 1.0}));
        // The text keeps all five records, in file order, each with its line break, so it can hold
        // more lines than there are samples.
        QCOMPARE(f.charts.sampleText(), records.join(quotes::lineBreak) + quotes::lineBreak);
    }

    void sampleTextIsCapped()
    {
        ChartsFixture f;
        QStringList records;
        // A record is 54 characters and 56 with its line break, so 600 of them make 33600, well
        // past the cap.
        for (int i = 0; i < 600; ++i)
            records << tickRecord(enel, QStringLiteral("1,%1").arg(100 + i),
                                  QStringLiteral("10:00"));
        f.writeTicks(records);
        f.chart(10, enel);
        f.charts.LoadChartSamples(10);
        // Collecting stops at the first record that finds the text at 29500 characters or more.
        QCOMPARE(f.charts.sampleText().size(), 527 * 56);
        // After 526 records the text has 29456 characters, so one more is taken and it ends at
        // 29512. Only the text stops there: the samples still come from all 600 records.
        QCOMPARE(f.charts.series.sampleCount, 600);
        QCOMPARE(f.charts.mainReadoutText(), f.charts.sampleText());
    }

    void noRecordKeepsTheWindowAndExplainsTheMainChart()
    {
        ChartsFixture f;
        f.writeTicks(
            {tickRecord(QStringLiteral("ENI"), QStringLiteral("1,700"), QStringLiteral("09:10"))});
        f.chart(0, enel);
        f.chart(10, enel);
        // Labelling clears the window and writes the name. That is the one clear counted below, so
        // the refresh that finds no record must leave the window untouched.
        f.charts.LabelChartWindow(0, enel);
        f.charts.RefreshCharts();
        QCOMPARE(f.window(0).clearCount(), 1);
        QCOMPARE(f.window(0).textLines(), QStringList{enel});
        QCOMPARE(f.main().textLines(),
                 QStringList{QStringLiteral("       ENEL Non disponibile su Divezu.txt !")});
        // The message stands on the fourth line, at 1200, in a font of size 20; afterwards the
        // font size of the canvas must be back at 9, or later text would be drawn too large.
        QCOMPARE(f.main().texts().at(0).y, 3 * 400);
        QCOMPARE(f.main().texts().at(0).fontSize, 20);
        QCOMPARE(f.main().FontSize, 9);
    }

    void slotWithoutSecurityHasNoData()
    {
        ChartsFixture f;
        // Both files hold a record, and slot 10 has an empty key. An empty key must match nothing,
        // and not every line, in the ticks as well as in the history.
        f.writeTicks({tickRecord(enel, QStringLiteral("1,500"), QStringLiteral("09:10"))});
        f.writeHistory({QStringLiteral(">15/03/2000"), QStringLiteral("ENEL              1,500")});
        f.state.modes.setHistoryShown(true);
        f.charts.RedrawSlot(10);
        QCOMPARE(f.charts.series.sampleCount, 0);
        QCOMPARE(f.charts.history.recordsTaken, 0);
        // The same message as for a missing security, with an empty name between its blanks.
        QCOMPARE(f.main().textLines().value(0),
                 QStringLiteral("        Non disponibile su Divezu.txt !"));
    }

    void redrawsFollowTheCycle()
    {
        ChartsFixture f;
        f.writeTicks(
            {tickRecord(enel, QStringLiteral("1,500"), QStringLiteral("09:10")),
             tickRecord(QStringLiteral("ENI"), QStringLiteral("1,700"), QStringLiteral("09:10"))});
        f.chart(0, enel);
        f.chart(1, QStringLiteral("ENI"));
        f.chart(10, QStringLiteral("eni"));
        f.state.linkActive = true;
        // The buffer holds what the cycle brought, here ENI alone. Window 0 shows ENEL and stays
        // as it is, while window 1 and the main chart are redrawn, the latter although its key is
        // in small letters.
        f.state.tickBuffer.append(
            tickRecord(QStringLiteral("ENI"), QStringLiteral("1,700"), QStringLiteral("09:10")));
        f.charts.RedrawAfterCycle();
        QCOMPARE(f.window(0).clearCount(), 0);
        QCOMPARE(f.window(1).clearCount(), 1);
        QCOMPARE(f.main().clearCount(), 1);

        // A stopped link stops the visit.
        f.state.linkActive = false;
        f.charts.RedrawAfterCycle();
        // Still the 1 from the first call, though the buffer has not changed.
        QCOMPARE(f.window(1).clearCount(), 1);

        // No refresh while a capture parses, nor without quote data.
        f.state.linkActive = true;
        f.state.captureIdle = false;
        f.charts.RefreshCharts();
        // Window 0 has a key and a record in the file, so a refresh that ran would have cleared
        // it.
        QCOMPARE(f.window(0).clearCount(), 0);
        f.state.captureIdle = true;
        // Replaces the length that writeTicks recorded. The file itself still has its records, so
        // it is this value, not the content, that holds the refresh back.
        f.state.dataFileLength = 0;
        f.charts.RefreshCharts();
        QCOMPARE(f.window(0).clearCount(), 0);
    }

    void displayButtons()
    {
        ChartsFixture f;
        f.writeTicks({tickRecord(enel, QStringLiteral("1,500"), QStringLiteral("09:10"))});
        f.chart(2, enel);
        f.chart(10, enel);
        // No redraw is asked for in this test: the segments checked below exist because the button
        // methods redraw by themselves.
        f.charts.ToggleWindowBold();
        QVERIFY(f.controls.Command5.isBold());
        QCOMPARE(f.window(2).segments().at(0).width, 2);
        // The two bold settings are separate: the main chart keeps a pen of 1 while the windows
        // use 2.
        QCOMPARE(f.main().segments().at(0).width, 1);
        f.charts.ToggleWindowBold();
        QVERIFY(!f.controls.Command5.isBold());
        QCOMPARE(f.window(2).segments().at(0).width, 1);

        f.charts.ToggleMainBold();
        QVERIFY(f.controls.Label8.isBold());
        QCOMPARE(f.main().segments().at(0).width, 2);
        f.charts.ToggleMainBack();
        // The background switches between two colours, so a second press brings navy back.
        QCOMPARE(f.main().BackColor(), platform::rgb(0, 0, 192));
        f.charts.ToggleMainBack();
        QCOMPARE(f.main().BackColor(), colors::navy);

        // Starting from graf0, the fourth press comes round to graf0 again.
        for (const char* caption : {"graf1", "graf2", "graf3", "graf0"}) {
            f.charts.NextChartOption();
            QCOMPARE(f.controls.Command11.caption(), QLatin1String(caption));
        }
    }

    // The price, minimum and maximum lines end where the level labels begin: the labels'
    // first digits stay clear of them, even with the bold pen (two pixels at the classic
    // 15 twips a pixel), and a seven-character level fits inside the picture.
    void levelLabelsClearTheLines_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<int>("pictureWidth");
        QTest::newRow("window") << 0 << false << 2895;
        QTest::newRow("window, bold") << 0 << true << 2895;
        QTest::newRow("main chart") << 10 << false << 9135;
        QTest::newRow("main chart, bold") << 10 << true << 9135;
    }
    void levelLabelsClearTheLines()
    {
        QFETCH(int, slot);
        QFETCH(bool, bold);
        QFETCH(int, pictureWidth);
        ChartsFixture f;
        // The two prices equal the day's maximum and minimum, so the price line runs between both
        // ends of the scale, and levels such as 191.990 have the full seven characters.
        f.writeTicks({tickRecord(enel, QStringLiteral("191,99"), QStringLiteral("09:10"),
                                 QStringLiteral("101,99"), QStringLiteral("191,99")),
                      tickRecord(enel, QStringLiteral("101,99"), QStringLiteral("09:20"),
                                 QStringLiteral("101,99"), QStringLiteral("191,99"))});
        f.chart(slot, enel, QStringLiteral("150.000"));
        if (bold) slot == 10 ? f.charts.ToggleMainBold() : f.charts.ToggleWindowBold();
        f.charts.RedrawSlot(slot);
        Canvas& c = slot == 10 ? f.main() : f.window(slot);
        // The rightmost end of all segments, of whatever colour, and the widest pen are taken
        // together, which is the strictest case for the labels.
        int linesEnd = 0;
        int pen = 0;
        for (const Canvas::Segment& s : c.segments()) {
            linesEnd = std::max({linesEnd, s.x1, s.x2});
            pen = std::max(pen, s.width);
        }
        QVERIFY(linesEnd > 0);
        // Matches a text that is only a blank and a level with three decimals, so titles,
        // percentages and times are passed over.
        const QRegularExpression level(QStringLiteral("^ \\d+\\.\\d{3}$"));
        int labels = 0;
        for (const Canvas::Text& t : c.texts()) {
            if (!level.match(t.text).hasMatch()) continue;
            ++labels;
            // The blank before the digits is part of the label.
            const int digits = t.x + c.charWidth(t.fontSize);
            // The pen's width is in pixels and positions are in twips: a bold pen of 2 needs 2 *
            // 15 = 30 twips beyond the end of the line.
            QVERIFY2(digits >= linesEnd + pen * 15, qPrintable(QString::number(digits)));
            const int end = t.x + static_cast<int>(t.text.size()) * c.charWidth(t.fontSize);
            QVERIFY2(end <= pictureWidth, qPrintable(QString::number(end)));
        }
        // Makes sure that the loop did find its labels, 20 on the main chart and 13 in a window;
        // without it, a pattern that matched nothing would pass.
        QCOMPARE(labels, slot == 10 ? 20 : 13);
    }
};

// No windows are needed, since the drawings are read back from the canvases as lists of segments
// and texts, so a core application is enough.
QTEST_GUILESS_MAIN(TestChartDrawing)
#include "test_chart_drawing.moc"
