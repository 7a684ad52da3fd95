#include "LiteralLineSource.h"

namespace platform {

bool lineSelected(const QString& line, const LineQuery& query)
{
    if (!query.mark.isNull() && line.startsWith(query.mark)) return true;
    return line.contains(query.key, Qt::CaseInsensitive);
}

std::optional<LineSelection> LiteralLineSource::select(const QString& fileName,
                                                       const LineQuery& query)
{
    const auto lines = folder.readLines(fileName);
    if (!lines) return std::nullopt;
    LineSelection out;
    for (const QString& line : *lines)
        if (lineSelected(line, query)) out.lines.append(line);
    return out;
}

} // namespace platform
