#pragma once

#include <link/DecoderLink.h>
#include <platform/ControlSet.h>
#include <platform/Dde.h>
#include <platform/Messenger.h>
#include <platform/WorkFolder.h>
#include <quotes/CaptureState.h>
#include <quotes/CaptureTargets.h>
#include <quotes/QuoteGridModel.h>
#include <storage/ClosingExport.h>

#include <functional>

namespace spreadsheet {

// The "dde" button and the two feeds behind it: the list sheet of portfolio 0's securities
// and the whole-grid sheet. It also owns Text6, the conversation every send to the
// spreadsheet program goes through, with the probe and the poke sequence the chart transfer
// and the closing export use.
class SpreadsheetLink : public storage::WorkbookSender {
public:
    static inline const QString service = QStringLiteral("excel");
    static inline const QString wholeGridWorkbook = QStringLiteral("dazorez.aza");
    static inline const QString listItem = QStringLiteral("r1:r260c1:c9");
    static inline const QString wholeGridItem = QStringLiteral("r1:r400c1:c10");
    // Error numbers of a failed send, as the poke sequence reports them.
    static constexpr int noConversation = 282; // the workbook did not answer
    static constexpr int pokeRefused = 285;

    SpreadsheetLink(platform::DdeTransport* transport, ddelink::DecoderLink& link,
                    quotes::CaptureState& state, const quotes::QuoteFiles& files,
                    const quotes::QuoteGridModel& store, const quotes::PortfolioTable& portfolio,
                    platform::ControlSet& controls, platform::Messenger& messenger,
                    platform::Clock& clock, platform::WorkFolder& folder);

    // The file of the portfolio on show; portfolio 1's until the portfolio view says
    // otherwise.
    std::function<QString()> currentPortfolioFile;

    QString spreadsheetTarget;
    bool probeFailed = false;
    QString lastListSheet;

    QString listWorkbook() const { return files.baseName + QStringLiteral("0.xls"); }
    // Every workbook a feed of the program sends to.
    static QStringList feedWorkbooks(const QString& baseName);

    void CycleSpreadsheetLink();
    void ProbeSpreadsheetFile();
    // Sets the target and probes it: true when the workbook answered.
    bool ProbeWorkbook(const QString& workbook) override;
    void BuildListSheet();
    void PokeListSheet();
    void PokeWholeGrid();
    // Sends a block to a range of a workbook over a cold conversation of its own; 0 or the
    // error number of the step that failed.
    int PokeSequence(const QString& workbook, const QString& item, const QString& text) override;
    // Closes Text6's conversation.
    void CloseSpreadsheetLink();

    platform::DdeConversation& text6() { return Text6; }

private:
    void switchOff();

    ddelink::DecoderLink& link;
    quotes::CaptureState& state;
    const quotes::QuoteFiles& files;
    const quotes::QuoteGridModel& store;
    const quotes::PortfolioTable& portfolio;
    platform::ControlSet& controls;
    platform::Messenger& messenger;
    platform::Clock& clock;
    platform::WorkFolder& folder;
    platform::DdeConversation Text6;
};

} // namespace spreadsheet
