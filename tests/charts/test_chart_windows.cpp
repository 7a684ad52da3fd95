/*
 * Tests the large chart of slot 10 and its history part through the text, line segments, captions
 * and messages that a `Charts` object leaves in its fixture. Each test writes a tick file, and
 * mostly a history file, assigns securities to slots, then triggers a redraw by a toggle, a click
 * or a direct call. The upper part of the chart plots the day's records and the part from y 4000
 * down plots the history; both run from x 700 to x 8400. State carries over between calls: a
 * readout fixes the point that a later double-click starts from, and a start date lasts for one
 * redraw.
 */
#include "ChartsFixture.h"

#include <QTest>

namespace {

namespace colors = platform::colors;
const QString enel = QStringLiteral("ENEL");

// Builds one fixed-width history line: the name fills 16 columns and the price is right-aligned in
// the next 7, so ENEL at 1,500 gives ENEL, 12 blanks, 2 blanks and 1,500, 23 characters in all.
QString historyRecord(const QString& name, const QString& price)
{
    return quotes::padRight(name, 16) + quotes::rightAligned(price, 7);
}

// Three days of ENEL, with another security and a day without ENEL in between.
QStringList threeDays()
{
    // A line starting with > dates the records below it until the next such line. ENEL has three
    // points here, on the 14th, 15th and 17th, and the span from first to last is also three days,
    // so both numbers in the title read 3.
    return {QStringLiteral(">14/03/2000"),
            historyRecord(enel, QStringLiteral("1,500")),
            historyRecord(QStringLiteral("ENI"), QStringLiteral("9,000")),
            QStringLiteral(">15/03/2000"),
            historyRecord(enel, QStringLiteral("1,600")),
            QStringLiteral(">16/03/2000"),
            historyRecord(QStringLiteral("ENI"), QStringLiteral("9,100")),
            QStringLiteral(">17/03/2000"),
            historyRecord(enel, QStringLiteral("1,400"))};
}

struct HistoryFixture : ChartsFixture {
    HistoryFixture()
    {
        // Three records split the 7700 units of plot width into steps of 7700 / 3, about 2566.67,
        // which the readout tests rely on.
        writeTicks({tickRecord(enel, QStringLiteral("1,500"), QStringLiteral("09:10")),
                    tickRecord(enel, QStringLiteral("1,600"), QStringLiteral("09:20")),
                    tickRecord(enel, QStringLiteral("1,550"), QStringLiteral("09:30"))});
        // Slot 10 feeds the large chart; slot 0 gives the transfer test a second chart of the same
        // security.
        chart(0, enel);
        chart(10, enel);
    }
    // The lines of the historical part: from its title at y 4000 down.
    QStringList historyLines()
    {
        QStringList out;
        // The map sorts by y, so lines come out from top to bottom whatever order they were drawn
        // in, and pieces drawn at one height are joined in drawing order.
        QMap<int, QString> byY;
        for (const auto& t : main().texts())
            if (t.y >= 4000) byY[t.y] += t.text;
        for (const QString& l : byY)
            out << l;
        return out;
    }
};

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data runs first and
// supplies the rows for its namesake, which then runs once per row with a fresh fixture.
class TestChartWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void historySwitch()
    {
        HistoryFixture f;
        // No history file exists yet, so the switch reports that and the mode stays off.
        f.charts.ToggleHistory();
        QCOMPARE(f.messenger.messages, QStringList{QStringLiteral("Non trovo i dati storici !")});
        QCOMPARE(f.controls.Label11.caption(), QStringLiteral("Sto=0"));

