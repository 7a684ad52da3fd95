#include "TsSource.h"

#include <platform/Clock.h>

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace teletext {

namespace {
constexpr size_t chunkSize = 64 * TsDemux::packetSize;
constexpr int pumpIntervalMs = 80;
// At most this much is read before the event loop gets its turn again: a whole multiplex
// read on a fast clock would otherwise keep the decoder from answering until the reader
// caught up with the clock.
constexpr size_t readPerTurn = 1 << 20;
} // namespace

TsSource::TsSource(const QString& input, int pid, platform::Clock& c, QObject* parent)
    : PageSource(parent), clock(c),
      demux(
          pid, [this](const std::uint8_t* d, size_t n) { decoder.addPes(d, n); },
          [this] { decoder.addLoss(); })
{
    decoder.onPageChanged = [this](int page) {
        versions.insert(page, clock.now());
        Q_EMIT pageChanged(page);
    };
    if (input == QLatin1String("-")) {
        fd = STDIN_FILENO;
    } else {
        // A named pipe opens once its writer is there; a dvr device must not block.
        struct stat st {};
        const QByteArray path = input.toLocal8Bit();
        const bool fifo = ::stat(path.constData(), &st) == 0 && S_ISFIFO(st.st_mode);
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | (fifo ? 0 : O_NONBLOCK));
        ownsFd = fd >= 0;
        if (fd < 0) {
            error = QStringLiteral("cannot open %1: %2")
                        .arg(input, QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
    }
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    live = !regular;
    if (live) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (!ownsFd) inheritedFlags = flags;
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &TsSource::pump);
    }
    timer = clock.createTimer(this);
    connect(timer, &platform::ClockTimer::timeout, this, &TsSource::pump);
    timer->setInterval(pumpIntervalMs);
    pump();
}

TsSource::~TsSource()
{
    restoreInput();
}

void TsSource::restoreInput()
{
    if (fd < 0) return;
    if (ownsFd)
        ::close(fd);
    else if (inheritedFlags != -1)
        ::fcntl(fd, F_SETFL, inheritedFlags); // standard input is shared with the caller
    ownsFd = false;
    inheritedFlags = -1;
}

bool TsSource::dueNow() const
{
    return anchored && decoder.hasFrames() &&
           decoder.nextFrameTime() - anchorStream <= clock.elapsed() - anchorClock;
}

double TsSource::lead() const
{
    if (!anchored || !decoder.hasFrames()) return 0.0;
    return decoder.lastQueuedTime() - anchorStream - (clock.elapsed() - anchorClock);
}

void TsSource::pump()
{
    std::vector<std::uint8_t> buffer(chunkSize);
    size_t readNow = 0;
    for (;;) {
        // A live input is never held back: a broadcaster whose clock runs ahead of this
        // computer's would otherwise fill the tuner's buffer until it loses data. Its frames
        // are decoded at the latest `liveLead` before their time.
        if (live && lead() > liveLead) anchorClock -= lead() - liveLead;
        while (dueNow())
            decoder.decodeNext();
        if (fd < 0) break;
        if (!live && lead() > readAhead) break;
        if (readNow >= readPerTurn) {
            // The rest on the next turn; a pipe or device also wakes its notifier again.
            if (!pumpQueued) {
                pumpQueued = true;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        pumpQueued = false;
                        pump();
                    },
                    Qt::QueuedConnection);
            }
            break;
        }
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n > 0) {
            readNow += static_cast<size_t>(n);
            demux.feed(buffer.data(), static_cast<size_t>(n));
            if (!anchored && decoder.hasFrames()) {
                anchored = true;
                anchorStream = decoder.nextFrameTime();
                anchorClock = clock.elapsed();
            }
            continue;
        }
        if (n == 0) {
            finishInput(QString());
            continue;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) break;
        if (errno == EOVERFLOW) { // the dvr device's buffer overflowed: data were lost
            demux.markLoss();
            continue;
        }
        finishInput(QString::fromLocal8Bit(std::strerror(errno)));
    }
}

void TsSource::finishInput(const QString& why)
{
    demux.finish();
    decoder.flush();
    if (!why.isEmpty()) error = why;
    if (notifier) {
        notifier->setEnabled(false);
        notifier->deleteLater();
        notifier = nullptr;
    }
    restoreInput();
    fd = -1;
    ended = true;
    Q_EMIT inputEnded();
}

QString TsSource::pageText(int page) const
{
    return decoder.pageText(page);
}

QDateTime TsSource::versionTime(int page) const
{
    return versions.value(page);
}

bool TsSource::offersPage(int page) const
{
    if (page < 100 || page > 899) return false;
    // Any page of the broadcast may be asked for; from then on it is kept like the others.
    decoder.watch(page);
    return true;
}

} // namespace teletext
