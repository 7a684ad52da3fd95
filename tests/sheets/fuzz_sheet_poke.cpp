// Feeds arbitrary bytes to the spreadsheet stand-in as a range item and a poked block: the
// first line is the item, the rest the block. Whatever a client sends, the server must not
// fault, and a poke it accepts must read back as what it wrote.

#include <CellRange.h>
#include <PokeBlock.h>
#include <Workbook.h>

#include <cstddef>
#include <cstdint>

namespace {

void require(bool ok)
{
    if (!ok) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input =
        QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype cut = input.indexOf(u'\n');
    const QString item = cut < 0 ? input : input.left(cut);
    const QString block = cut < 0 ? QString() : input.mid(cut + 1);

    const std::optional<sheets::CellRange> range = sheets::parseCellRange(item);
    if (range) {
        require(range->firstRow >= 1 && range->firstRow <= range->lastRow);
        require(range->lastRow <= sheets::maxRow);
        require(range->firstColumn >= 1 && range->firstColumn <= range->lastColumn);
        require(range->lastColumn <= sheets::maxColumn);
        require(sheets::parseCellRange(sheets::rangeText(*range)) == range);
    }
    // Small ranges only, so a request stays cheap; the block is poked whole.
    sheets::CellRange r = range.value_or(sheets::CellRange{1, 30, 1, 12});
    r.lastRow = std::min(r.lastRow, r.firstRow + 29);
    r.lastColumn = std::min(r.lastColumn, r.firstColumn + 11);

    const QList<QStringList> rows = sheets::splitBlock(block, r.rowCount(), r.columnCount());
    require(rows.size() <= r.rowCount());
    for (const QStringList& fields : rows) {
        require(fields.size() <= r.columnCount());
        for (const QString& f : fields)
            require(!f.contains(u'\t') && !f.contains(u'\r') && !f.contains(u'\n'));
    }

    sheets::Workbook book(QStringLiteral("fuzz.xls"));
    book.poke(r, block);
    const QString back = book.request(r);
    require(back.count(QStringLiteral("\r\n")) == r.rowCount());
    // Poking what came back changes nothing.
    book.markSaved();
    book.poke(r, back);
    require(!book.isDirty());
    return 0;
}
