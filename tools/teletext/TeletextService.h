#pragma once

#include "TeletextOptions.h"
#include "TeletextServer.h"

#include <QObject>

#include <memory>

namespace platform {
class Clock;
class ClockTimer;
} // namespace platform

namespace teletext {

class Recorder;
class Simulator;
class TsSource;

// The whole decoder stand-in built from its options: the page source (simulated market or
// replay), the fault switches, the recorder and the DDE server, all on one clock. A host
// registers server() with a DDE transport (in-process or on the bus).
class TeletextService : public QObject {
    Q_OBJECT
public:
    // nullptr (with the reason in `error`) when the options cannot be served.
    static std::unique_ptr<TeletextService>
    create(const TeletextOptions& options, platform::Clock& clock, QString* error = nullptr);
    ~TeletextService() override;

    TeletextServer* server() const { return ddeServer; }
    // The pages as served, faults included.
    PageSource* pages() const { return served; }
    const TeletextOptions& options() const { return opts; }
    Recorder* recorder() const { return rec; }
    // The transport stream read with --ts; nullptr for the other sources.
    TsSource* transportStream() const { return stream; }
    // The simulated market; nullptr for a replay or a transport stream.
    Simulator* simulator() const { return market; }
    // How long after the start a stream without teletext is reported.
    static constexpr int streamCheckSeconds = 10;
    // What the user is to check when the stream has brought no teletext; empty when it has.
    QString streamHint() const;

Q_SIGNALS:
    // The clock reached --quit-at: the decoder goes away.
    void quitRequested();
    // A page has a new version (what --verbose prints).
    void pageServed(int page, const QDateTime& version);
    // Something the user of the decoder is to be told (the transport stream ended).
    void notice(const QString& text);

private:
    TeletextService(const TeletextOptions& options, platform::Clock& clock);

    TeletextOptions opts;
    platform::Clock& clock;
    PageSource* served = nullptr;
    Recorder* rec = nullptr;
    TsSource* stream = nullptr;
    Simulator* market = nullptr;
    TeletextServer* ddeServer = nullptr;
    platform::ClockTimer* quitTimer = nullptr;
    platform::ClockTimer* streamCheck = nullptr;
};

} // namespace teletext
