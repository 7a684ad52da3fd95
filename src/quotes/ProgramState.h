#pragma once

#include <QObject>
#include <QString>

namespace quotes {

// The modes of the program, each with the signal of its change. The logic asks them here;
// the window's captions, colours and visibility are drawn from them by the binder of the
// application, so that a caption is only ever what a mode shows, never where it is kept.
class ProgramState : public QObject {
    Q_OBJECT
public:
    // The position of the "dde" button: which spreadsheet feed the next click turns to.
    enum class SheetFeed { Off, List, WholeGrid };

    explicit ProgramState(QObject* parent = nullptr) : QObject(parent) {}

    // The link runs from the Start click that passed its questions to the Stop click: the
    // button reads "Stop" meanwhile, while the page links are still being opened too.
    bool linkRunning() const { return running; }
    void setLinkRunning(bool on);

    // The main chart shows its historical part below the intraday one.
    bool historyShown() const { return withHistory; }
    void setHistoryShown(bool on);

    // The securities the last page walk or grid list restore counted.
    int securityCount() const { return securities; }
    // Every count is announced, the same number again too: it is shown anew each time.
    void setSecurityCount(int count);

    SheetFeed sheetFeed() const { return feed; }
    void setSheetFeed(SheetFeed next);

    // The history file the charts, the listing and the deletions read.
    const QString& historyFile() const { return history; }
    void setHistoryFile(const QString& name);

    // The chart transfer sends the selected window's records to the spreadsheet.
    bool chartTransferOn() const { return chartTransfer; }
    void setChartTransferOn(bool on);

    // The chart transfer button's "on" look. It comes on with the transfer and goes off with a
    // click or a closed workbook; a transfer that ends because a later question was answered
    // No leaves it on, and the next click turns it off.
    bool transferButtonOn() const { return transferButton; }
    void setTransferButtonOn(bool on);

    // The two spreadsheet feeds: portfolio 0's list sheet and the whole-grid sheet.
    bool listFeedOn() const { return listFeed; }
    void setListFeedOn(bool on);
    bool wholeGridFeedOn() const { return wholeGridFeed; }
    void setWholeGridFeedOn(bool on);

    // A click on a grid line inserts it into the portfolio on show.
    bool portfolioInsertMode() const { return insertMode; }
    void setPortfolioInsertMode(bool on);

    // The data the capture saves and the charts read: 0 the normal data, 1 the pre-opening
    // data.
    int dataMode() const { return data; }
    void setDataMode(int mode);

    // The chart window a pick from the grid replaces while the main chart is hidden, and the
    // one the chart transfer follows.
    int selectedWindow() const { return selected; }
    void setSelectedWindow(int window);

    // The window's title: the program and its version, the first page's headline or the
    // date, and the day and time the pages carry. The whole-grid sheet starts with it.
    const QString& windowTitle() const { return title; }
    void setWindowTitle(const QString& text);

    // The view the floating text window shows, by the text window's own numbering; 0 while
    // the window is closed.
    int textView() const { return view; }
    void setTextView(int shown);

    // The main chart is on show, over the chart windows.
    bool mainChartShown() const { return mainChart; }
    void setMainChartShown(bool shown);

    // The main chart's mouse readout: the record under the pointer, empty when none.
    const QString& readout() const { return readoutLine; }
    void setReadout(const QString& line);

Q_SIGNALS:
    void linkRunningChanged(bool running);
    void historyShownChanged(bool shown);
    void securitiesCounted(int count);
    void sheetFeedChanged(quotes::ProgramState::SheetFeed feed);
    void historyFileChanged(const QString& name);
    void chartTransferChanged(bool on);
    void transferButtonChanged(bool on);
    void listFeedChanged(bool on);
    void wholeGridFeedChanged(bool on);
    void portfolioInsertModeChanged(bool on);
    void readoutChanged(const QString& line);
    void dataModeChanged(int mode);
    void selectedWindowChanged(int window);
    void windowTitleChanged(const QString& text);
    void textViewChanged(int view);
    void mainChartShownChanged(bool shown);

private:
    bool running = false;
    bool withHistory = false;
    int securities = 0;
    SheetFeed feed = SheetFeed::Off;
    QString history = QStringLiteral("divezu.dax");
    bool chartTransfer = false;
    bool transferButton = false;
    bool listFeed = false;
    bool wholeGridFeed = false;
    bool insertMode = false;
    QString readoutLine;
    int data = 0;
    int selected = 0;
    QString title;
    int view = 0;
    bool mainChart = false;
};

} // namespace quotes
