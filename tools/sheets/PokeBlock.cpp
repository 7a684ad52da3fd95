/*
 * Cuts a tab-separated block into rows and fields in one pass. The outer loop makes one row each
 * time round, and the inner one ends a field at a tab, a row end or the end of the block. For
 * example "1", TAB, "2", CR LF, "3" gives the rows (1, 2) and (3).
 */
#include "PokeBlock.h"

namespace sheets {

QList<QStringList> splitBlock(QStringView block, int maxRows, int maxColumns)
{
    QList<QStringList> rows;
    qsizetype pos = 0;
    const qsizetype n = block.size();
    // The test on pos is what keeps a final row end from adding an empty row.
    while (pos < n && rows.size() < maxRows) {
        QStringList fields;
        qsizetype start = pos;
        for (;;) {
            const bool atEnd = pos == n;
            const QChar c = atEnd ? QChar() : block.at(pos);
            if (atEnd || c == u'\t' || c == u'\r' || c == u'\n') {
                // Fields beyond the limit are still scanned, since the end of the row has to be
                // found, but they are not stored.
                if (fields.size() < maxColumns)
                    fields.append(block.mid(start, pos - start).toString());
                if (atEnd) break;
                ++pos;
                if (c == u'\t') {
                    // The next field starts after the tab, so a tab right before a row end gives
                    // one more, empty field.
                    start = pos;
                    continue;
                }
                // Takes the LF of a CR LF pair along; otherwise it would count as an empty row.
                if (c == u'\r' && pos < n && block.at(pos) == u'\n') ++pos;
                break;
            }
            ++pos;
        }
        rows.append(fields);
    }
    return rows;
}

} // namespace sheets
