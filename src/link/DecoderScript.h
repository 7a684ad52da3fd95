#pragma once

#include <platform/ControlSet.h>
#include <platform/Messenger.h>
#include <platform/WorkFolder.h>
#include <quotes/CaptureState.h>

namespace ddelink {

// The script that makes the decoder acquire every page the link needs.
QString DecoderScriptText(const QString& channel);
void WriteDecoderScript(const quotes::QuoteFiles& files, const platform::ControlSet& controls,
                        platform::Messenger& messenger, platform::WorkFolder& folder);

} // namespace ddelink