        f.writeHistory(threeDays());
        // Hidden beforehand so that the visibility check below can only pass if the switch shows
        // the label.
        f.controls.Label7.hide();
        f.charts.ToggleHistory();
        QCOMPARE(f.controls.Label11.caption(), QStringLiteral("Sto=1"));
        QVERIFY(f.controls.Label7.isVisible());
        QCOMPARE(f.controls.Picture2.height(), 6015);
        QCOMPARE(f.messenger.stayMessages.last(), QStringLiteral("Attendi Elaborazione Grafico !"));
        QVERIFY(f.messenger.hides > 0);
        const QStringList lines = f.historyLines();
        QCOMPARE(lines.value(0),
                 QString(20, u' ') + QStringLiteral("Storico ENEL 3 Giorni dal "
                                                    "14/03/2000 al 17/03/2000  [ 3 ]"));
        // The title, eight lines of the scale area and the line of dates make ten, so index 9 is
        // the last one.
        QCOMPARE(lines.size(), 1 + 8 + 1);
        // The top of the scale is the highest price measured from the lowest: (1.600 - 1.400) /
        // 1.400 = 14.29%.
        QVERIFY(lines[1].startsWith(QStringLiteral("   14.29%-")));
        QVERIFY(lines[1].endsWith(QStringLiteral("- 1.600")));
        QVERIFY(lines[9].startsWith(
            QStringLiteral("       14/03 14/03 14/03 15/03 15/03 15/03 15/03")));
        QVERIFY(lines[9].endsWith(QStringLiteral(" 17/03")));
        const auto green = f.main().segmentsOf(colors::green);
        // The intraday maximum line first, then the three history points.
        QCOMPARE(green.back().x2, 8400);
        QCOMPARE(green.back().y2, 5500);
        QCOMPARE(f.charts.historyListing(),
                 QStringLiteral(" Storico di ENEL\r\n    Data     Quotaz\r\n"
                                " 14/03/2000   1,500\r\n 15/03/2000   1,600\r\n"
                                " 17/03/2000   1,400\r\n"));
        // The readout text holds one piece of 21 characters per point, as long as a listing line:
        // a blank, 10 for the date, 8 for blanks and price, 2 for CR LF. The two heading lines are
        // not part of it.
        QCOMPARE(f.charts.historyReadoutText().size(), 3 * 21);

        f.charts.ToggleHistory();
        QCOMPARE(f.controls.Label11.caption(), QStringLiteral("Sto=0"));
        QCOMPARE(f.controls.Picture2.height(), 4300);
        QVERIFY(!f.controls.Label7.isVisible());
        QVERIFY(f.historyLines().isEmpty());
    }

    // With no start date given, the history begins at the first day that has the security, here
    // the 15th and not the 14th. Giorni counts the days between the two dates, so a single day
    // gives 0, while the number in brackets counts points and gives 1.
    void historyPointOnOneDay()
    {
        HistoryFixture f;
        f.writeHistory({QStringLiteral(">14/03/2000"),
                        historyRecord(QStringLiteral("ENI"), QStringLiteral("9,000")),
                        QStringLiteral(">15/03/2000"),
                        historyRecord(enel, QStringLiteral("1,500"))});
        f.charts.ToggleHistory();
        QCOMPARE(f.historyLines().value(0).trimmed(),
                 QStringLiteral("Storico ENEL 0 Giorni dal 15/03/2000 al 15/03/2000  [ 1 ]"));
        const auto green = f.main().segmentsOf(colors::green);
        const auto& last = green.back();
        // A single point takes the whole plot width and is drawn as one level line from 700 to
        // 8400.
        QCOMPARE((QList<int>{last.x1, last.x2}), (QList<int>{700, 8400}));
        QCOMPARE(last.y1, last.y2);
    }

    void historyListingOfUnusualFiles_data()
    {
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<QString>("records"); // the listing after its two heading lines
        const QString at15 = QStringLiteral(" 15/03/2000   1,600\r\n");
        // A record without a date is still listed. The empty date takes no room, so the price
        // moves left and the line is filled with blanks to the usual 19 characters.
        QTest::newRow("records before the first date line")
            << QStringList{historyRecord(enel, QStringLiteral("1,500")),
                           QStringLiteral(">15/03/2000"),
                           historyRecord(enel, QStringLiteral("1,600"))}
            << QStringLiteral("    1,500          \r\n") + at15;
        QTest::newRow("a date mark without a date")
            << QStringList{QStringLiteral(">"), historyRecord(enel, QStringLiteral("1,500")),
                           QStringLiteral(">15/03/2000"),
                           historyRecord(enel, QStringLiteral("1,600"))}
            << QStringLiteral("    1,500          \r\n") + at15;
        // The key matches anywhere in the line and without regard to case, so XENEL and enel both
        // count as ENEL.
        QTest::newRow("the key inside a longer name, in other case")
            << QStringList{QStringLiteral(">14/03/2000"),
                           historyRecord(QStringLiteral("XENEL"), QStringLiteral("1,500")),
                           QStringLiteral(">15/03/2000"),
                           historyRecord(QStringLiteral("enel"), QStringLiteral("1,600"))}
            << QStringLiteral(" 14/03/2000   1,500\r\n") + at15;
        // Records of one day are not merged, and one with a blank price keeps its line with the
        // price columns empty.
        QTest::newRow("two records on one day, a price of blanks")
            << QStringList{QStringLiteral(">15/03/2000"),
                           historyRecord(enel, QStringLiteral("1,600")),
                           historyRecord(enel, QString())}
            << at15 + QStringLiteral(" 15/03/2000        \r\n");
    }
    void historyListingOfUnusualFiles()
    {
        QFETCH(QStringList, history);
        QFETCH(QString, records);
        HistoryFixture f;
        f.writeHistory(history);
        f.charts.ToggleHistory();
        QCOMPARE(f.charts.historyListing(),
                 QStringLiteral(" Storico di ENEL\r\n    Data     Quotaz\r\n") + records);
    }

