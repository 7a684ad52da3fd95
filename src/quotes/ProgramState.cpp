/*
 * Holds the program's modes and tells connected slots of their changes. A setter compares the new
 * value with the stored one, returns silently when they match, and otherwise stores it before
 * emitting, so a slot that reads the mode back gets the new value. The match test also ends the
 * loop when a slot sets the same mode to the same value again. The security count alone goes
 * without the test.
 */
#include "ProgramState.h"

namespace quotes {

void ProgramState::setLinkRunning(bool on)
{
    if (running == on) return;
    running = on;
    Q_EMIT linkRunningChanged(on);
}

void ProgramState::setHistoryShown(bool on)
{
    if (withHistory == on) return;
    withHistory = on;
    Q_EMIT historyShownChanged(on);
}

// The page walk passes its end row less one, so a walk that took no row gives 0, announced even
// though it equals the starting value.
void ProgramState::setSecurityCount(int count)
{
    securities = count;
    Q_EMIT securitiesCounted(count);
}

void ProgramState::setSheetFeed(SheetFeed next)
{
    if (feed == next) return;
    feed = next;
    Q_EMIT sheetFeedChanged(next);
}

void ProgramState::setHistoryFile(const QString& name)
{
    if (history == name) return;
    history = name;
    Q_EMIT historyFileChanged(name);
}

void ProgramState::setChartTransferOn(bool on)
{
    if (chartTransfer == on) return;
    chartTransfer = on;
    Q_EMIT chartTransferChanged(on);
}

void ProgramState::setTransferButtonOn(bool on)
{
    if (transferButton == on) return;
    transferButton = on;
    Q_EMIT transferButtonChanged(on);
}

void ProgramState::setListFeedOn(bool on)
{
    if (listFeed == on) return;
    listFeed = on;
    Q_EMIT listFeedChanged(on);
}

void ProgramState::setWholeGridFeedOn(bool on)
{
    if (wholeGridFeed == on) return;
    wholeGridFeed = on;
    Q_EMIT wholeGridFeedChanged(on);
}

void ProgramState::setPortfolioInsertMode(bool on)
{
    if (insertMode == on) return;
    insertMode = on;
    Q_EMIT portfolioInsertModeChanged(on);
}

void ProgramState::setReadout(const QString& line)
{
    if (readoutLine == line) return;
    readoutLine = line;
    Q_EMIT readoutChanged(line);
}

// The title is not rebuilt here: the page walk reads the mode as it ends and adds the pre-opening
// suffix for 1.
void ProgramState::setDataMode(int mode)
{
    if (data == mode) return;
    data = mode;
    Q_EMIT dataModeChanged(mode);
}

void ProgramState::setSelectedWindow(int window)
{
    if (selected == window) return;
    selected = window;
    Q_EMIT selectedWindowChanged(window);
}

void ProgramState::setWindowTitle(const QString& text)
{
    if (title == text) return;
    title = text;
    Q_EMIT windowTitleChanged(text);
}

void ProgramState::setTextView(int shown)
{
    if (view == shown) return;
    view = shown;
    Q_EMIT textViewChanged(shown);
}

void ProgramState::setMainChartShown(bool shown)
{
    if (mainChart == shown) return;
    mainChart = shown;
    Q_EMIT mainChartShownChanged(shown);
}

} // namespace quotes
