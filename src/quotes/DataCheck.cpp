/*
 * Builds a text report from the page slots and the grid rows and puts it into Text7. RunDataCheck
 * resets the counts and picks the alignment columns, then has pageLines judge the pages and
 * rowLines the rows, and ends with a summary drawn from the counts rowLines left. The run also
 * writes to the shared capture state: it sets alignColumns, may raise relinkRequested and fills an
 * empty orderErrors. ToggleDataCheck switches checkMode between 0 and 2 and makes the first report
 * at once.
 */
#include "DataCheck.h"

#include "SpecialPages.h"

#include <platform/TextForms.h>

#include <cmath>

namespace quotes {

namespace {
const QString pagesTitle = QStringLiteral(" Controllo pagine e sottopagine Vtplus:");
const QString relinkNote = QStringLiteral(" Attenzione su chiusura e' attivo il relink automatico");
const QString waiting = QStringLiteral(" **** Attesa completamento");
const QString pageOk = QStringLiteral(" OK !");
const QString rowsTitle = QStringLiteral(" Controllo Titoli Vtplus :");
// Fixed text: the number in it is not compared with the securities count.
const QString usualCount = QStringLiteral(" Normalmente S&P40+mibtel+indici+futures = 352 Titoli");
const QString emptyRow = QStringLiteral("Vuota");
const QString badRow = QStringLiteral("Errata");
const QString noClosingValue = QStringLiteral("manca quotazione");
const QString noOtherErrors = QStringLiteral(" Non vi sono altri errori");
const QString checkedBefore = QStringLiteral(" Controllati n. ");
const QString checkedAfter = QStringLiteral(" Titoli alle ore ");
const QString noErrors = QStringLiteral(" Non vi sono errori");
const QString thereAre = QStringLiteral(" Vi sono n.");
const QString badValues = QStringLiteral(" valori errati in fase di correzione");
const QString emptyRows = QStringLiteral(" righe vuote in fase di correzione");

constexpr int checkedSlots = 20;
constexpr int slotNumberWidth = 3;
constexpr int itemCountFrom = 2;    // an item "1,n": the count after "1,"
constexpr int closingCutWidth = 27; // a row waiting for its closing value, shown up to here
constexpr int badRowCutWidth = 60;

// This set and the next share no page, so the order in which pageLines tests them does not matter;
// 314 belongs to the next one although it lies between 310 and 315.
bool hasSubpages(int page)
{
    return (page >= 303 && page <= 310) || page == 315 || page == 316;
}
bool hasOneSubpage(int page)
{
    return (page >= 334 && page <= 339) || page == 314;
}
} // namespace

DataCheck::DataCheck(CaptureState& s, const QuoteGridModel& g, const PageSlots& ps,
                     platform::ControlSet& c, const platform::Clock& clk)
    : state(s), grid(g), pageSlots(ps), controls(c), clock(clk)
{
}

void DataCheck::ToggleDataCheck()
{
    if (state.checkMode == 0) {
        // Only switching on needs an idle capture; switching off works at any time.
        if (!state.captureIdle) return;
        state.checkMode = 2;
        controls.Text7.show();
        controls.Command16.setBold(true);
        RunDataCheck();
    } else {
        // The counts of the last report and a relink already requested stay as they are.
        state.checkMode = 0;
        controls.Text7.hide();
        controls.Command16.setBold(false);
    }
}

QString DataCheck::pageLines()
{
    QString out;
    for (int i = 1; i <= checkedSlots && i < PageSlots::slotCount; ++i) {
        const int page = pageSlots.pageNumber(i);
        // The first slot without a page ends the list, so slots after a gap are not reported.
        if (page == 0) break;
        const QString text = pageSlots.slotText(i);
        // An item "1,4" gives the count "4", shown before the arrow; the number after the arrow is
        // counted from the slot's text.
        const QString count = pageSlots.slotItem(i).mid(itemCountFrom);
        out += QString::number(i).rightJustified(slotNumberWidth, u' ') + u' ' +
               platform::numberText(page) + QStringLiteral("  ") + count + QStringLiteral(" ->") +
               platform::numberText(SubpageCount(text));
        const double known = NumericValue(count);
        if (hasSubpages(page)) {
            if (known == 1.0 || text.isEmpty()) {
                out += waiting;
                // The flag is only raised here: a later run that finds the page complete does not
                // take it back.
                state.relinkRequested = true;
            } else {
                out += pageOk;
            }
            out += lineBreak;
        } else if (hasOneSubpage(page)) {
            // Here a count of 1 is the right one, and the text must also be exactly one subpage
            // long; a failure is shown but asks for no relink.
            out += known != 1.0 || text.size() != page::subpageLength ? waiting : pageOk;
            out += lineBreak;
        }
        // Any other page is not judged; its line runs on into the next.
    }
    return out;
}

QString DataCheck::rowLines()
{
    QString out;
    // The securities count of the last walk; rows past the grid cannot be read.
    const int rows = std::clamp(state.modes.securityCount(), 0, grid.gridRowCount() - 1);
    // Row 0 is not checked. The clamp above needs a grid of at least one row, as its upper bound
    // must not fall below 0.
    for (int r = 1; r <= rows; ++r) {
        const QString l = grid.line(r);
        if (IsBlankLine(l)) {
            out += emptyRow + platform::numberText(r) + lineBreak;
            ++empty;
        }
        if (IsAligned(l, state.alignColumns, state.validPairs)) {
            // Such a row is listed but enters neither count, so the summary can still say that
            // there are no errors.
            if (state.closingLayout && charAt(l, line::closingMissingMark) == u'-')
                out += l.left(closingCutWidth) + noClosingValue + lineBreak;
        } else if (!l.isEmpty()) {
            // A row with no text at all was already reported as empty and must not count as
            // misaligned too.
            out += badRow + platform::numberText(r) + l.left(badRowCutWidth) + lineBreak;
            ++misaligned;
        }
    }
    return out;
}

void DataCheck::RunDataCheck()
{
    // rowLines adds to these counts, so without the reset each report would include the rows of
    // the one before.
    misaligned = 0;
    empty = 0;
    // Must come before rowLines, which tests every row against these columns.
    state.alignColumns = AlignColumnsFor(state.closingLayout);

    QString report = lineBreak + pagesTitle + lineBreak + relinkNote + lineBreak;
    report += pageLines();
    report += lineBreak + rowsTitle + lineBreak + lineBreak + usualCount + lineBreak;
    report += rowLines();

    // The note is stored in the shared state, not just in the report, so the next run finds the
    // text no longer empty and adds it as it stands.
    if (state.orderErrors.isEmpty()) state.orderErrors = noOtherErrors + lineBreak;
    report += state.orderErrors;
    report +=
        checkedBefore + QString::number(state.modes.securityCount()) + checkedAfter + clock.clockText() + lineBreak;
    if (misaligned + empty == 0) {
        report += noErrors + lineBreak;
    } else {
        if (misaligned > 0)
            report += thereAre + platform::numberText(misaligned) + badValues + lineBreak;
        if (empty > 0) report += thereAre + platform::numberText(empty) + emptyRows + lineBreak;
    }

    controls.Text7.show();
    controls.Text7.setText(report);
}

} // namespace quotes
