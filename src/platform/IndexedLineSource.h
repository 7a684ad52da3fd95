#pragma once

#include "LineSource.h"
#include "WorkFolder.h"

#include <QByteArray>
#include <QHash>

#include <memory>
#include <vector>

namespace platform {

// Gives what LiteralLineSource gives without reading a file again: each file's bytes are kept
// and brought up to date by reading only what was appended since the last call, and each
// query remembers its lines and how far it has looked. A file that got shorter, was replaced
// (another inode or device), changed its modification time without growing, or no longer
// ends with the bytes read before is read again from the start.
class IndexedLineSource : public LineSource {
public:
    explicit IndexedLineSource(const WorkFolder& folder);
    ~IndexedLineSource() override;

    std::optional<LineSelection> select(const QString& fileName, const LineQuery& query) override;

    // How many times a file was read from the start; for tests.
    int rebuildCount(const QString& fileName) const;

private:
    struct FileIndex;
    const WorkFolder& folder;
    QHash<QString, std::shared_ptr<FileIndex>> files;
};

} // namespace platform
