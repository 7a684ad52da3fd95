/*
 * Looks a name up by trying the record at guess first, then by probing table from the low bits of
 * the name's hash. remember overwrites a known record in place and appends a new one; entry
 * numbers hold until clear, so grow can refill table from hashes alone. A pointer from find is
 * good only until remember adds a record, which may move them all.
 */
#include "LastTickRecords.h"

#include "RecordBuffer.h"

#include <algorithm>

namespace quotes {

std::uint64_t LastTickRecords::hashOf(QStringView name)
{
    return RecordBuffer::hashOf(name);
}

const LastTickRecords::Record* LastTickRecords::find(QStringView name) const
{
    // Before the first record the table has no slots, and the mask below would wrap around.
    if (name.size() != nameLength || records.empty()) return nullptr;
    constexpr size_t nameBytes = nameLength * sizeof(char16_t);
    if (guess < records.size() && std::memcmp(records[guess].chars, name.utf16(), nameBytes) == 0)
        return &records[guess++];
    const std::uint64_t hash = hashOf(name);
    const std::uint64_t upper = hash >> 32;
    const size_t mask = table.size() - 1;
    // At least half the slots are free, so the probe for an absent name ends at one of them.
    for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = table[i];
        if (slot == 0) return nullptr;
        if (slot >> 32 != upper) continue;
        const auto entry = static_cast<size_t>((slot & 0xFFFFFFFFu) - 1);
        if (hashes[entry] == hash &&
            std::memcmp(records[entry].chars, name.utf16(), nameBytes) == 0) {
            guess = entry + 1;
            return &records[entry];
        }
    }
}

void LastTickRecords::remember(QStringView record)
{
    if (record.size() != recordLength) return;
    constexpr size_t recordBytes = recordLength * sizeof(char16_t);
    const QStringView name = record.first(nameLength);
    if (Record* known = find(name)) {
        std::memcpy(known->chars, record.utf16(), recordBytes);
        return;
    }
    const size_t entry = records.size();
    records.emplace_back();
    std::memcpy(records.back().chars, record.utf16(), recordBytes);
    const std::uint64_t hash = hashOf(name);
    hashes.push_back(hash);
    // The 33rd record needs 66 slots and finds 64: grow doubles them to 128 and places every
    // entry, the new one included.
    if (table.size() < 2 * records.size())
        grow();
    else
        place(entry, hash);
}

void LastTickRecords::place(size_t entry, std::uint64_t hash)
{
    const size_t mask = table.size() - 1;
    size_t i = static_cast<size_t>(hash) & mask;
    while (table[i] != 0)
        i = (i + 1) & mask;
    // The added one keeps entry 0 from looking like a free slot when the upper half is 0.
    table[i] = (hash >> 32) << 32 | static_cast<std::uint64_t>(entry + 1);
}

void LastTickRecords::grow()
{
    size_t size = table.empty() ? 64 : table.size();
    while (size < 2 * records.size())
        size *= 2;
    table.assign(size, 0);
    for (size_t entry = 0; entry < records.size(); ++entry)
        place(entry, hashes[entry]);
}

void LastTickRecords::clear()
{
    records.clear();
    hashes.clear();
    // The table keeps its size, so refilling it needs no growth up to the former number of
    // records.
    std::fill(table.begin(), table.end(), 0);
    guess = 0;
}

} // namespace quotes
