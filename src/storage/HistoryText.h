#pragma once

#include <quotes/CaptureState.h>
#include <quotes/QuoteLine.h>

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// The history file's text: blocks of a ">dd/mm/yyyy" header followed by 23-character price
// records (a 16-character name and the price as the page prints it).
namespace storage {

namespace history {
constexpr int recordLength = 23;
constexpr int oldRecordLength = 22;
constexpr int oldNameLength = 15; // old records had a 15-character name
constexpr QChar headerMark = u'>';
constexpr int searchDays = 7; // the price date is looked for this many days either side

// Where the two save passes take their date key (in the heading line) and their price (in a
// grid line); the price field's last character tells whether the row has a price.
struct PassFields {
    quotes::Field dateKey;
    quotes::Field price;
};
constexpr PassFields closingPass{{50, 54}, {49, 55}};
constexpr PassFields referencePass{{21, 25}, {20, 26}};
constexpr PassFields passFields(int savePass)
{
    return savePass == 1 ? closingPass : referencePass;
}
} // namespace history

// The day within a week either side of `today` (earliest first) whose "dd-mm" is the key.
std::optional<QDate> FindPriceDate(const QString& priceDateKey, const QDate& today);

// The records one pass saves from the grid lines, in grid order: only whole lines whose price
// field ends in neither "-" nor a blank.
QStringList HistoryRecords(const QStringList& gridLines, int savePass);

// The header line and the records, each ended by CR LF.
QString HistoryBlock(const QDate& priceDate, const QStringList& records);

// True when an old history file (22-character records) needs converting: it has two lines or
// more and its second line is not a current record.
bool NeedsUpgrade(const QStringList& lines);
// Every 22-character line gets a blank after its 15th character; other lines stay.
QStringList UpgradedLines(QStringList lines);

// A record deletion's result: the lines kept and how many were left out.
struct Removal {
    QStringList kept;
    int removed = 0;
};
// Every line equal to the record.
Removal RemoveRecord(const QStringList& lines, const QString& record);
// Every line equal to the record inside a block whose header carries the date.
Removal RemoveHistoryRecord(const QStringList& lines, const QString& record,
                            const QString& dateText);

} // namespace storage
