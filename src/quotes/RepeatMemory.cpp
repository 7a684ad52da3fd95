#include "RepeatMemory.h"

#include "QuoteLine.h"

#include <platform/RecordStream.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace quotes {

namespace {

// Adds the last record of every security in the file to `memory`. Lines of another length
// (a piece left by a crash) are no records. The file is streamed: only the last record of
// each security is held.
void primeFrom(RecordBuffer& memory, LastTickRecords* lastOfSecurity,
               const platform::WorkFolder& folder, const QString& file, int recordLength,
               Field name)
{
    std::unordered_map<std::string, size_t> at; // name field -> its entry in `last`
    std::vector<std::string> last;              // in the order the securities first came
    std::vector<size_t> next;                   // the entry whose record followed last time
    std::string key;
    size_t previous = SIZE_MAX;
    const auto nameOf = [&](const char* record) { return record + name.first - 1; };
    const auto width = static_cast<size_t>(name.width());
    const bool read = platform::StreamCrLfPieces(
        folder, file, recordLength, [&](QByteArrayView piece, qint64 length) {
            if (length != recordLength) return;
            // The securities come in the same order cycle after cycle: the guess is mostly
            // right, and a right guess needs no look-up.
            size_t entry = previous != SIZE_MAX ? next[previous] : SIZE_MAX;
            if (entry == SIZE_MAX ||
                std::memcmp(nameOf(last[entry].data()), nameOf(piece.data()), width) != 0) {
                key.assign(nameOf(piece.data()), width);
                const auto found = at.find(key);
                if (found == at.end()) {
                    entry = last.size();
                    at.emplace(key, entry);
                    last.emplace_back();
                    next.push_back(SIZE_MAX);
                } else {
                    entry = found->second;
                }
            }
            last[entry].assign(piece.data(), static_cast<size_t>(piece.size()));
            if (previous != SIZE_MAX) next[previous] = entry;
            previous = entry;
        });
    if (!read) return;
    for (const std::string& r : last) {
        const QString record = QString::fromLatin1(r.data(), static_cast<qsizetype>(r.size()));
        if (!memory.contains(record)) memory.append(record);
        if (lastOfSecurity) lastOfSecurity->remember(record);
    }
}

} // namespace

void PrimeRepeatMemory(CaptureState& state, const platform::WorkFolder& folder,
                       const QuoteFiles& files)
{
    primeFrom(state.previousTickBuffer, &state.lastTickRecords, folder, files.tickFile(),
              tick::length, tick::name);
    primeFrom(state.previousPreOpeningBuffer, nullptr, folder, files.preOpeningTickFile(),
              preopen::length, preopen::name);
}

} // namespace quotes
