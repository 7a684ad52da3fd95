/*
 * Keeps a Python child process alive and exchanges JSON lines with it. A call first makes sure the
 * child runs, then writes the request under a fresh id and reads lines until the one with that id
 * arrives or the deadline passes. Any failure to answer ends the child, so the next call begins
 * with a new one. All calls share the process, the id counter and the last error text, and they
 * block the calling thread.
 */
#include "CalcBridge.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonDocument>

namespace sheets {

CalcBridge::CalcBridge(QString script, QString connect, int timeout)
    : scriptPath(std::move(script)), connectString(std::move(connect)), timeoutMs(timeout)
{
    // The child's error output goes to this program's own, so its standard output carries nothing
    // but what it prints there as answers.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

// May block for up to about 1.2 seconds if the child does not end by itself.
CalcBridge::~CalcBridge()
{
    stop();
}

QString CalcBridge::findScript()
{
    const QString dir = QCoreApplication::applicationDirPath();
    // The first existing candidate wins, so a script beside the program hides an installed one.
    // The result is empty when neither exists.
    for (const QString& candidate : {dir + QStringLiteral("/calc_bridge.py"),
                                     dir + QStringLiteral("/../share/kevro/calc_bridge.py")})
        if (QFileInfo::exists(candidate)) return QFileInfo(candidate).absoluteFilePath();
    return QString();
}

bool CalcBridge::ensureStarted()
{
    if (process.state() == QProcess::Running) return true;
    // Clears a child that is still starting; it returns at once when there is none.
    stop();
    // The script and the connect string are passed as arguments, never through a shell.
    process.start(QStringLiteral("/usr/bin/python3"), {scriptPath, connectString});
    if (!process.waitForStarted(timeoutMs)) {
        error =
            QStringLiteral("cannot start the LibreOffice bridge: %1").arg(process.errorString());
        stop();
        return false;
    }
    return true;
}

void CalcBridge::stop()
{
    if (process.state() == QProcess::NotRunning) return;
    // The end of its input lets the child finish by itself; it is killed only after 200 ms.
    process.closeWriteChannel();
    if (!process.waitForFinished(200)) {
        process.kill();
        process.waitForFinished(1000);
    }
}

std::optional<QJsonObject> CalcBridge::call(QJsonObject request)
{
    if (!ensureStarted()) return std::nullopt;
    // Ids keep growing across restarts of the child, so an old answer can't be taken for a new
    // one.
    const qint64 id = nextId++;
    request.insert(QStringLiteral("id"), id);
    // Compact JSON contains no line breaks, so the added newline marks the end of the request.
    process.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    // The time starts after the child is up, so a call that must start it can take the start wait
    // on top of this.
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        while (process.canReadLine()) {
            // A line that is not a JSON object gives an empty one, whose id reads as -1 and never
            // matches, as ids start at 1.
            const QJsonObject reply = QJsonDocument::fromJson(process.readLine()).object();
            // An answer to an earlier call that timed out is dropped.
            if (reply.value(QStringLiteral("id")).toInteger(-1) == id) {
                // A refusal is still an answer: it is returned with the error text stored, so
                // callers must check "ok" as well.
                if (!reply.value(QStringLiteral("ok")).toBool())
                    error = reply.value(QStringLiteral("error")).toString();
                return reply;
            }
        }
        if (process.state() != QProcess::Running || deadline.hasExpired() ||
            !process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            // The child may have written its answer just before it ended, so lines already
            // received are used up before giving up.
            if (process.canReadLine()) continue;
            if (process.state() == QProcess::Running) {
                error = QStringLiteral("LibreOffice did not answer in time");
            } else {
                error = QStringLiteral("the LibreOffice bridge ended");
                // Must be read before stop(), and only for a child that ended by itself; a crash
                // doesn't count as unable to run.
                unusable = process.exitStatus() == QProcess::NormalExit &&
                           process.exitCode() == cannotRunStatus;
            }
            stop();
            return std::nullopt;
        }
    }
}

} // namespace sheets
