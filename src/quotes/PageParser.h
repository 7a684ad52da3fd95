#pragma once

#include "CaptureState.h"
#include "MoverLists.h"
#include "PageSlots.h"
#include "QuoteGridModel.h"
#include "RowCapture.h"

#include <platform/Clock.h>
#include <platform/ControlSet.h>
#include <platform/Messenger.h>

#include <QObject>
#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

namespace quotes {

// The ordinary cut of one entry (two page rows) into a quote line: the name joined from its
// two parts, then columns 10..40 of the first row and 12..40 of the second. Control
// characters in the page become blanks. A short entry gives a short line, never a fault.
QString BuildCandidate(QStringView entry);

// The page walk of a capture cycle: reads the seventeen exchange page slots, cuts every
// entry into a quote line, writes the lines that pass their checks into the grid, hands the
// changed ones to the row capture and the priced ones to the rises and falls, notes names
// out of alphabetical order, and after the last page trims the grid and updates the window
// title and the securities count.
class PageParser : public QObject {
    Q_OBJECT
public:
    PageParser(CaptureState& state, QuoteGridModel& grid, MoverLists& movers, RowCapture& capture,
               const PageSlots& slots, platform::ControlSet& controls,
               platform::Messenger& messenger, platform::Clock& clock);

    // The first part of the window title.
    QString versionBanner = QStringLiteral(" Divezu v.1.1q per WinTv e VTplus");
    void CapturePages();

    // The first row the walk did not take: after a complete walk, one past the last security.
    int endRow() const { return currentRow; }

Q_SIGNALS:
    // The walk ended and the grid is trimmed, before the title and the count are shown: the
    // portfolio refreshes from the new prices and logs its gain.
    void walkEnded();

private:
    void walkSlot(int slot);
    void processEntry(int slot, int subpage, QStringView entry);
    void finishWalk();
    QString windowTitle() const;
    const QString& rowNumber(int row);

    CaptureState& state;
    QuoteGridModel& grid;
    MoverLists& movers;
    RowCapture& capture;
    const PageSlots& pageSlots;
    platform::ControlSet& controls;
    platform::Messenger& messenger;
    platform::Clock& clock;

    int currentRow = 1;
    char16_t previousInitial = 0;
    QTime walkTime;
    QString walkClockText;
    std::vector<QString> rowNumbers;
    QString judgedFirst;
    bool judgedClosing = false;
};

} // namespace quotes
