#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace quotes {

// The records of one cycle as the text that is appended to a quote file (each record ended
// by CR LF), with a table of the same records beside it so that the repeat test of every
// captured row is one look-up instead of a search through the whole text.
class RecordBuffer {
public:
    RecordBuffer() = default;
    // A text of records ended by CR LF; the part after the last CR LF counts as one record.
    RecordBuffer(const QString& text);

    const QString& text() const { return buffer; }
    bool isEmpty() const { return buffer.isEmpty(); }
    qsizetype size() const { return buffer.size(); }

    // The look-up key of a record; one record tested against several buffers is hashed once.
    static std::uint64_t hashOf(QStringView record);

    // Whether a record (without its line end) is one of the buffer's records.
    bool contains(QStringView record) const { return contains(record, hashOf(record)); }
    bool contains(QStringView record, std::uint64_t hash) const;
    // Whether `key` occurs anywhere in the text, case ignored, as QString::contains with
    // Qt::CaseInsensitive tells. Records are plain ASCII as a rule: then the text is folded
    // once (until it changes) and each key is one byte search in it.
    bool containsIgnoringCase(QStringView key) const;
    // Adds the record followed by CR LF.
    void append(QStringView record) { append(record, hashOf(record)); }
    void append(QStringView record, std::uint64_t hash);
    void clear();
    // Calls `f` with every record, in order.
    template <typename F> void forEachRecord(F&& f) const
    {
        for (qsizetype at = 0; at < buffer.size();) {
            const qsizetype end = endOfRecord(buffer, at);
            f(QStringView(buffer).mid(at, end - at));
            at = end + 2;
        }
    }

    friend bool operator==(const RecordBuffer& a, const RecordBuffer& b)
    {
        return a.buffer == b.buffer;
    }

private:
    // Where the CR LF that ends the record at `from` of a text begins; the text's end when
    // none follows.
    static qsizetype endOfRecord(QStringView text, qsizetype from);
    // Each different record once: where it stands in the text.
    struct Record {
        qsizetype at;
        qsizetype length;
        std::uint64_t hash;
    };
    // An open table of the records by their hash: each slot holds the upper half of the hash
    // and the number of its record plus one (0 for a free slot), so that most slots looked at
    // need no look at the text. Its size is a power of two, at least twice the records.
    void insert(qsizetype at, qsizetype length, std::uint64_t hash);
    void grow();
    QStringView recordAt(const Record& r) const { return QStringView(buffer).mid(r.at, r.length); }

    QString buffer;
    std::vector<Record> records;
    std::vector<std::uint64_t> table;
    // The text in lower case, one byte a character, made by the first search after a change;
    // not made (and not used) while the text holds anything beyond ASCII.
    mutable QByteArray folded;
    mutable bool foldedMade = false;
    mutable bool foldedAscii = false;
};

} // namespace quotes
