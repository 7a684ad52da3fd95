#pragma once

#include "LineSource.h"
#include "WorkFolder.h"

#include <QHash>

#include <memory>
#include <optional>

#include <sys/stat.h>

namespace platform {

// Gives what LiteralLineSource gives without holding or rereading a file. One streamed pass
// sorts the lines of a file by their first 16 bytes (the name of a record) and keeps, for
// each such name, where its lines lie; what was appended since is read on the next call. A
// query takes the names that contain its key whole and, where the key could reach into the
// rest of a line, looks at those lines themselves, so the answer is the rescan's. Line texts
// are read by their places. A file that got shorter, was replaced (another inode or device),
// changed its modification time without growing, or no longer ends with the bytes read
// before is read again from the start.
class IndexedLineSource : public LineSource {
public:
    explicit IndexedLineSource(const WorkFolder& folder);
    ~IndexedLineSource() override;

    std::optional<LineSelection> select(const QString& fileName, const LineQuery& query,
                                        quint64 generation = 0, qint64 from = 0) override;
    std::optional<SelectionEnd> readSelected(const QString& fileName, const LineQuery& query,
                                             quint64 generation, qint64 from,
                                             LineSink& sink) override;
    std::optional<QStringList> lineTexts(const QString& fileName, quint64 generation,
                                         const std::vector<LineRef>& refs) override;

    // How many times a file was read from the start; for tests.
    int rebuildCount(const QString& fileName) const;
    // Bytes of memory the index of a file takes, roughly; for tests and benchmarks.
    qint64 memoryUse(const QString& fileName) const;
    // Bytes read from a file so far; for tests.
    qint64 bytesRead(const QString& fileName) const;

private:
    struct FileIndex;
    // A file open for reading (fd -1 when it could not be opened), closed at the end unless
    // its index keeps it, with its status when that was read on the way.
    struct OpenFile {
        int fd = -1;
        bool owned = true;
        std::optional<struct ::stat> status;
        OpenFile() = default;
        OpenFile(const OpenFile&) = delete;
        OpenFile& operator=(const OpenFile&) = delete;
        OpenFile(OpenFile&& o) noexcept : fd(o.fd), owned(o.owned), status(o.status)
        {
            o.fd = -1;
        }
        ~OpenFile();
    };
    OpenFile openFile(const QString& fileName, FileIndex& index) const;
    const WorkFolder& folder;
    QHash<QString, std::shared_ptr<FileIndex>> files;
};

} // namespace platform
