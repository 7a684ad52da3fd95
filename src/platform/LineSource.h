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

// The selected lines of a file, in file order. The first `settled` lines come back the same,
// ahead of any later ones, from every later selection of the same query that has the same
// nonzero `generation`: a reader may keep what it made of them. Generation 0 promises nothing.
struct LineSelection {
    QStringList lines;
    qsizetype settled = 0;
    quint64 generation = 0;
};

// Reads the selected lines of a file of the working folder; nothing when the file cannot be
// read.
class LineSource {
public:
    virtual ~LineSource() = default;
    virtual std::optional<LineSelection> select(const QString& fileName,
                                                const LineQuery& query) = 0;
};

// The line of a text that a query selects.
bool lineSelected(const QString& line, const LineQuery& query);

} // namespace platform
