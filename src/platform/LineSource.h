#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// Which lines of a text file a chart reads: those that contain a key, compared without
// regard to case, and optionally every line that starts with a mark character (the date
// lines of the history file). Lines end with CR LF, a lone CR or a lone LF.
struct LineQuery {
    QString key;
    QChar mark; // null: no mark lines
};

// Reads the selected lines of a file of the working folder, in file order; nothing when the
// file cannot be read.
class LineSource {
public:
    virtual ~LineSource() = default;
    virtual std::optional<QStringList> select(const QString& fileName, const LineQuery& query) = 0;
};

// The line of a text that a query selects.
bool lineSelected(const QString& line, const LineQuery& query);

} // namespace platform