    void historyStartDates_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("title"); // empty: not available
        QTest::newRow("no start: the whole history")
            << ""
            << "Storico ENEL 3 Giorni dal 14/03/2000 al 17/03/2000  [ 3 ]";
        QTest::newRow("the first date line")
            << "14/03/2000"
            << "Storico ENEL 3 Giorni dal 14/03/2000 al 17/03/2000  [ 3 ]";
        // A given start date is used as the title's first date even when the security has no
        // record that day. From the 16th to the 17th is 1 day, and only the point of the 17th
        // remains.
        QTest::newRow("a day without the security")
            << "16/03/2000"
            << "Storico ENEL 1 Giorni dal 16/03/2000 al 17/03/2000  [ 1 ]";
        QTest::newRow("a date that is not in the file") << "01/01/1999"
                                                        << "";
    }
    void historyStartDates()
    {
        QFETCH(QString, start);
        QFETCH(QString, title);
        HistoryFixture f;
        f.writeHistory(threeDays());
        // Set directly, so that the redraw alone is tested and not the switch.
        f.state.modes.setHistoryShown(true);
        f.state.modes.setReadout(QStringLiteral("old readout"));
        f.charts.historyStartDate = start;
        f.charts.RedrawSlot(10);
        // The redraw uses up the start date, whether or not the file contains it, so the following
        // redraw begins at the start of the file again.
        QCOMPARE(f.charts.historyStartDate, QString());
        const QString shown = f.historyLines().value(0).trimmed();
        if (title.isEmpty()) {
            QCOMPARE(shown, QStringLiteral("ENEL Non disponibile su storico divezu.dax !"));
            QCOMPARE(f.controls.Label9.caption(), QString());
            QCOMPARE(f.charts.historyReadoutText(), QString());
        } else {
            QCOMPARE(shown, title);
        }
    }

    void missingHistoryFileDuringRedraw()
    {
        HistoryFixture f;
        // The mode has to be set by hand here, because the switch refuses to turn it on while the
        // file is missing.
        f.state.modes.setHistoryShown(true);
        f.charts.RedrawSlot(10);
        QVERIFY(f.messenger.messages.contains(QStringLiteral("non trovo il file divezu.dax")));
        QCOMPARE(f.historyLines().value(0).trimmed(),
                 QStringLiteral("ENEL Non disponibile su storico divezu.dax !"));
    }

    // With no security the main chart's history has nothing to look for: an empty key would
    // take every line of the file.
    void historyWithoutSecurity()
    {
        HistoryFixture f;
        f.writeHistory(threeDays());
        f.chart(10, QString());
        f.state.modes.setHistoryShown(true);
        f.charts.RedrawSlot(10);
        // The base class must be named: the fixture's own historyLines() hides the line source of
        // the same name. Its counter staying at 0 shows that the file's lines were never asked
        // for.
        QCOMPARE(f.ChartsFixture::historyLines.selections, 0);
        QCOMPARE(f.charts.history.recordsTaken, 0);
        QCOMPARE(f.charts.historyReadoutText(), QString());
        QVERIFY(f.messenger.messages.isEmpty());
        // A missing file is still reported.
        QVERIFY(f.t.folder.remove(f.state.modes.historyFile()));
        f.charts.RedrawSlot(10);
        QCOMPARE(f.ChartsFixture::historyLines.selections, 0);
        QVERIFY(f.messenger.messages.contains(QStringLiteral("non trovo il file divezu.dax")));
    }

    // A security without records leaves no readout of the one shown before.
    void readoutAfterASecurityWithoutRecords()
    {
        HistoryFixture f;
        f.charts.RedrawSlot(10);
        // Taken before the second redraw, which sets the step to 0. One and a half steps from the
        // left edge, x 4550, is the middle of the second record.
        const int x = static_cast<int>(700 + 1.5 * f.charts.mainXStep);
        f.charts.MainChartReadout(x, 1000);
        QVERIFY(f.controls.Label9.caption().contains(enel));
        f.chart(10, QStringLiteral("ASSENTE"));
        f.charts.RedrawSlot(10);
        QVERIFY(f.main().textLines().join(u'|').contains(QStringLiteral("Non disponibile su")));
        // With a step of 0 no position maps to a record, so the same x now gives an empty readout.
        QCOMPARE(f.charts.mainXStep, 0.0);
        f.charts.MainChartReadout(x, 1000);
        QCOMPARE(f.controls.Label9.caption(), QString());
    }

    // The records go one by one to the chart transfer only while it is on.
    void recordsForTheTransfer()
    {
        HistoryFixture f;
        QStringList got;
        QObject::connect(&f.charts, &charts::Charts::recordRead,
                         [&](int slot, int n, const QString& record, const QString& time) {
                             got << QStringLiteral("%1 %2 %3 %4")
                                        .arg(slot)
                                        .arg(n)
                                        .arg(record.left(4), time);
                         });
        // The transfer is still off, so reading the records sends out nothing.
        f.charts.RefreshCharts();
        QCOMPARE(got, QStringList());
        f.state.modes.setChartTransferOn(true);
        f.charts.RedrawSlot(0);
        // Records are numbered from 1 within their slot and arrive in file order.
        QCOMPARE(got, (QStringList{"0 1 ENEL 09:10", "0 2 ENEL 09:20", "0 3 ENEL 09:30"}));
    }

    void readout_data()
    {
        QTest::addColumn<double>("steps"); // x = 700 + steps x the step of the zone
        QTest::addColumn<int>("y");
        QTest::addColumn<QString>("expected");
        const QString third = tickRecord(enel, QStringLiteral("1,550"), QStringLiteral("09:30"));
        QTest::newRow("third record") << 2.5 << 1000 << QStringLiteral("[ 3 ]  ") + third;
        // The left edge itself belongs to the first record, and y 3650 still lies inside the upper
        // part.
        QTest::newRow("first record")
            << 0.0 << 3650
            << QStringLiteral("[ 1 ]  ") +
                   tickRecord(enel, QStringLiteral("1,500"), QStringLiteral("09:10"));
        QTest::newRow("above the plot") << 1.0 << 150 << QString();
        QTest::newRow("between the two parts") << 1.0 << 3900 << QString();
        // A tenth of a step to the left is x 443, outside the plot that starts at 700.
        QTest::newRow("left of the plot") << -0.1 << 1000 << QString();
        QTest::newRow("history zone before any history") << 1.0 << 4500 << QString();
    }
    void readout()
    {
        QFETCH(double, steps);
        QFETCH(int, y);
        QFETCH(QString, expected);
        HistoryFixture f;
        f.charts.RedrawSlot(10);
        const double step = 7700.0 / 3;
        QCOMPARE(f.charts.mainXStep, step);
        f.charts.MainChartReadout(static_cast<int>(700 + steps * step), y);
        QCOMPARE(f.controls.Label9.caption(), expected);
    }

    // The double-click takes no position of its own: it works from the point that the last
    // MainChartReadout call found, so that call has to come first.
    void doubleClickRestartsTheHistory()
    {
        HistoryFixture f;
        f.writeHistory(threeDays());
        f.charts.ToggleHistory();
        const double step = 7700.0 / 3;
        QCOMPARE(f.charts.historyXStep, step);
        f.charts.MainChartReadout(static_cast<int>(700 + 1.5 * step), 5000);
        // At y 5000 the readout looks up the history instead of the day's records; 1.5 steps fall
        // on the second point, the 15th.
        QCOMPARE(f.controls.Label9.caption(), QStringLiteral("[ 2 ]  ENEL 15/03/2000   1,600"));

        f.charts.MainChartDoubleClick();
        // The history now starts at the date of that point, leaving the 15th and the 17th: 2 days
        // and 2 points.
        QCOMPARE(f.historyLines().value(0).trimmed(),
                 QStringLiteral("Storico ENEL 2 Giorni dal 15/03/2000 al 17/03/2000  [ 2 ]"));
        // The next redraw, for any reason, shows all of it again.
        f.charts.ToggleMainBold();
        QCOMPARE(f.historyLines().value(0).trimmed(),
                 QStringLiteral("Storico ENEL 3 Giorni dal 14/03/2000 al 17/03/2000  [ 3 ]"));

        // Outside the plotted range the double-click shows the whole history.
        f.charts.MainChartReadout(9000, 5000);
        f.charts.MainChartDoubleClick();
        QCOMPARE(f.historyLines().value(0).trimmed(),
                 QStringLiteral("Storico ENEL 3 Giorni dal 14/03/2000 al 17/03/2000  [ 3 ]"));

        // Ignored while a capture parses.
        f.state.linkActive = true;
        f.state.captureIdle = false;
        // An unchanged clear count shows that the chart was not redrawn at all.
        const int clears = f.main().clearCount();
        f.charts.MainChartDoubleClick();
        QCOMPARE(f.main().clearCount(), clears);
    }

    // Two rules meet in these rows: the large chart is left alone only while a capture is being
    // parsed, and the window is left unselected only when the link is running between cycles with
    // the transfer on.
    void windowClick_data()
    {
        QTest::addColumn<bool>("linkActive");
        QTest::addColumn<bool>("captureIdle");
        QTest::addColumn<bool>("transferOn");
        QTest::addColumn<bool>("mainRedrawn");
        QTest::addColumn<bool>("selected");
        QTest::newRow("link stopped") << false << true << false << true << true;
        QTest::newRow("link stopped, transfer on") << false << true << true << true << true;
        QTest::newRow("link running between cycles") << true << true << false << true << true;
        QTest::newRow("link running, transfer on") << true << true << true << true << false;
        QTest::newRow("during a capture") << true << false << false << false << true;
    }
    void windowClick()
    {
        QFETCH(bool, linkActive);
        QFETCH(bool, captureIdle);
        QFETCH(bool, transferOn);
        QFETCH(bool, mainRedrawn);
        QFETCH(bool, selected);
        ChartsFixture f;
        f.writeTicks(
            {tickRecord(enel, QStringLiteral("1,500"), QStringLiteral("09:10")),
             tickRecord(QStringLiteral("ENI"), QStringLiteral("9,000"), QStringLiteral("09:10"))});
        f.chart(10, enel);
        f.chart(7, QStringLiteral("ENI"), QStringLiteral("8.000"));
        f.slots[7].titleText = QStringLiteral("title");
        f.state.modes.setChartTransferOn(transferOn);
        f.state.modes.setReadout(QStringLiteral("readout"));
        f.state.linkActive = linkActive;
        f.state.captureIdle = captureIdle;
        f.charts.ChartWindowClick(7);
        // The readout is emptied in every row, also during a capture when the chart itself stays
        // as it was.
        QCOMPARE(f.controls.Label9.caption(), QString());
        QCOMPARE(f.main().clearCount(), mainRedrawn ? 1 : 0);
        // A click copies the security of window 7 into slot 10, together with its reference price,
        // and redraws the large chart exactly once.
        QCOMPARE(f.slots[10].securityKey, mainRedrawn ? QStringLiteral("ENI") : enel);
        if (mainRedrawn) {
            QCOMPARE(f.slots[10].referencePrice, QStringLiteral("8.000"));
            QVERIFY(f.main().textLines().value(0).startsWith(QStringLiteral("    ENI 9.000")));
        }
        // 0 stands for no selected window.
        QCOMPARE(f.state.modes.selectedWindow(), selected ? 7 : 0);
    }
};

// Runs without a GUI application, so the tests need no display. The .moc file has to be included
// after it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestChartWindows)
#include "test_chart_windows.moc"
