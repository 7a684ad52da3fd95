#pragma once

#include "LineSource.h"
#include "WorkFolder.h"

namespace platform {

// Reads the whole file on every call and keeps nothing: the plain way, and the reference the
// indexed reader must agree with.
class LiteralLineSource : public LineSource {
public:
    explicit LiteralLineSource(const WorkFolder& folder) : folder(folder) {}
    std::optional<LineSelection> select(const QString& fileName, const LineQuery& query,
                                        quint64 generation = 0, qint64 from = 0) override;
    std::optional<QStringList> lineTexts(const QString& fileName, quint64 generation,
                                         const std::vector<LineRef>& refs) override;

private:
    const WorkFolder& folder;
};

} // namespace platform
