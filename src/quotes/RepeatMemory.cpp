#include "RepeatMemory.h"

#include "QuoteLine.h"

#include <platform/RecordStream.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace quotes {

namespace {

// Adds the last record of every security in the file to `memory`. Lines of another length
// (a piece left by a crash) are no records. The file is streamed: only the last record of
// each security is held.
void primeFrom(RecordBuffer& memory, QHash<QString, QString>* lastOfSecurity,
               const platform::WorkFolder& folder, const QString& file, int recordLength,
               Field name)
{
    std::unordered_map<std::string, size_t> at; // name field -> its entry in `last`
    std::vector<std::string> last;              // in the order the securities first came
    std::string key;
    const bool read = platform::StreamCrLfPieces(
        folder, file, recordLength, [&](QByteArrayView piece, qint64 length) {
            if (length != recordLength) return;
            key.assign(piece.data() + name.first - 1, static_cast<size_t>(name.width()));
            const auto found = at.find(key);
            if (found == at.end()) {
                at.emplace(key, last.size());
                last.emplace_back(piece.data(), static_cast<size_t>(piece.size()));
            } else {
                last[found->second].assign(piece.data(), static_cast<size_t>(piece.size()));
            }
        });
    if (!read) return;
    for (const std::string& r : last) {
        const QString record = QString::fromLatin1(r.data(), static_cast<qsizetype>(r.size()));
        if (!memory.contains(record)) memory.append(record);
        if (lastOfSecurity)
            lastOfSecurity->insert(record.mid(name.first - 1, name.width()), record);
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
