#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace platform {

// Which lines of a text file a chart reads: those that contain a key, compared without
// regard to case, and optionally every line that starts with a mark character (the date
// lines of the history file). Lines end with CR LF, a lone CR or a lone LF.
struct LineQuery {
    QString key;
    QChar mark; // null: no mark lines
};

// Where a line lies in its file: its first byte and its length without its end.
struct LineRef {
    qint64 offset = 0;
    qint64 length = 0;
    bool operator==(const LineRef&) const = default;
};

// What the file holds of a query after a point the caller has seen: the selected lines with
// their places, in file order. The first `settled` lines are complete and come back the same
// from no later call; the next call may start at `settledEnd` as long as `generation` stays.
// Generation 0 promises nothing: every call gives every line.
struct LineSelection {
    std::vector<LineRef> refs;
    QStringList lines;
    qsizetype settled = 0;
    qint64 settledEnd = 0;
    quint64 generation = 0;
};

// Takes the lines of a selection one by one, as they are read.
class LineSink {
public:
    virtual ~LineSink() = default;
    // Before the first line: the generation the places belong to.
    virtual void begin(quint64 generation) = 0;
    // A selected line, in file order: its place and its text (which lasts only for the call).
    // The settled lines all come before the one that is not.
    virtual void take(const LineRef& place, QStringView text, bool settled) = 0;
};

// Where a selection given to a sink ended, as LineSelection has it.
struct SelectionEnd {
    qint64 settledEnd = 0;
    quint64 generation = 0;
};

// Reads the selected lines of a file of the working folder; nothing when the file cannot be
// read.
class LineSource {
public:
    virtual ~LineSource() = default;
    // The selected lines from byte `from` on, when `generation` is the file's own; else from
    // its start, under the file's generation.
    virtual std::optional<LineSelection> select(const QString& fileName, const LineQuery& query,
                                                quint64 generation = 0, qint64 from = 0) = 0;
    // The same lines handed to a sink, without a string kept for each. When the file cannot be
    // read, nothing, and the lines the sink took so far are to be dropped.
    virtual std::optional<SelectionEnd> readSelected(const QString& fileName,
                                                     const LineQuery& query, quint64 generation,
                                                     qint64 from, LineSink& sink)
    {
        const auto s = select(fileName, query, generation, from);
        if (!s) return std::nullopt;
        sink.begin(s->generation);
        for (qsizetype i = 0; i < s->lines.size(); ++i)
            sink.take(s->refs[static_cast<size_t>(i)], s->lines[i], i < s->settled);
        return SelectionEnd{s->settledEnd, s->generation};
    }
    // The texts of lines that a selection of `generation` gave; nothing when the file was
    // replaced since or cannot be read.
    virtual std::optional<QStringList> lineTexts(const QString& fileName, quint64 generation,
                                                 const std::vector<LineRef>& refs) = 0;
};

// The line of a text that a query selects.
bool lineSelected(const QString& line, const LineQuery& query);

} // namespace platform
