#include "RepeatMemory.h"

#include "QuoteLine.h"

#include <QHash>
#include <QStringList>

namespace quotes {

namespace {

// Adds the last record of every security in the file to `memory`. Lines of another length
// (a piece left by a crash) are no records.
void primeFrom(RecordBuffer& memory, QHash<QString, QString>* lastOfSecurity,
               const platform::WorkFolder& folder, const QString& file, int recordLength,
               Field name)
{
    const std::optional<QString> text = folder.readAll(file);
    if (!text) return;
    QHash<QString, QString> last;
    QStringList order;
    const QStringView all(*text);
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype end = all.indexOf(lineBreak, start);
        if (end < 0) end = all.size();
        const QStringView record = all.mid(start, end - start);
        start = end + lineBreak.size();
        if (record.size() != recordLength) continue;
        const QString key = record.mid(name.first - 1, name.width()).toString();
        auto at = last.find(key);
        if (at == last.end()) {
            order.append(key);
            last.insert(key, record.toString());
        } else {
            *at = record.toString();
        }
    }
    for (const QString& key : std::as_const(order)) {
        const QString& record = last[key];
        if (!memory.contains(record)) memory.append(record);
        if (lastOfSecurity) lastOfSecurity->insert(key, record);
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
