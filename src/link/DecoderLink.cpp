#include "DecoderLink.h"

namespace decoder {

DecoderLink::DecoderLink(platform::DdeTransport* transport, quotes::CaptureState& s,
                         const quotes::QuoteFiles& f, platform::ControlSet& c,
                         platform::Messenger& m, platform::Clock& clk, platform::WorkFolder& w,
                         QObject* parent)
    : QObject(parent), state(s), files(f), controls(c), messenger(m), clock(clk), folder(w)
{
    for (auto& p : slots) p = new platform::DdeConversation(transport, this);
    Timer1 = clock.createTimer(this);
}

DecoderLink::~DecoderLink() = default;

void DecoderLink::StartStopLink() {}
void DecoderLink::ProbeDecoder() {}
void DecoderLink::OpenPageLinks() {}
void DecoderLink::CloseAllPageLinks() {}
void DecoderLink::ExportGate() {}
void DecoderLink::CloseEveryLink() {}
void DecoderLink::start() {}
void DecoderLink::stop() {}

QString DecoderLink::channelName() const
{
    return controls.Text2.text().trimmed();
}

QString DecoderLink::slotText(int k) const
{
    return k >= 0 && k < slotCount ? slot(k).text() : QString();
}

bool DecoderLink::slotLinked(int k) const
{
    return k >= 0 && k < slotCount && slot(k).isLinked();
}

QString DecoderLink::slotItem(int k) const
{
    return k >= 0 && k < slotCount ? slot(k).item() : QString();
}

int DecoderLink::pageNumber(int k) const
{
    return k >= 0 && k < slotCount ? pageNumbers[static_cast<size_t>(k)] : 0;
}

int DecoderLink::defaultPage(int s)
{
    if (s >= 1 && s <= 6) return 333 + s;
    if (s >= 7 && s <= 14) return 296 + s;
    if (s >= 15 && s <= 17) return 299 + s;
    return 0;
}

} // namespace decoder
