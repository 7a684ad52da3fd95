#pragma once

#include "PageSource.h"
#include "TeletextDecoder.h"
#include "TsDemux.h"

#include <QHash>

#include <memory>

class QSocketNotifier;

namespace platform {
class Clock;
class ClockTimer;
} // namespace platform

namespace teletext {

// Serves the teletext pages of a DVB transport stream: a recorded file, a named pipe,
// standard input ("-") or a DVB dvr device. The stream plays at its own pace on the clock:
// a frame is decoded when as much clock time has passed since the first frame as stream time
// lies between them, so a live stream is decoded as it arrives and a file plays as it was
// broadcast (faster on a faster clock). Only a little of the stream is read ahead, and a
// bounded amount at a time, so the decoder keeps answering while the reader catches up.
class TsSource : public PageSource {
    Q_OBJECT
public:
    // Seconds of a file read ahead of the clock.
    static constexpr double readAhead = 2.0;
    // A pipe or device is read as it comes; its frames wait at most this long.
    static constexpr double liveLead = 10.0;

    TsSource(const QString& input, int pid, platform::Clock& clock, QObject* parent = nullptr);
    ~TsSource() override;

    // False, with the reason, when the input cannot be opened.
    bool isOpen() const { return fd >= 0 || ended; }
    QString errorString() const { return error; }

    QString pageText(int page) const override;
    QDateTime versionTime(int page) const override;
    bool offersPage(int page) const override;

    // Reads what is there and decodes what is due; the timer and the input call it.
    void pump();

    bool atEnd() const { return ended; }
    const TsDemux& transport() const { return demux; }
    const TeletextDecoder& teletext() const { return decoder; }

Q_SIGNALS:
    // The input ended (end of file, the writer of the pipe went away, or a read error).
    void inputEnded();

private:
    void finishInput(const QString& why);
    bool dueNow() const;
    // Seconds of stream queued beyond what is due now.
    double lead() const;
    void restoreInput();

    platform::Clock& clock;
    mutable TeletextDecoder decoder; // asking for a page starts keeping it
    TsDemux demux;
    int fd = -1;
    bool ownsFd = false;
    int inheritedFlags = -1; // of standard input, given back at the end
    bool live = false;       // a pipe or a device rather than a file
    bool ended = false;
    bool anchored = false;
    bool pumpQueued = false; // a read was cut short and goes on at the next turn
    double anchorStream = 0.0;
    double anchorClock = 0.0;
    QString error;
    QSocketNotifier* notifier = nullptr;
    platform::ClockTimer* timer = nullptr;
    QHash<int, QDateTime> versions;
};

} // namespace teletext
