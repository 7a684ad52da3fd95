#pragma once


#include <platform/Clock.h>
#include <platform/ControlSet.h>
#include <platform/Dde.h>
#include <platform/Messenger.h>
#include <platform/WorkFolder.h>
#include <quotes/CaptureState.h>
#include <quotes/PageSlots.h>

#include <QObject>

#include <array>
#include <functional>

namespace ddelink {

// The conversation with the teletext decoder: the 31 page slots, the presence test, the
// opening of the page links and the Start/Stop switch.
class DecoderLink : public QObject, public quotes::PageSlots {
    Q_OBJECT
public:
    static constexpr int timerInterval = 22000;
    static constexpr int startDelaySeconds = 3;

    DecoderLink(platform::DdeTransport* transport, quotes::CaptureState& state,
                const quotes::QuoteFiles& files, platform::ControlSet& controls,
                platform::Messenger& messenger, platform::Clock& clock,
                platform::WorkFolder& folder, QObject* parent = nullptr);
    ~DecoderLink() override;

    // Runs one capture cycle: set by the capture cycle that builds on this link, its only
    // caller.
    void setCycleRunner(std::function<void()> run) { runCycle = std::move(run); }

    void StartStopLink();
    void ProbeDecoder();
    void OpenPageLinks();
    void CloseAllPageLinks();
    // While capturing: reopens the page slots whose conversation is gone, without questions;
    // says once that the decoder was lost and once that it is back.
    void KeepPagesLinked();
    bool allPagesLinked() const;
    void ExportGate();
    // Closes every slot link (0..30), letting events run after each: the program's exit.
    void CloseEveryLink();

    platform::DdeConversation& slot(int k) { return *slots[static_cast<size_t>(k)]; }
    const platform::DdeConversation& slot(int k) const { return *slots[static_cast<size_t>(k)]; }
    platform::ClockTimer& timer() { return *Timer1; }
    QString channelName() const;

    // quotes::PageSlots
    QString slotText(int k) const override;
    bool slotLinked(int k) const override;
    QString slotItem(int k) const override;
    int pageNumber(int k) const override;

    // Page of each slot 1..17 in the order the walk visits them.
    static int defaultPage(int slot);

Q_SIGNALS:
    // The link runs: the pages are linked and the first cycle is due.
    void linkStarted();
    // Stop was clicked, or every link closed at the program's exit: the spreadsheet
    // conversation, opened by the cycles, closes too.
    void linkStopped();
    void everyLinkClosed();
    // "Ms" was clicked after the close with the link stopped: the day's export is due.
    void closingExportRequested();

private:
    void start();
    void stop();
    // Opens the hot link of page slot k and follows its subpage count; false when any DDE
    // step failed.
    bool openPage(int k);

    quotes::CaptureState& state;
    const quotes::QuoteFiles& files;
    platform::ControlSet& controls;
    platform::Messenger& messenger;
    platform::Clock& clock;
    platform::WorkFolder& folder;
    std::function<void()> runCycle;
    std::array<platform::DdeConversation*, quotes::PageSlots::slotCount> slots{};
    std::array<int, quotes::PageSlots::slotCount> pageNumbers{};
    platform::ClockTimer* Timer1 = nullptr;
    bool decoderLost = false; // the user was told that the page links are gone
};

} // namespace ddelink
