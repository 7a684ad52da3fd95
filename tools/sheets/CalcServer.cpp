/*
 * Answers DDE calls by turning each into one JSON request to the bridge. The topic name, the range
 * and the size are checked first, so a bad call costs no remote trip. Pokes go from text block to
 * fields to cells to JSON values, and requests take the same way back. Both directions use the
 * conversions for Cell, which keeps the number format the same.
 */
#include "CalcServer.h"

#include "Cell.h"
#include "CellRange.h"
#include "PokeBlock.h"
#include "WorkbookFile.h"

#include <QJsonArray>

namespace sheets {

// Nothing is started here; the child process comes up with the first call.
CalcServer::CalcServer(const QString& script, const QString& connect, int timeoutMs,
                       QObject* parent)
    : DdeServer(parent), bridge(script, connect, timeoutMs)
{
}

bool CalcServer::reach()
{
    const std::optional<QJsonObject> reply =
        bridge.call({{QStringLiteral("op"), QStringLiteral("ping")}});
    return reply && reply->value(QStringLiteral("ok")).toBool();
}

// Asks LibreOffice every time, since documents can be opened or closed between two calls. It can
// therefore block like any other call.
bool CalcServer::hasTopic(const QString& topic) const
{
    if (!isPlainFileName(topic)) return false;
    const std::optional<QJsonObject> reply = bridge.call(
        {{QStringLiteral("op"), QStringLiteral("has")}, {QStringLiteral("name"), topic}});
    return reply && reply->value(QStringLiteral("ok")).toBool();
}

// A poke refused by the checks returns false without a signal; failed() is emitted only when the
// bridge gave no answer or a refusal.
bool CalcServer::poke(const QString& topic, const QString& item, const QByteArray& data)
{
    const std::optional<CellRange> range = parseCellRange(item);
    if (!isPlainFileName(topic) || !range || data.size() > maxPokeLength) return false;
    // Latin-1 maps each byte to one character, so no byte can make the decoding fail. Fields
    // outside the range are dropped by the split.
    const QList<QStringList> rows =
        splitBlock(QString::fromLatin1(data), range->rowCount(), range->columnCount());
    QJsonArray block;
    int cells = 0;
    for (const QStringList& row : rows) {
        QJsonArray values;
        for (const QString& field : row) {
            const Cell cell = cellFromField(field);
            switch (cell.kind) {
            case Cell::Kind::Empty:
                // Null keeps an empty cell apart from a text.
                values.append(QJsonValue::Null);
                break;
            case Cell::Kind::Number:
                values.append(cell.number);
                break;
            case Cell::Kind::Text:
                values.append(cell.text);
                break;
            }
        }
        // Counts the fields sent, empty ones included. A short block gives fewer than the range
        // holds: two fields poked to r1c1:c9 count as 2.
        cells += int(row.size());
        block.append(values);
    }
    // Only the top-left cell is sent; the extent follows from the rows themselves.
    const std::optional<QJsonObject> reply =
        bridge.call({{QStringLiteral("op"), QStringLiteral("poke")},
                     {QStringLiteral("name"), topic},
                     {QStringLiteral("row"), range->firstRow},
                     {QStringLiteral("column"), range->firstColumn},
                     {QStringLiteral("rows"), block}});
    if (!reply || !reply->value(QStringLiteral("ok")).toBool()) {
        Q_EMIT failed(topic, bridge.lastError());
        return false;
    }
    Q_EMIT poked(topic, item, cells);
    return true;
}

std::optional<QByteArray> CalcServer::request(const QString& topic, const QString& item)
{
    // The limit is 65536 cells: r1:r4096c1:c16 is exactly that and passes, while one row more is
    // refused.
    const std::optional<CellRange> range = parseCellRange(item);
    if (!isPlainFileName(topic) || !range || range->cellCount() > maxRequestCells)
        return std::nullopt;
    const std::optional<QJsonObject> reply =
        bridge.call({{QStringLiteral("op"), QStringLiteral("get")},
                     {QStringLiteral("name"), topic},
                     {QStringLiteral("row"), range->firstRow},
                     {QStringLiteral("column"), range->firstColumn},
                     {QStringLiteral("rows"), range->rowCount()},
                     {QStringLiteral("columns"), range->columnCount()}});
    if (!reply || !reply->value(QStringLiteral("ok")).toBool()) return std::nullopt;
    QString text;
    for (const QJsonValue& row : reply->value(QStringLiteral("rows")).toArray()) {
        QStringList fields;
        for (const QJsonValue& v : row.toArray()) {
            Cell cell;
            // A null from the sheet is neither a number nor a non-empty string, so the cell keeps
            // its default kind, Empty, and gives an empty field.
            if (v.isDouble()) {
                cell.kind = Cell::Kind::Number;
                cell.number = v.toDouble();
            } else if (!v.toString().isEmpty()) {
                cell.kind = Cell::Kind::Text;
                cell.text = v.toString();
            }
            fields.append(fieldFromCell(cell));
        }
        // Every row ends with CR LF, the last one too: the cells 1.5 and empty give "1.5", TAB, CR
        // LF.
        text += fields.join(u'\t') + QStringLiteral("\r\n");
    }
    return text.toLatin1();
}

} // namespace sheets
