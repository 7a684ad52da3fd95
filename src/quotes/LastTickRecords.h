#pragma once

#include "QuoteLine.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <cstring>
#include <vector>

namespace quotes {

// The last tick record written of every security, by its name (the record's first
// characters). The records lie one after the other in one table, in the order their
// securities first came, with an open table of their names beside it. The walk meets the
// securities in the same order cycle after cycle, so the record after the one found last
// is tried first, and a right guess needs no look-up.
class LastTickRecords {
public:
    static constexpr qsizetype recordLength = tick::length;
    static constexpr qsizetype nameLength = tick::name.width();

    // One remembered record.
    class Record {
    public:
        QStringView text() const { return QStringView(chars, recordLength); }
        qsizetype size() const { return recordLength; }

    private:
        friend class LastTickRecords;
        char16_t chars[recordLength];
    };

    // Whether `record` is the one remembered of its security.
    bool isLast(QStringView record) const
    {
        if (record.size() != recordLength) return false;
        const Record* r = find(record.first(nameLength));
        return r && std::memcmp(r->chars, record.utf16(), sizeof r->chars) == 0;
    }
    // Remembers a record as the last of its security; a text of another length is no record.
    void remember(QStringView record);
    // The record remembered of a name; null when there is none.
    const Record* find(QStringView name) const;
    Record* find(QStringView name)
    {
        return const_cast<Record*>(static_cast<const LastTickRecords&>(*this).find(name));
    }
    qsizetype size() const { return static_cast<qsizetype>(records.size()); }
    bool isEmpty() const { return records.empty(); }
    void clear();

private:
    static std::uint64_t hashOf(QStringView name);
    void place(size_t entry, std::uint64_t hash);
    void grow();

    std::vector<Record> records;
    std::vector<std::uint64_t> hashes; // of each record's name
    // Each slot holds the upper half of a name's hash and the number of its record plus one,
    // 0 for a free slot. Its size is a power of two, at least twice the records.
    std::vector<std::uint64_t> table;
    mutable size_t guess = 0; // the record after the one found last
};

} // namespace quotes
