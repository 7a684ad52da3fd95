/*
 * Values the user's holdings at the current quotes and shows them in Grid2. FillPortfolioPrices
 * copies prices as text from the quote lines into the shared PortfolioTable, compute turns them
 * into amounts and totals, and display writes the table into the cells; they have to run in that
 * order. The gain log and the gain chart read the total back from its cell, so they depend on an
 * earlier display. Clicks on the command column save, switch or resize the portfolio, and insert
 * mode decides whether keys may change a holding. Each portfolio number has its own file.
 */
#include "Portfolio.h"

#include "PortfolioText.h"
#include "ViewTexts.h"

#include <platform/Dialogs.h>
#include <platform/TextForms.h>
#include <quotes/QuoteLine.h>
#include <quotes/QuoteText.h>

#include <QTime>

#include <cmath>
#include <cstdlib>

namespace views {

using quotes::PortfolioTable;

namespace {

// In column order: setupGrid reads one text for each grid column, so the list must have at least
// PortfolioGrid::gridColumns items.
const QStringList headings = {QString(),
                              QStringLiteral("Nome del Titolo"),
                              QStringLiteral("Capitale iniziale"),
                              QStringLiteral("Capitale oggi"),
                              QStringLiteral("Guadagno  totale"),
                              QStringLiteral("Guadagno  oggi"),
                              QStringLiteral("Percento  totale"),
                              QStringLiteral("Quotaz acquisto"),
                              QStringLiteral("Numero Quote"),
                              QStringLiteral("Bonus Quote"),
                              QStringLiteral("Percento  oggi"),
                              QStringLiteral("Quotaz oggi"),
                              QStringLiteral("Quotaz prec"),
                              QStringLiteral("Comandi (click)"),
                              QStringLiteral("   Ore"),
                              QStringLiteral(" Ritardo"),
                              QStringLiteral(" Dati Salvati"),
                              QString()};

// Item i is written in row saveRow + i, and runCommand chooses by the clicked row. A new or moved
// text needs the matching row constant.
const QStringList commands = {QStringLiteral("Salva  "), QStringLiteral("Insert "),
                              QStringLiteral("Up     "), QStringLiteral("Down   "),
                              QStringLiteral("Inv +  "), QStringLiteral("Inv -  "),
                              QStringLiteral("Bold   ")};

// ClearPortfolio empties the entry fields up to this one; the linked fields stay.
constexpr int lastClearedField = 20;
constexpr int keyBackspace = 8;
constexpr int keyEscape = 27;
constexpr int secondsPerDay = 24 * 3600;

// The entry field a grid column shows, or 0 for columns that show none.
int fieldOfColumn(int column)
{
    switch (column) {
    case Portfolio::changeColumn:
        return PortfolioTable::holdingChange;
    case Portfolio::lastColumn:
        return PortfolioTable::holdingLast;
    case Portfolio::referenceColumn:
        return PortfolioTable::holdingReference;
    case Portfolio::timeColumn:
        return PortfolioTable::holdingTime;
    default:
        // From nameColumn to bonusColumn the column number is also the field number in
        // PortfolioTable. The price columns above do not follow that numbering and are translated
        // one by one.
        return column >= Portfolio::nameColumn && column <= Portfolio::bonusColumn ? column : 0;
    }
}

// "hh:mm" between a price time and now: how old the price is.
QString delayText(const QString& holdingTime, const QTime& now)
{
    // A holding without a price has a blank time, which does not parse and leaves the delay cell
    // empty.
    const QTime at = QTime::fromString(holdingTime.trimmed(), QStringLiteral("hh:mm"));
    if (!at.isValid()) return QString();
    // A price of 10:15 at 10:40 gives 1500 seconds, shown as 00:25. The sign is dropped because
    // addSecs would wrap a negative number round midnight and show nearly a whole day.
    const int seconds = std::abs(at.secsTo(now)) % secondsPerDay;
    return platform::hourMinuteText(QTime(0, 0).addSecs(seconds)) + u' ';
}

} // namespace

Portfolio::Portfolio(quotes::PortfolioTable& t, const quotes::QuoteGridModel& s,
                     quotes::CaptureState& st, const quotes::QuoteFiles& f,
                     quotes::ChartSlotTable& cs, charts::Charts& ch, QuoteGrid& g,
                     platform::ControlSet& c, platform::WorkFolder& w, platform::Messenger& m,
                     const platform::Clock& k, int& left, int& height)
    : table(t), store(s), state(st), files(f), chartSlots(cs), charts(ch), grid(g), controls(c),
      folder(w), messenger(m), clock(k), portfolioLeft(left), portfolioHeight(height)
{
    setupGrid();
}

// An active link alone is not enough: with the capture idle, the commands and the clicks on names
// still work.
bool Portfolio::captureRuns() const
{
    return state.linkActive && !state.captureIdle;
}

double Portfolio::number(int entry, int field) const
{
    return quotes::NumericValue(table.at(entry, field));
}

void Portfolio::setNumber(int entry, int field, double value)
{
    // The table holds text, so every amount passes through a string; 17 significant digits are
    // enough to get the same double back.
    table.set(entry, field, QString::number(value, 'g', 17));
}

QString Portfolio::amountCell(int entry, int field) const
{
    // A value never computed shows as a blank.
    const QString& text = table.at(entry, field);
    return text.isEmpty() ? QString() : AmountText(quotes::NumericValue(text));
}

void Portfolio::setupGrid()
{
    Grid2.clearCells();
    for (int c = 0; c < PortfolioGrid::gridColumns; ++c)
        Grid2.setCell(0, c, headings[c]);
    for (int i = 0; i < commands.size(); ++i)
        Grid2.setCell(saveRow + i, commandColumn, commands[i]);
    Grid2.setBold(false);
    Grid2.setForeColor(platform::colors::black);
}

void Portfolio::ResetPortfolio()
{
    portfolioSize = 0;
    state.modes.setPortfolioInsertMode(false);
    controls.Grid2.hide();
}

void Portfolio::SetupPortfolio()
{
    setupGrid();
    state.modes.setPortfolioInsertMode(false);
    portfolioNumber = startNumber;
    LoadLinkedNames();
    ClearPortfolio();
    if (folder.exists(currentFileName())) {
        LoadPortfolio();
        // While Grid2 is hidden, RefreshPortfolio skips compute and display writes just the entry
        // numbers. The flag makes display write the loaded names and quantities as well, so they
        // are in the cells before the grid is first opened.
        loadingAtStartUp = true;
        RefreshPortfolio();
        loadingAtStartUp = false;
    }
    showFileName();
}

void Portfolio::compute()
{
    using P = PortfolioTable;
    // The sums start from zero on each pass, since the loop below adds to what the totals entry
    // holds. The total percentage is no sum and is set once at the end.
    for (int f = P::totalInitialCapital; f <= P::totalTodayGain; ++f)
        setNumber(P::totalsEntry, f, 0.0);
    for (int e = P::firstHolding; e <= P::lastHolding; ++e) {
        if (table.at(e, P::holdingName).isEmpty()) continue;
        // The first comma becomes a point in the table itself, so "1,25" is calculated and also
        // displayed as "1.25".
        table.set(e, P::holdingLast, quotes::replaceFirst(table.at(e, P::holdingLast), u',', u'.'));
        table.set(e, P::holdingReference,
                  quotes::replaceFirst(table.at(e, P::holdingReference), u',', u'.'));
        const double last = number(e, P::holdingLast);
        const double reference = number(e, P::holdingReference);
        const double bonus = number(e, P::bonusShares);
        const double shares = number(e, P::sharesBought) + bonus;
        setNumber(e, P::lastValue, last);
        setNumber(e, P::referenceValue, reference);
        setNumber(e, P::purchaseValue, number(e, P::purchasePrice));
        setNumber(e, P::totalShares, shares);
        // Without a price the holding keeps the values of its last price.
        if (last > 0) {
            // Bonus shares cost nothing but count in today's value. With 100 shares bought at 10,
            // 10 bonus shares, a last price of 12 and a reference of 11.5, the initial capital is
            // 1000, today's capital 1320, the total gain 320 and today's gain 1320 - 1265 = 55.
            const double initial = number(e, P::purchaseValue) * (shares - bonus);
            const double today = shares * last;
            setNumber(e, P::initialCapital, initial);
            setNumber(e, P::capitalToday, today);
            setNumber(e, P::totalGain, today - initial);
            setNumber(e, P::todayGain, today - reference * shares);
        }
        // Read back from the table rather than from the block above, so that a holding without a
        // price still enters the totals with its earlier amounts.
        const double initial = number(e, P::initialCapital);
        // With no initial capital, as for a holding that has bonus shares only, the percentage is
        // 0 instead of a division by zero. In the example above it is 100 * 320 / 1000 = 32.
        const double percent = initial != 0 && number(e, P::sharesBought) != 0
                                   ? 100 * number(e, P::totalGain) / initial
                                   : 0.0;
        setNumber(e, P::totalGainPct, percent);

        setNumber(P::totalsEntry, P::totalInitialCapital,
                  number(P::totalsEntry, P::totalInitialCapital) + initial);
        setNumber(P::totalsEntry, P::totalCapitalToday,
                  number(P::totalsEntry, P::totalCapitalToday) + number(e, P::capitalToday));
        setNumber(P::totalsEntry, P::totalTotalGain,
                  number(P::totalsEntry, P::totalTotalGain) + number(e, P::totalGain));
        setNumber(P::totalsEntry, P::totalTodayGain,
                  number(P::totalsEntry, P::totalTodayGain) + number(e, P::todayGain));
    }
    // The percentage comes from the summed amounts, so large holdings weigh more than small ones;
    // it is not the mean of the single percentages.
    const double invested = number(P::totalsEntry, P::totalInitialCapital);
    setNumber(P::totalsEntry, P::totalPercent,
              invested != 0 ? 100 * number(P::totalsEntry, P::totalTotalGain) / invested : 0.0);
}

void Portfolio::display()
{
    using P = PortfolioTable;
    const bool visible = controls.Grid2.isVisible();
    const QTime now = clock.time();
    for (int e = P::firstHolding; e <= P::lastHolding; ++e) {
        // Entry e stands in grid row e + 1. The key and insert handlers go back with row - 1, so a
        // change here has to be made there too.
        const int r = e + 1;
        const QString& name = table.at(e, P::holdingName);
        Grid2.setCell(r, numberColumn, name.isEmpty() ? QString() : QString::number(e));
        // For a hidden grid the entry numbers are enough, except during the first load.
        if (!visible && !loadingAtStartUp) continue;
        Grid2.setCell(r, nameColumn, name);
        for (int c = firstAmountColumn; c <= lastAmountColumn; ++c)
            Grid2.setCell(r, c, amountCell(e, c));
        for (int c = purchaseColumn; c <= referenceColumn; ++c)
            Grid2.setCell(r, c, table.at(e, fieldOfColumn(c)));
        Grid2.setCell(r, timeColumn, table.at(e, P::holdingTime) + u' ');
        Grid2.setCell(r, delayColumn, delayText(table.at(e, P::holdingTime), now));
    }
    // Field f of the totals goes to column firstAmountColumn + f - 1, so field 1 stands in the
    // first amount column. The totals are written only for a visible grid, the same condition
    // under which RefreshPortfolio computes them.
    if (visible)
        for (int f = P::totalInitialCapital; f <= P::totalPercent; ++f)
            Grid2.setCell(totalsRow, firstAmountColumn + f - 1, amountCell(P::totalsEntry, f));
    showFileName();
}

void Portfolio::showFileName()
{
    Grid2.setCell(totalsRow, nameColumn, u'[' + currentFileName() + u']');
}

void Portfolio::RefreshPortfolio()
{
    // A hidden portfolio is not recalculated; its table keeps the amounts of the last time it was
    // visible.
    if (controls.Grid2.isVisible()) compute();
    display();
    if (state.modes.listFeedOn() && !state.closingLayout) Q_EMIT refreshedForListFeed();
}

void Portfolio::AfterWalk()
{
    // The refresh comes first because LogPortfolioGain takes the gain from the cell that display
    // has just written.
    RefreshPortfolio();
    LogPortfolioGain();
}

void Portfolio::LogPortfolioGain()
{
    const double gain = AmountValue(Grid2.cell(totalsRow, todayGainColumn));
    // Losses, a zero gain and portfolio 0 are not recorded. Written as !(gain > 0), the test also
    // turns away a value that is not a number.
    if (!(gain > 0) || portfolioNumber == 0) return;
    bool clipped = false;
    const QString record =
        quotes::MakePortfolioTotalRecord(currentFileName(), gain, clock.time(), &clipped);
    // Only the compared part of the record decides whether it is a repeat. The head of the last
    // record is remembered besides, which still stops a repeat when the tick buffer no longer
    // holds it.
    const QString head = quotes::cut(record, quotes::portfolioTotal::compared);
    if (head == state.lastPortfolioTotal || state.tickBuffer.text().contains(head)) return;
    state.tickBuffer.append(record);
    state.lastPortfolioTotal = head;
    // The clipped record is stored all the same; the flag keeps the message from coming up again
    // with each further one.
    if (clipped && !gainClipReported) {
        gainClipReported = true;
        messenger.showMessage(texts::gainTooLarge);
    }
}

void Portfolio::FillPortfolioPrices()
{
    using P = PortfolioTable;
    for (int row = 1; row < store.gridRowCount(); ++row) {
        const QString line = store.line(row);
        if (line.isEmpty()) continue;
        for (int e = P::firstHolding; e <= P::lastHolding; ++e) {
            const QString& name = table.at(e, P::holdingName);
            // A line goes to the first holding whose name occurs anywhere in it, and the search
            // then moves on to the next line. When several lines contain the same name, the last
            // of them sets the prices.
            if (name.isEmpty() || !line.contains(name)) continue;
            QString last = quotes::trimBlanks(quotes::cut(line, quotes::line::lastPrice));
            table.set(e, P::holdingReference,
                      quotes::trimBlanks(quotes::cut(line, quotes::line::referencePrice)));
            table.set(e, P::holdingChange, quotes::cut(line, quotes::line::changeOnly));
            table.set(e, P::holdingTime, quotes::cut(line, quotes::line::timeOnly));
            // A last price that reads as zero gives way to the opening price, because compute
            // takes only a price above zero as a quote.
            if (quotes::NumericValue(last) == 0.0)
                last = quotes::trimBlanks(quotes::cut(line, quotes::line::openPrice));
            table.set(e, P::holdingLast, last);
            break;
        }
    }
}

void Portfolio::ClearPortfolio()
{
    // The command texts and the columns from savedColumn on stay. The totals row is emptied
    // together with the file name in it, so showFileName or display has to follow.
    for (int r = totalsRow; r < PortfolioGrid::gridRows; ++r)
        for (int c = 0; c < savedColumn; ++c)
            if (c != commandColumn) Grid2.setCell(r, c, QString());
    for (int e = PortfolioTable::firstHolding; e <= PortfolioTable::lastHolding; ++e)
        for (int f = 0; f <= lastClearedField; ++f)
            table.set(e, f, QString());
}

void Portfolio::LoadPortfolio()
{
    // Clearing comes before reading, so a file that cannot be read leaves an empty portfolio and
    // not the holdings of the previous one.
    ClearPortfolio();
    const std::optional<QStringList> lines = folder.readLines(currentFileName());
    if (!lines) return;
    int entry = PortfolioTable::firstHolding;
    for (const QString& l : *lines) {
        // A line that begins with ">" holds the grid height, for instance ">2400", and takes up no
        // entry. A height that reads as zero or less is ignored.
        if (l.startsWith(u'>')) {
            const int height = static_cast<int>(quotes::NumericValue(l.mid(1)));
            if (height > 0) setGridHeight(height);
            continue;
        }
        // Lines beyond the last holding are left out.
        if (entry > PortfolioTable::lastHolding) break;
        // The file supplies the name, the purchase price and the two quantities. Quotes stay blank
        // until FillPortfolioPrices runs, and the amounts until compute does.
        const HoldingText h = ParsePortfolioEntry(l);
        table.set(entry, PortfolioTable::holdingName, h.name);
        table.set(entry, PortfolioTable::purchasePrice, h.purchasePrice);
        table.set(entry, PortfolioTable::sharesBought, h.sharesBought);
        table.set(entry, PortfolioTable::bonusShares, h.bonusShares);
        ++entry;
    }
}

bool Portfolio::SavePortfolio()
{
    QList<HoldingText> entries;
    // Empty entries are handed over as well, so an item's place in the list tells its entry.
    for (int e = PortfolioTable::firstHolding; e <= PortfolioTable::lastHolding; ++e)
        entries.append(
            {table.at(e, PortfolioTable::holdingName), table.at(e, PortfolioTable::purchasePrice),
             table.at(e, PortfolioTable::sharesBought), table.at(e, PortfolioTable::bonusShares)});
    return folder.rewrite(currentFileName(), PortfolioFileText(portfolioHeight, entries));
}

void Portfolio::LoadLinkedNames()
{
    const QString file = files.portfolioFile(0);
    // A missing or unreadable file returns before the loop below empties anything, so the names
    // linked earlier stay in use.
    if (!folder.exists(file)) return;
    const std::optional<QStringList> lines = folder.readLines(file);
    if (!lines) return;
    for (int e = PortfolioTable::firstHolding; e <= PortfolioTable::lastHolding; ++e) {
        table.set(e, PortfolioTable::linkedName, QString());
        table.set(e, PortfolioTable::linkedLine, QString());
    }
    int entry = PortfolioTable::firstHolding;
    for (const QString& l : *lines) {
        if (l.startsWith(u'>')) continue;
        if (entry > PortfolioTable::lastHolding) break;
        // The name is what stands before the first star: "ABC*10.5*100" gives "ABC".
        table.set(entry++, PortfolioTable::linkedName, l.section(u'*', 0, 0));
    }
}

void Portfolio::setGridHeight(int height)
{
    // SavePortfolio writes this value into the file, so a portfolio opens again at the height it
    // was saved with.
    portfolioHeight = height;
    controls.Grid2.setHeight(height);
}

void Portfolio::PortfolioButtonClick()
{
    if (state.closingLayout) {
        messenger.showMessage(texts::closingRefused);
        return;
    }
    const bool linkOn = state.modes.listFeedOn();
    const int innerWidth = controls.Form1.width();
    // Repeated clicks go from hidden (0) to normal (1), to enlarged (2) and back to hidden.
    switch (portfolioSize) {
    case 0:
        portfolioLeft = shownLeft;
        // A form narrower than the left edge would give a negative width; zero is used instead.
        controls.Grid2.setPlace(shownLeft, gridTop, std::max(0, innerWidth - shownLeft),
                                portfolioHeight);
        controls.Grid2.show();
        // Over the chart windows, under the text window and the message panel.
        controls.Grid2.bringToFront();
        controls.Text3.bringToFront();
        controls.Text5.bringToFront();
        // Only after show(): RefreshPortfolio computes nothing for a hidden grid. The prices must
        // be in the table before it runs.
        FillPortfolioPrices();
        RefreshPortfolio();
        portfolioSize = 1;
        if (linkOn) controls.Label6.show();
        break;
    case 1:
        portfolioLeft = enlargedLeft;
        controls.Grid2.setPlace(enlargedLeft, gridTop, std::max(0, innerWidth - enlargedLeft),
                                controls.Grid2.height());
        Grid2.scrollToStart();
        portfolioSize = 2;
        break;
    default:
        portfolioSize = 0;
        // Hiding the grid ends insert mode, and the colour below returns to black with it.
        // Quantities typed so far stay in the table but are not saved.
        state.modes.setPortfolioInsertMode(false);
        if (!linkOn) controls.Label6.hide();
        Grid2.setForeColor(platform::colors::black);
        controls.Grid2.hide();
        break;
    }
}

void Portfolio::Grid2Click(int gridRow, int column)
{
    // The clicked cell becomes the current one, and Grid2KeyPress and InsertIntoPortfolio later
    // work on that cell.
    Grid2.setCurrentCell(gridRow, column);
    const int row = Grid2.currentRow();
    const int col = Grid2.currentColumn();
    const bool nameClicked = col == nameColumn && row >= firstHoldingRow;
    if (nameClicked && !Grid2.cell(row, col).isEmpty()) clickName(row);
    if (row == totalsRow && col == todayGainColumn) clickTotalGain();
    if (col == commandColumn) {
        if (!captureRuns()) runCommand(row);
        // The current cell leaves the command column whether or not the command ran, so that keys
        // typed next do not act on a command text.
        Grid2.setCurrentColumn(delayColumn);
        return;
    }
    // The hints on where to type are given only without a link, since insert mode cannot be
    // switched on while one is active.
    if (state.linkActive) return;
    if (col >= firstAmountColumn && col <= lastAmountColumn)
        messenger.showMessage(texts::onlyQuantities);
    else if (nameClicked && Grid2.cell(row, col).isEmpty())
        messenger.showMessage(texts::namesFromGrid);
}

void Portfolio::clickName(int gridRow)
{
    // The click loads the security into the main chart, so it does nothing while that chart is not
    // on show or the capture runs.
    if (!state.modes.mainChartShown() || captureRuns()) return;
    const QString name = Grid2.cell(gridRow, nameColumn);
    for (int row = 1; row < store.gridRowCount(); ++row) {
        const QString line = store.line(row);
        if (!line.contains(name)) continue;
        grid.SelectSecurityFromLine(line);
        break;
    }
    // The main chart was loaded last: its samples are the ones on hand.
    Grid2.setCell(gridRow, savedColumn,
                  QString::number(charts.series.sampleCount) + u' ' +
                      Grid2.cell(gridRow, timeColumn).trimmed());
}

void Portfolio::clickTotalGain()
{
    const double gain = AmountValue(Grid2.cell(totalsRow, todayGainColumn));
    if (!(gain > 0) || captureRuns()) return;
    quotes::ChartSlot& main = chartSlots[quotes::mainChartSlot];
    // LogPortfolioGain makes its records with this same file name, which is how the chart finds
    // the gains of this portfolio. The slot has to be filled in before RedrawSlot reads it.
    main.securityKey = currentFileName();
    main.titleText = QString(30, u' ');
    // The chart reads its reference as a plain number: no thousands separator.
    main.referencePrice = QString::number(gain, 'f', 2);
    charts.RedrawSlot(quotes::mainChartSlot);
}

void Portfolio::runCommand(int row)
{
    switch (row) {
    case saveRow:
        saveCommand();
        break;
    case insertRow:
        insertCommand();
        break;
    case upRow:
        if (controls.Grid2.height() > smallestHeight)
            setGridHeight(controls.Grid2.height() - heightStep);
        break;
    case downRow:
        setGridHeight(controls.Grid2.height() + heightStep);
        break;
    case nextRow:
        nextPortfolio();
        break;
    case previousRow:
        previousPortfolio();
        break;
    case boldRow:
        if (state.captureIdle) Grid2.setBold(!Grid2.isBold());
        break;
    default:
        break;
    }
}

void Portfolio::saveCommand()
{
    if (!state.modes.portfolioInsertMode()) {
        messenger.showMessage(texts::insertBeforeSave);
        return;
    }
    // A failed save keeps insert mode on, so the user can try again.
    if (!SavePortfolio()) {
        messenger.showMessage(texts::saveFailedBefore + folder.onDisk(currentFileName()) +
                              texts::saveFailedReason + folder.lastError());
        return;
    }
    // The linked names come from the file of portfolio 0, so they are read again once that file
    // has been rewritten.
    if (portfolioNumber == 0) LoadLinkedNames();
    state.modes.setPortfolioInsertMode(false);
    Grid2.setForeColor(platform::colors::black);
    messenger.showMessage(texts::saved);
}

void Portfolio::insertCommand()
{
    if (state.linkActive) {
        messenger.showMessage(texts::stopFirst);
        return;
    }
    // The same command switches the mode on and off. Switching it off undoes nothing: each
    // accepted key has already changed the table.
    const bool on = !state.modes.portfolioInsertMode();
    state.modes.setPortfolioInsertMode(on);
    Grid2.setForeColor(on ? platform::colors::red : platform::colors::black);
    messenger.showMessage(on ? texts::insertOn : texts::insertOff);
}

void Portfolio::openPortfolio(int n)
{
    portfolioNumber = n;
    // Loading empties the price fields of all holdings, so the prices are filled in afterwards and
    // the amounts computed last.
    LoadPortfolio();
    FillPortfolioPrices();
    RefreshPortfolio();
    messenger.showMessage(texts::portfolioNumber + platform::numberText(n) + texts::portfolioOk);
}

void Portfolio::nextPortfolio()
{
    const int n = portfolioNumber + 1;
    if (folder.exists(files.portfolioFile(n))) {
        openPortfolio(n);
        return;
    }
    const QString number = platform::numberText(n);
    // While a link is active the user is told that the portfolio is missing but is not offered a
    // new one.
    if (state.linkActive) {
        messenger.showMessage(texts::thePortfolioNumber + number + texts::doesNotExist);
        return;
    }
    if (messenger.askYesNo(texts::thePortfolioNumber + number + texts::createQuestion) !=
        platform::Dialogs::Yes)
        return;
    // No file is written here; the new portfolio exists only in memory until the save command
    // writes it.
    portfolioNumber = n;
    ClearPortfolio();
    showFileName();
    messenger.informUser(texts::createdLine1 + quotes::lineBreak + texts::createdLine2);
}

void Portfolio::previousPortfolio()
{
    if (portfolioNumber == 0) {
        messenger.showMessage(texts::portfolioNumber + platform::numberText(0) +
                              texts::portfolioZeroOk);
        return;
    }
    const int n = portfolioNumber - 1;
    // The previous portfolio is opened only when its file is there. Otherwise just the number and
    // the name on show change, and no new portfolio is offered.
    if (folder.exists(files.portfolioFile(n))) {
        openPortfolio(n);
        return;
    }
    // The holdings on show stay: a Salva now writes them into that file.
    portfolioNumber = n;
    showFileName();
    messenger.showMessage(texts::portfolioNumber + platform::numberText(n) +
                          texts::portfolioMissing);
}

void Portfolio::Grid2KeyPress(int key)
{
    const int row = Grid2.currentRow();
    const int col = Grid2.currentColumn();
    const bool quantity = col >= purchaseColumn && col <= bonusColumn;
    if (!state.modes.portfolioInsertMode()) {
        if (!state.linkActive && quantity) messenger.showMessage(texts::insertFirst);
        return;
    }
    const int entry = row - 1;
    const bool holdingRow = row >= firstHoldingRow;
    // Escape empties the whole cell and works in more columns than the other keys, which are
    // limited to the purchase price and the two quantities of a holding.
    if (key == keyEscape) {
        // The command texts stay; the cells shown from an entry empty that entry's field too.
        if (col == commandColumn || col == numberColumn) return;
        Grid2.setCell(row, col, QString());
        if (holdingRow && fieldOfColumn(col) != 0) table.set(entry, fieldOfColumn(col), QString());
        return;
    }
    if (!quantity || !holdingRow) return;
    QString text = Grid2.cell(row, col);
    if (key == keyBackspace) {
        // Removes the last character; an empty text stays empty.
        text.chop(1);
    } else if (key == u',') {
        // The point is the decimal sign here, so a comma is refused with a message and the cell
        // keeps its text.
        messenger.showMessage(texts::noComma);
        return;
    } else if ((key >= u'0' && key <= u'9') || key == u'.') {
        text += QChar(key);
    } else {
        return;
    }
    Grid2.setCell(row, col, text);
    // Cell and table are changed together, or the next display would bring the old text back. The
    // amounts follow at the next compute.
    table.set(entry, fieldOfColumn(col), text);
}

void Portfolio::InsertIntoPortfolio(const QString& line)
{
    const QString name = quotes::cut(line, quotes::line::name);
    const int row = Grid2.currentRow();
    if (row < firstHoldingRow) return;
    if (Grid2.currentColumn() != nameColumn) {
        messenger.showMessage(texts::nameColumnFirst);
        return;
    }
    const QString old = Grid2.cell(row, nameColumn);
    // An empty row is filled without a question; one that has a name is overwritten only after a
    // yes.
    if (!old.isEmpty() && messenger.askYesNo(texts::replaceBefore + old + texts::replaceWith +
                                             name + texts::replaceAfter) != platform::Dialogs::Yes)
        return;
    const int entry = row - 1;
    Grid2.setCell(row, numberColumn, QString::number(entry));
    Grid2.setCell(row, nameColumn, name);
    // Only the name is replaced. The purchase price and quantities of the entry stay and now count
    // for the new security.
    table.set(entry, PortfolioTable::holdingName, name);
    // Moves one row down, so that several securities chosen one after another fill consecutive
    // rows.
    Grid2.setCurrentRow(row + 1);
}

} // namespace views
