#pragma once

#include "DecoderLink.h"

#include <quotes/MoverLists.h>
#include <quotes/QuoteGridModel.h>

#include <QObject>
#include <QSet>

#include <optional>

namespace quotes {
class PageParser;
class DataCheck;
} // namespace quotes

namespace ddelink {

// The timed capture cycle: the frame around the page walk and the day schedule.
class CaptureCycle : public QObject {
    Q_OBJECT
public:
    CaptureCycle(DecoderLink& link, quotes::PageParser& parser, quotes::DataCheck& check,
                 quotes::CaptureState& state, const quotes::QuoteFiles& files,
                 quotes::MoverLists& movers, platform::ControlSet& controls,
                 platform::Messenger& messenger, platform::Clock& clock,
                 platform::WorkFolder& folder, QObject* parent = nullptr);

    void CaptureTick();
    void RunCaptureCycle();
    // Tries once more to append the records failed appends held back; returns how many are
    // still not written.
    int SaveHeldBackRecords();

Q_SIGNALS:
    // The cycle is about to change the window (the help line, the toolbar disabled for its
    // run, the panel), and has enabled the toolbar again.
    void windowLocked();
    void windowUnlocked();
    // A cycle wrote records to a quote file that has some: the charts draw them.
    void recordsToDraw();
    // A cycle's writing is over: the spreadsheet conversation it used closes.
    void cycleWritten();
    // A cycle saved records while the whole-grid feed is on: the sheet gets the grid.
    void wholeGridDue();

private:
    // The characters written, or nothing when the append failed.
    std::optional<qsizetype> appendRecords(const QString& fileName, QString& unsaved,
                                           const QString& records);
    // The same in two halves: the disk takes the records while the cycle goes on.
    struct RecordsAppend {
        QString fileName;
        QString* unsaved = nullptr;
        QString text;
        std::optional<platform::WorkFolder::PendingAppend> pending;
        std::optional<qsizetype> settled; // what is known at once: nothing to write, a failure
        bool inFlight() const { return pending.has_value(); }
    };
    RecordsAppend beginRecords(const QString& fileName, QString& unsaved, const QString& records);
    std::optional<qsizetype> finishRecords(RecordsAppend& append);

    DecoderLink& decoder;
    quotes::PageParser& parser;
    quotes::DataCheck& check;
    quotes::CaptureState& state;
    const quotes::QuoteFiles& files;
    quotes::MoverLists& movers;
    platform::ControlSet& controls;
    platform::Messenger& messenger;
    platform::Clock& clock;
    platform::WorkFolder& folder;
    QSet<QString> tailChecked; // quote files already checked for a torn last line
    QString unsavedTicks;
    QString unsavedPreOpening;
};

} // namespace ddelink
