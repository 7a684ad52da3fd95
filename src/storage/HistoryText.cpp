/*
 * Builds, converts and thins out the lines of the history file, working on text alone without
 * touching the disk. The functions lean on its layout: a header line tells which day the records
 * below it belong to, and a line's length tells whether it is in the old or the current format.
 */
#include "HistoryText.h"

#include <platform/TextForms.h>

namespace storage {

std::optional<QDate> FindPriceDate(const QString& priceDateKey, const QDate& today)
{
    // The key has no year, so the match decides it: on 2 January the key "30-12" is met at d = -3
    // and gives a day of the previous year.
    for (int d = -history::searchDays; d <= history::searchDays; ++d) {
        const QDate day = today.addDays(d);
        if (platform::dayMonthText(day) == priceDateKey) return day;
    }
    return std::nullopt;
}

QStringList HistoryRecords(const QStringList& gridLines, int savePass)
{
    const history::PassFields f = history::passFields(savePass);
    QStringList records;
    for (const QString& line : gridLines) {
        if (line.size() != quotes::line::length) continue;
        const QChar last = quotes::charAt(line, f.price.last);
        if (last == u'-' || last == u' ') continue;
        // Both price fields are seven characters wide (49 to 55, 20 to 26), which with the
        // 16-character name makes the 23 of recordLength.
        records.append(quotes::cut(line, quotes::line::name) + quotes::cut(line, f.price));
    }
    return records;
}

QString HistoryBlock(const QDate& priceDate, const QStringList& records)
{
    QString block = history::headerMark + platform::dateSlashText(priceDate) + quotes::lineBreak;
    for (const QString& r : records)
        block += r + quotes::lineBreak;
    return block;
}

bool NeedsUpgrade(const QStringList& lines)
{
    return lines.size() >= 2 && lines.at(1).size() != history::recordLength;
}

QStringList UpgradedLines(QStringList lines)
{
    // The blank becomes the 16th character and the line grows from 22 to 23, so a second run
    // leaves it alone.
    for (QString& l : lines)
        if (l.size() == history::oldRecordLength) l.insert(history::oldNameLength, u' ');
    return lines;
}

Removal RemoveRecord(const QStringList& lines, const QString& record)
{
    Removal r;
    for (const QString& l : lines) {
        if (l == record)
            ++r.removed;
        else
            r.kept.append(l);
    }
    return r;
}

Removal RemoveHistoryRecord(const QStringList& lines, const QString& record,
                            const QString& dateText)
{
    Removal r;
    bool inBlock = false;
    for (const QString& l : lines) {
        // Each header opens or closes the block, so an equal record under another date is kept.
        // The header itself stays, even when its block loses its last record.
        if (l.startsWith(history::headerMark)) inBlock = l.mid(1) == dateText;
        if (inBlock && l == record)
            ++r.removed;
        else
            r.kept.append(l);
    }
    return r;
}

} // namespace storage
