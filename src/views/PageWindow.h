#pragma once

#include "QuoteGrid.h"

#include <platform/Clock.h>
#include <platform/ControlSet.h>
#include <platform/Dde.h>
#include <platform/Messenger.h>
#include <quotes/CaptureState.h>
#include <quotes/MoverLists.h>
#include <quotes/PageSlots.h>
#include <quotes/QuoteGridModel.h>

#include <QObject>
#include <QString>

#include <functional>

namespace views {

// The floating text window Text3 and its six views, chosen by repeated clicks on Command4:
// the live index page, the samples of the charted security, the rises, the falls, the
// history listing and any captured page. A click on a name charts that security; a double
// click closes the window.
class PageWindow : public QObject {
    Q_OBJECT
public:
    static constexpr int narrowWidth = 3375;
    static constexpr int tableWidth = 4350;
    // The characters of a line each width is for: a page's 40-column row and a rises or falls
    // line (41: change, "% ", name, two blanks, price, time), a table record.
    static constexpr int narrowColumns = 41;
    static constexpr int tableColumns = 54;
    static constexpr int lastPageSlot = 30;
    static const QString indexPage; // "314"

    // The views, numbered as the program's state holds them.
    enum View { Closed = 0, IndexPage, SamplesTable, Rises, Falls, HistoryListing, CapturedPage };

    PageWindow(platform::DdeTransport* transport, quotes::CaptureState& state,
               const quotes::MoverLists& movers, const quotes::PageSlots& pageSlots,
               const quotes::QuoteGridModel& store, QuoteGrid& grid, platform::ControlSet& controls,
               platform::Messenger& messenger, const platform::Clock& clock,
               QObject* parent = nullptr);

    // What the charts have loaded last: the samples of the last loaded slot and the history
    // listing of the main chart's security.
    struct ChartTexts {
        std::function<int()> sampleCount;
        std::function<QString()> sampleText;
        std::function<QString()> historyListing;
    };
    void setChartTexts(ChartTexts t) { charts = std::move(t); }

    int pageSlot = 1;

    // Window load: closed, page view back at slot 1.
    void ResetView();
    // Command4 click.
    void NextView();
    // Label2 click: the next captured page, in the page view only.
    void NextPage();
    void ShowPage();
    // Text3 click: charts the security whose name is at the caret.
    void Text3Click();
    // Text3 double click.
    void CloseWindow();
    // The charts loaded the samples of a slot; the table follows when it shows that slot.
    void SamplesLoaded(int slot);
    // The charts read the main chart's history listing anew; the history view shows it.
    void HistoryListed();
    // Text3 is open on a view of its own, not on the live index page.
    bool showsOwnView() const;

    // Hover-help number of the view on show.
    int helpNumber() const;

    // The table of the samples loaded last.
    QString samplesTable() const;
    platform::DdeConversation& indexLink() { return *index; }

private:
    int view() const { return state.modes.textView(); }
    void openIndexLink();
    void dropIndexLink();
    void onIndexText();

    quotes::CaptureState& state;
    const quotes::MoverLists& movers;
    const quotes::PageSlots& pageSlots;
    const quotes::QuoteGridModel& store;
    QuoteGrid& grid;
    platform::ControlSet& controls;
    platform::Messenger& messenger;
    const platform::Clock& clock;
    ChartTexts charts;
    platform::DdeConversation* index = nullptr;
};

} // namespace views
