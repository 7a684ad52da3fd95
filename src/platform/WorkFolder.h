#pragma once

#include <QDateTime>
#include <QFileDevice>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <future>
#include <optional>

namespace platform {

class Clock;

// The program's working folder. Every text is 8-bit Latin-1 on disk; lines end with CR LF.
// Whole-file rewrites are atomic (the old file or the new one, never half of one) and reach
// the disk with their folder entry; an append is one write that reaches the disk whole or
// leaves the file as it was. Failures come back as values, never as exceptions.
//
// Every name is looked up as given first, then regardless of letter case (folders come from
// systems that ignore case): the file found is the one read and written. A name that matches
// nothing makes a new file of that name.
class WorkFolder {
public:
    explicit WorkFolder(QString directory);

    QString directory() const { return dir; }
    // The path of the file that stands for `name` (see onDisk).
    QString path(const QString& name) const;
    // The name of the file on disk that stands for `name`: the name itself when such a file
    // exists, else a file whose name differs from it only in letter case (the first in code
    // order when there are several), else `name`.
    QString onDisk(const QString& name) const;
    // Groups of two or more files of the folder whose names differ only in letter case.
    QList<QStringList> caseClashes() const;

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
    // The same append in two halves, so that the wait for the disk runs beside other work:
    // `beginAppend` writes the text and hands the sync of the file's data to a worker thread,
    // `finishAppend` waits for the sync and settles as `append` does. Until it is finished,
    // nothing else writes or cuts the file, and nothing counts the text as saved.
    struct PendingAppend {
        QString name;
        QString target;
        int fd = -1;
        qint64 start = 0;
        bool existed = false;
        bool written = false;     // every byte went in
        std::future<int> synced;  // the sync's error number, 0 when the data is on the disk
    };
    PendingAppend beginAppend(const QString& name, const QString& text);
    bool finishAppend(PendingAppend& pending);
    // A last line without its CR LF (a crash of another program, a copy cut short) is cut
    // from the file and added, with a CR LF, to the file `setAside`. Returns the piece cut
    // off: empty when the file ends whole or is missing, nothing when the repair failed.
    // The repair is one step to the outside: a note written first tells a later run (or the
    // clean-up at start) how far a repair cut short got, so a piece is set aside once and
    // never twice.
    std::optional<QString> cutTornTail(const QString& name, const QString& setAside);
    // Removes what an interrupted rewrite left behind (only files named as its temporaries
    // are, see tempPrefix; never one that a rewrite still running is writing) and finishes a
    // torn-line repair that was cut short.
    struct Leftovers {
        QStringList removed;    // the temporaries removed
        QStringList repaired;   // files whose torn last line was set aside now ...
        QStringList setAsideIn; // ... into these files
    };
    Leftovers removeStaleRewrites();
    // A rewrite writes its new file under this name in the same folder, then renames it:
    // ".kevro-tmp-" + the file's name + "-" + six letters or digits.
    static const QString tempPrefix;
    static bool isTempName(const QString& entry);
    // Replaces the whole file atomically: the new bytes go to a temporary file beside it,
    // which is synced, closed and renamed over the old one, and the folder is synced. Any
    // failure leaves the old file as it was.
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

    // The last error text of a failed operation, the system's own words, for the messages
    // that report it.
    QString lastError() const { return error; }
    // Its number (the system's error number), for the messages that show a number.
    int lastErrorNumber() const { return errorNumber; }

    // A device of limited space, for tests where no small filesystem can be made: the
    // function tells how many more bytes the appends and rewrites may write; a write beyond
    // it writes what fits and fails as on a full disk.
    void setSpaceLeft(std::function<qint64()> bytesLeft) { spaceLeft = std::move(bytesLeft); }
    // The call that takes an appended file's data to the disk (fdatasync: the error number,
    // 0 when it worked), for tests of a disk that refuses the data only there. It may run on
    // a worker thread.
    void setDataSync(std::function<int(int fd)> sync) { dataSync = std::move(sync); }

    // The steps of a rewrite and of a torn-line repair, for tests that stop a process
    // between two of them.
    enum class Step {
        tempWritten,   // a rewrite's temporary file holds every byte, synced
        renamed,       // the new file is in place, the folder not yet synced
        repairNoted,   // a repair's note is written, nothing else changed yet
        pieceSetAside, // the piece is in the set-aside file, the file not yet cut
        fileCut,       // the file is cut, the note not yet removed
    };
    void setStepWatcher(std::function<void(Step)> watcher) { stepWatcher = std::move(watcher); }

private:
    void noteWrite(const QString& name);
    PendingAppend startAppend(const QString& name, const QString& text, bool syncOnWorker);
    bool rewriteBytes(const QString& name, const QByteArray& bytes,
                      const QByteArray& more = QByteArray());
    bool writeAll(int fd, const char* data, qint64 size, qint64& budget);
    bool failWith(int number) const;
    void passed(Step step) const
    {
        if (stepWatcher) stepWatcher(step);
    }
    std::optional<QString> finishRepair(const QString& noteName);
    static QString repairNoteName(const QString& diskName);

    struct WriteStamp {
        QDateTime onDisk; // the file's modification time right after the write
        QDateTime onClock;
    };

    QString dir;
    // The folder's entries that may be files, as named on disk.
    const QList<QByteArray>& entries() const;
    struct Listing {
        QList<QByteArray> names;
        qint64 changed = 0; // the folder's change time when listed, in nanoseconds
        quint64 device = 0;
        quint64 inode = 0;
        bool trusted = false;
    };
    mutable Listing listing;
    // The folder as the system's folder calls take it.
    QString listed() const { return dir.isEmpty() ? QStringLiteral(".") : dir; }
    void note(const QFileDevice& file) const;

    mutable QString error;
    mutable int errorNumber = 0;
    const Clock* clock = nullptr;
    std::function<qint64()> spaceLeft;
    std::function<int(int)> dataSync;
    std::function<void(Step)> stepWatcher;
    QHash<QString, WriteStamp> writes;
};

} // namespace platform
