#pragma once

#include <QDateTime>
#include <QFileDevice>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace platform {

class Clock;

// The program's working folder. Every text is 8-bit Latin-1 on disk; lines end with CR LF.
// Whole-file rewrites are atomic (the old file or the new one, never half of one) and reach
// the disk with their folder entry; an append is one write that reaches the disk whole or
// leaves the file as it was. Failures come back as values, never as exceptions.
class WorkFolder {
public:
    explicit WorkFolder(QString directory);

    QString directory() const { return dir; }
    QString path(const QString& name) const;

    bool exists(const QString& name) const;
    // Byte length, or -1 when the file does not exist.
    qint64 length(const QString& name) const;
    // When the file was last changed, on the program's clock when one is set: a file this
    // run wrote and nothing changed since carries the clock time of that write, so a run on a
    // scaled or shifted clock judges its own files as written today.
    std::optional<QDateTime> lastModified(const QString& name) const;
    void setClock(const Clock* programClock) { clock = programClock; }

    // Lines without their ends; CR LF, a lone CR and a lone LF all end a line.
    std::optional<QStringList> readLines(const QString& name) const;
    std::optional<QString> readAll(const QString& name) const;
    // The bytes as they are on disk: for a long file that is only searched and written back.
    std::optional<QByteArray> readBytes(const QString& name) const;
    // The first `count` lines (fewer when the file is shorter), without reading the rest; with
    // `maxBytes`, from no more than that many bytes at the head of the file.
    std::optional<QStringList> readFirstLines(const QString& name, int count,
                                              qint64 maxBytes = -1) const;

    // Appends the text as is (the caller puts the line ends in) and syncs the file's data to
    // the disk. A failed append (a full disk among others) cuts the file back to the length it
    // had, so a retry never glues its text to a piece of the failed one.
    bool append(const QString& name, const QString& text);
    // A last line without its CR LF (a crash of another program, a copy cut short) is cut
    // from the file and added, with a CR LF, to the file `setAside`. Returns the piece cut
    // off: empty when the file ends whole or is missing, nothing when the repair failed.
    std::optional<QString> cutTornTail(const QString& name, const QString& setAside);
    // Removes what an interrupted rewrite leaves behind: a file named like one of `names`
    // followed by a dot and six letters or digits. Returns how many were removed.
    int removeStaleRewrites(const QStringList& names);
    // Replaces the whole file atomically.
    bool rewrite(const QString& name, const QString& text);
    // The same with the bytes `head` followed by the text `tail`: a long file that grows at
    // its end is written anew without another copy of it in memory.
    bool rewrite(const QString& name, const QByteArray& head, const QString& tail);
    // Empties the file (creating it when missing).
    bool truncate(const QString& name);
    bool remove(const QString& name);

    // True when the folder does not exist yet or holds nothing: a folder never used.
    bool isEmpty() const;
    // Puts a copy of the file at sourcePath (a resource too) into the folder, atomically.
    bool copyFrom(const QString& sourcePath, const QString& name);

    // A folder of this program's own under the user's data directory
    // (~/.local/share/kevro/NAME); not created here.
    static QString userDataFolder(const QString& name);

    static QStringList splitLines(const QString& text);
    static QString joinLines(const QStringList& lines);

    // The last error text of a failed operation, for the messages that report it.
    QString lastError() const { return error; }
    // Its number (QFileDevice::FileError), for the messages that show a number.
    int lastErrorNumber() const { return errorNumber; }

    // A device of limited space, for tests where no small filesystem can be made: the
    // function tells how many more bytes the appends may write; an append beyond it writes
    // what fits and fails as on a full disk.
    void setSpaceLeft(std::function<qint64()> bytesLeft) { spaceLeft = std::move(bytesLeft); }

private:
    void noteWrite(const QString& name);
    bool rewriteBytes(const QString& name, const QByteArray& bytes,
                      const QByteArray& more = QByteArray());

    struct WriteStamp {
        QDateTime onDisk; // the file's modification time right after the write
        QDateTime onClock;
    };

    QString dir;
    void note(const QFileDevice& file) const;

    mutable QString error;
    mutable int errorNumber = 0;
    const Clock* clock = nullptr;
    std::function<qint64()> spaceLeft;
    QHash<QString, WriteStamp> writes;
};

} // namespace platform
