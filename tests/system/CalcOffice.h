#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <optional>

// A headless LibreOffice of the test's own (private profile, pipe of its own name) and the
// test's hands in it: documents created, closed and read back through LibreOffice itself.
class CalcOffice {
public:
    // Bounded waits for the other processes; they bound a hang, they are no speed goal.
    static constexpr int waitMs = 60000;

    CalcOffice()
        : connect(QStringLiteral("pipe,name=kevro-test-%1;urp;")
                      .arg(QCoreApplication::applicationPid()))
    {
        office.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        hands.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    ~CalcOffice() { stop(); }

    const QString connect;

    // Starts LibreOffice and waits until it answers.
    bool start()
    {
        if (!startOffice()) return false;
        hands.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(CALC_FIXTURE), connect});
        if (!hands.waitForStarted(waitMs)) return false;
        const QDeadlineTimer deadline(waitMs);
        bool restarted = false;
        while (!deadline.hasExpired()) {
            if (office.state() == QProcess::NotRunning) {
                // The first start in a new profile makes the profile, then ends with 81 to be
                // started again.
                if (restarted || office.exitCode() != 81 || !startOffice()) return false;
                restarted = true;
            }
            if (command(QStringLiteral("try")) == QJsonValue(true)) return true;
            office.waitForFinished(250); // or until it ends, whichever comes first
        }
        return false;
    }

    // Asks LibreOffice to end, and ends it when it does not.
    void stop()
    {
        if (hands.state() == QProcess::Running) {
            command(QStringLiteral("quit"));
            hands.closeWriteChannel();
            if (!hands.waitForFinished(waitMs)) hands.kill();
        }
        if (office.state() != QProcess::NotRunning && !office.waitForFinished(waitMs)) {
            office.kill();
            office.waitForFinished(waitMs);
        }
    }

    QString path(const QString& fileName) const { return files.filePath(fileName); }
    bool create(const QString& fileName)
    {
        return command(QStringLiteral("create ") + path(fileName)) == QJsonValue(true);
    }
    bool close(const QString& fileName)
    {
        return command(QStringLiteral("close ") + path(fileName)) == QJsonValue(true);
    }

    // The cells of the first sheet as "n:1.5", "s:ENEL" or "" (empty), row by row.
    QList<QStringList> read(const QString& fileName, int firstRow, int firstColumn, int lastRow,
                            int lastColumn)
    {
        const QJsonValue rows = command(QStringLiteral("read %1 %2 %3 %4 %5")
                                            .arg(path(fileName))
                                            .arg(firstRow)
                                            .arg(firstColumn)
                                            .arg(lastRow)
                                            .arg(lastColumn));
        QList<QStringList> result;
        for (const QJsonValue& row : rows.toArray()) {
            QStringList cells;
            for (const QJsonValue& cell : row.toArray()) {
                const QString kind = cell[0].toString();
                if (kind == QLatin1String("n"))
                    cells.append(QStringLiteral("n:") +
                                 QString::number(cell[1].toDouble(), 'g', 15));
                else if (kind == QLatin1String("e"))
                    cells.append(QString());
                else
                    cells.append(kind + u':' + cell[1].toString());
            }
            result.append(cells);
        }
        return result;
    }

private:
    bool startOffice()
    {
        office.start(QStringLiteral(CALC_OFFICE),
                     {QStringLiteral("--headless"), QStringLiteral("--invisible"),
                      QStringLiteral("--nologo"), QStringLiteral("--norestore"),
                      QStringLiteral("--nodefault"), QStringLiteral("--nolockcheck"),
                      QStringLiteral("-env:UserInstallation=file://") + profile.path(),
                      QStringLiteral("--accept=") + connect});
        return office.waitForStarted(waitMs);
    }

    QJsonValue command(const QString& line)
    {
        hands.write((line + u'\n').toLocal8Bit());
        while (!hands.canReadLine())
            if (!hands.waitForReadyRead(waitMs)) return QJsonValue();
        const QByteArray answer = hands.readLine();
        const QJsonDocument doc = QJsonDocument::fromJson("[" + answer + "]");
        return doc.array().at(0);
    }

    QTemporaryDir profile;
    QTemporaryDir files;
    QProcess office;
    QProcess hands;
};
