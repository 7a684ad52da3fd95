#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringView>

namespace quotes {

// The records of one cycle as the text that is appended to a quote file (each record ended
// by CR LF), with a set of the same records beside it so that the repeat test of every
// captured row is one look-up instead of a search through the whole text.
class RecordBuffer {
public:
    RecordBuffer() = default;
    // A text of records ended by CR LF; the part after the last CR LF counts as one record.
    RecordBuffer(const QString& text);

    const QString& text() const { return buffer; }
    bool isEmpty() const { return buffer.isEmpty(); }
    qsizetype size() const { return buffer.size(); }

    // Whether a record (without its line end) is one of the buffer's records.
    bool contains(const QString& record) const { return records.contains(record); }
    // Whether `key` occurs anywhere in the text, case ignored, as QString::contains with
    // Qt::CaseInsensitive tells. Records are plain ASCII as a rule: then the text is folded
    // once (until it changes) and each key is one byte search in it.
    bool containsIgnoringCase(QStringView key) const;
    // Adds the record followed by CR LF.
    void append(const QString& record);
    void clear();
    // Calls `f` with every record, in order.
    template <typename F> void forEachRecord(F&& f) const
    {
        for (qsizetype at = 0; at < buffer.size();) {
            qsizetype end = buffer.indexOf(QStringLiteral("\r\n"), at);
            if (end < 0) end = buffer.size();
            f(QStringView(buffer).mid(at, end - at));
            at = end + 2;
        }
    }

    friend bool operator==(const RecordBuffer& a, const RecordBuffer& b)
    {
        return a.buffer == b.buffer;
    }

private:
    QString buffer;
    QSet<QString> records;
    // The text in lower case, one byte a character, made by the first search after a change;
    // not made (and not used) while the text holds anything beyond ASCII.
    mutable QByteArray folded;
    mutable bool foldedMade = false;
    mutable bool foldedAscii = false;
};

} // namespace quotes
