#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>

#include <optional>

namespace sheets {

// The child process that talks to a running LibreOffice (calc_bridge.py on python3-uno):
// one JSON request a line, one answer a line. Every call is bounded: a LibreOffice that does
// not answer in time gets the bridge ended, and the next call starts a new one, which
// connects afresh (so a restarted LibreOffice is found again).
class CalcBridge {
public:
    static constexpr int defaultTimeoutMs = 5000;
    // The bridge's exit status when it cannot run on this machine at all (python3-uno missing).
    static constexpr int cannotRunStatus = 3;

    CalcBridge(QString script, QString connect, int timeoutMs = defaultTimeoutMs);
    ~CalcBridge();
    CalcBridge(const CalcBridge&) = delete;
    CalcBridge& operator=(const CalcBridge&) = delete;

    // The answer object, or nullopt when the bridge did not answer in time or died.
    std::optional<QJsonObject> call(QJsonObject request);
    // Why the last call failed (for the log).
    const QString& lastError() const { return error; }
    // True once the bridge ended because it cannot run here: no later call will do better.
    bool cannotRun() const { return unusable; }

    // Where the bridge script lies: beside the program, or in its installed data folder.
    static QString findScript();

private:
    bool ensureStarted();
    void stop();

    QString scriptPath;
    QString connectString;
    int timeoutMs;
    QProcess process;
    qint64 nextId = 1;
    QString error;
    bool unusable = false;
};

} // namespace sheets
