/*
 * Builds the decoder's script for the chosen channel and, once the user agrees, writes it to the
 * script file and reports the outcome. Its page list must hold the same 17 pages as
 * DecoderLink::defaultPage, though in another order; a page added to one has to be added to the
 * other.
 */
#include "DecoderScript.h"

#include "LinkTexts.h"

#include <platform/Dialogs.h>

namespace ddelink {

namespace {
// The pages the link needs, in the order the decoder should fetch them.
constexpr int scriptPages[] = {303, 304, 305, 306, 307, 308, 309, 310, 314,
                               315, 316, 334, 335, 336, 337, 338, 339};
} // namespace

// Two heading lines, two lines for each page and a closing wait make 37 lines for 17 pages. Page
// 303 gives "CLOSE 303" and then "GET 303 DIRECT=YES CHECK=1 REPEAT=YES".
QString DecoderScriptText(const QString& channel)
{
    const QString crlf = quotes::lineBreak;
    QString text =
        QStringLiteral("VTPLUS SCRIPT") + crlf + QStringLiteral("TVSTATION ") + channel + crlf;
    for (int page : scriptPages) {
        const QString p = QString::number(page);
        text += QStringLiteral("CLOSE ") + p + crlf;
        text +=
            QStringLiteral("GET ") + p + QStringLiteral(" DIRECT=YES CHECK=1 REPEAT=YES") + crlf;
    }
    text += QStringLiteral("WAIT ALLPAGES") + crlf;
    return text;
}

void WriteDecoderScript(const quotes::QuoteFiles& files, const platform::ControlSet& controls,
                        platform::Messenger& messenger, platform::WorkFolder& folder)
{
    using namespace texts;
    const QString channel = controls.Text2.text();
    if (messenger.askYesNo(scriptQuestion1 + quotes::lineBreak + scriptQuestion2 + channel +
                           scriptQuestion3) != platform::Dialogs::Yes)
        return;
    // The script is a whole-file rewrite: a failed write leaves the old script in place.
    const bool written = folder.rewrite(files.scriptFile(), DecoderScriptText(channel));
    // Both messages name the file as onDisk gives it.
    const QString name = folder.onDisk(files.scriptFile());
    if (written)
        messenger.showMessage(scriptDoneBefore + name + scriptDoneAfter);
    else
        messenger.showMessage(scriptFailedBefore + name + scriptFailedAfter + folder.lastError());
}

} // namespace ddelink
