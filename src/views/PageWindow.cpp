/*
 * Steps one text window through its views and keeps its text in line with the view on show. The
 * view number lives in state.modes, shared with the rest of the program; the page slot and the DDE
 * conversation are held here. NextView sets the new view first and then fills Text3. Later events,
 * such as a new index text or freshly loaded samples, check the view and touch Text3 only when the
 * news belongs to it.
 */
#include "PageWindow.h"

#include "ViewTexts.h"

#include <platform/TextForms.h>
#include <quotes/QuoteLine.h>

namespace views {

const QString PageWindow::indexPage = QStringLiteral("314");

namespace {
// Start of the DDE topic; the trimmed text of Text2 and the page number are joined to it without a
// separator.
const QString decoderService = QStringLiteral("vtplus|");
// The snippet a click on a name takes, starting one character before the caret.
constexpr int snippetLength = 12;

// Closed and IndexPage share the default caption, so the button reads the same before the first
// click and after it. The captured page has no caption here: ShowPage puts the page number on the
// button instead.
QString captionOf(int view)
{
    switch (view) {
    case PageWindow::SamplesTable:
        return QStringLiteral("tabelle");
    case PageWindow::Rises:
        return QStringLiteral("rialzi");
    case PageWindow::Falls:
        return QStringLiteral("ribassi");
    case PageWindow::HistoryListing:
        return QStringLiteral("storic");
    default:
        return QStringLiteral("indici");
    }
}
} // namespace

PageWindow::PageWindow(platform::DdeTransport* transport, quotes::CaptureState& s,
                       const quotes::MoverLists& m, const quotes::PageSlots& ps,
                       const quotes::QuoteGridModel& q, QuoteGrid& g, platform::ControlSet& c,
                       platform::Messenger& msg, const platform::Clock& clk, QObject* parent)
    : QObject(parent), state(s), movers(m), pageSlots(ps), store(q), grid(g), controls(c),
      messenger(msg), clock(clk), index(new platform::DdeConversation(transport, this))
{
    connect(index, &platform::DdeConversation::textChanged, this, &PageWindow::onIndexText);
}

void PageWindow::ResetView()
{
    dropIndexLink();
    state.modes.setTextView(Closed);
    pageSlot = 1;
    controls.Command4.setCaption(captionOf(Closed));
}

void PageWindow::openIndexLink()
{
    dropIndexLink();
    // The old text is emptied before linking, so that an empty text afterwards means the new link
    // brought no page.
    index->setText(QString());
    index->setTopic(decoderService + controls.Text2.text().trimmed() + indexPage);
    index->setItem(QString());
    // A refused link and a link without text are treated alike: the user is told, the link is
    // dropped again and Text3 is left empty.
    if (!index->setLinkKind(platform::LinkKind::Hot) || index->text().isEmpty()) {
        messenger.showMessage(texts::indexMissing);
        dropIndexLink();
        controls.Text3.setText(QString());
        return;
    }
    controls.Text3.setText(index->text());
}

void PageWindow::dropIndexLink()
{
    index->setLinkKind(platform::LinkKind::None);
}

void PageWindow::onIndexText()
{
    // A new version of the index page arrives only while its view is on show.
    if (view() == IndexPage && index->isLinked()) controls.Text3.setText(index->text());
}

void PageWindow::NextView()
{
    // The clicks run in a ring from 1 to 6 and back to 1. Closed is 0, so the first click after
    // closing gives IndexPage, and clicking on never leads back to Closed.
    const int next = view() + 1 > CapturedPage ? IndexPage : view() + 1;
    if (next != CapturedPage) controls.List3.hide();
    // Each view starts narrow and empty; the samples table alone widens the window again below.
    controls.Text3.setWidth(narrowWidth);
    controls.Text3.setText(QString());
    // Must come before openIndexLink: onIndexText drops a text that arrives while the view is not
    // yet IndexPage.
    state.modes.setTextView(next);
    if (next != IndexPage) dropIndexLink();

    switch (next) {
    case IndexPage:
        controls.Command4.setCaption(captionOf(IndexPage));
        openIndexLink();
        break;
    case SamplesTable:
        controls.Command4.setCaption(captionOf(SamplesTable));
        controls.Text3.setWidth(tableWidth);
        controls.Text3.setText(samplesTable());
        break;
    case Rises:
        controls.Command4.setCaption(captionOf(Rises));
        controls.Text3.setText(movers.risesText.isEmpty() ? texts::risesWaiting : movers.risesText);
        break;
    case Falls:
        controls.Command4.setCaption(captionOf(Falls));
        controls.Text3.setText(movers.fallsText.isEmpty() ? texts::fallsWaiting : movers.fallsText);
        break;
    case HistoryListing:
        controls.Command4.setCaption(captionOf(HistoryListing));
        if (!state.modes.historyShown())
            controls.Text3.setText(quotes::lineBreak + quotes::lineBreak + texts::historyOffLine1 +
                                   quotes::lineBreak + texts::historyOffLine2);
        else
            controls.Text3.setText(charts.historyListing ? charts.historyListing() : QString());
        break;
    default:
        ShowPage();
        break;
    }
}

void PageWindow::NextPage()
{
    if (view() != CapturedPage) return;
    ++pageSlot;
    // The first empty slot ends the round: with slots 1 to 3 filled, slot 3 is followed by 4,
    // which is empty, so slot 1 is shown again.
    if (pageSlot > lastPageSlot || pageSlots.slotText(pageSlot).isEmpty()) pageSlot = 1;
    ShowPage();
}

void PageWindow::ShowPage()
{
    controls.Command4.setCaption(QString::number(pageSlots.pageNumber(pageSlot)));
    controls.Text3.setText(pageSlots.slotText(pageSlot));
}

QString PageWindow::samplesTable() const
{
    // The chart functions may not have been set yet; the table then shows a count of 0 and no
    // records.
    const int count = charts.sampleCount ? charts.sampleCount() : 0;
    const QDateTime now = clock.now();
    return platform::longDateText(now.date()) + QStringLiteral("    ") +
           platform::clockText(now.time()) + quotes::lineBreak + texts::samplesCountBefore +
           platform::numberText(count) + texts::samplesCountAfter + quotes::lineBreak +
           texts::samplesHeading + quotes::lineBreak +
           (charts.sampleText ? charts.sampleText() : QString());
}

void PageWindow::HistoryListed()
{
    // The listing of a long history is long: it is made only for the view that shows it.
    if (view() == HistoryListing)
        controls.Text3.setText(charts.historyListing ? charts.historyListing() : QString());
}

bool PageWindow::showsOwnView() const
{
    return view() != Closed && view() != IndexPage;
}

void PageWindow::SamplesLoaded(int slot)
{
    if (view() != SamplesTable) return;
    // The table belongs to the main chart when that is on show, otherwise to the selected chart
    // window. A load for another slot leaves the text as it is.
    const int shown =
        state.modes.mainChartShown() ? quotes::mainChartSlot : state.modes.selectedWindow();
    if (slot != shown) return;
    controls.Text3.setText(samplesTable());
    // The newest records are at the end: keep them in view.
    controls.Text3.setSelection(static_cast<int>(controls.Text3.text().size()));
}

void PageWindow::Text3Click()
{
    const bool namesListed = view() == Rises || view() == Falls;
    // Names on the index page can be clicked only while the capture is idle; in the rises and
    // falls they can be clicked at any time.
    const bool indexFree = view() == IndexPage && state.captureIdle;
    if (!namesListed && !indexFree) return;

    // The caret stands before the clicked character: the snippet starts with the blank in
    // front of a name clicked on its first letter.
    const int caret = controls.Text3.selectionStart();
    // At position 0 there is no character before the caret to start the snippet with.
    if (caret < 1) return;
    const QString snippet = controls.Text3.text().mid(caret - 1, snippetLength);
    if (snippet.isEmpty()) return;
    // The first stored line that contains the whole snippet wins, capitals and blanks included.
    // Near the end of the text the snippet is shorter than 12 characters and may match more lines.
    for (int row = 1; row < store.gridRowCount(); ++row) {
        const QString line = store.line(row);
        if (!line.contains(snippet)) continue;
        grid.SelectSecurityFromLine(line);
        return;
    }
}

int PageWindow::helpNumber() const
{
    switch (view()) {
    case Rises:
    case Falls:
        return 37;
    case SamplesTable:
    case HistoryListing:
        return 41;
    case CapturedPage:
        return 43;
    default:
        return 33;
    }
}

void PageWindow::CloseWindow()
{
    // A closed window follows no page.
    dropIndexLink();
    state.modes.setTextView(Closed);
    controls.Command4.setCaption(captionOf(Closed));
    controls.List3.hide();
}

} // namespace views
