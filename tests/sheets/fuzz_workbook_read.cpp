// Feeds arbitrary worksheets to the workbook file reader: the bytes up to the first NUL are
// the worksheet's XML, the rest the shared strings' XML, packed into a workbook as another
// program would. Whatever a file holds, the reader must not fault; what it reads lies inside
// the worksheet, and the writer writes it so that it reads back the same.

#include <Workbook.h>
#include <WorkbookFile.h>
#include <WorkbookFileReader.h>

#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// __builtin_trap() ends the process at once, which the fuzzer records as a crash together with the
// input. Unlike assert(), it still works when NDEBUG is defined.
void require(bool ok)
{
    if (!ok) __builtin_trap();
}

// These four parts are the same for every input; only the worksheet and the shared strings vary.
const QByteArray contentTypes =
    R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)";
const QByteArray rootRelationships =
    R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
const QByteArray workbook =
    R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Foglio1" sheetId="1" r:id="rId1"/></sheets></workbook>)";
// The targets are relative to xl/, so "worksheets/sheet1.xml" means xl/worksheets/sheet1.xml. They
// must match the names writePackage() gives the two variable parts.
const QByteArray workbookRelationships =
    R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>)";

// Returns true only when every part was written and the archive was closed properly.
bool writePackage(const QString& path, const QByteArray& sheet, const QByteArray& strings)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    bool ok = true;
    // The first entry spells out std::pair so that the list's element type can be deduced from it;
    // the bare braces that follow take that type.
    for (const auto& [name, data] :
         {std::pair{"[Content_Types].xml", contentTypes}, {"_rels/.rels", rootRelationships},
          {"xl/workbook.xml", workbook}, {"xl/_rels/workbook.xml.rels", workbookRelationships},
          {"xl/worksheets/sheet1.xml", sheet}, {"xl/sharedStrings.xml", strings}}) {
        zip_fileinfo info = {};
        // Once a step fails, ok stays false and the remaining parts are skipped. Compression level
        // 1 is the fastest, which matters when this runs for every input.
        ok = ok &&
             zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   1, 0) == ZIP_OK &&
             zipWriteInFileInZip(zip, data.constData(), unsigned(data.size())) == ZIP_OK &&
             zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose() stands before ok, so that the handle is released even after a failed write.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// The rules for every cell that was read: a position inside the worksheet, never empty, a number
// finite, a text neither empty nor over the cell limit.
void requireSane(const sheets::Workbook::Cells& cells)
{
    for (const auto& [at, cell] : cells) {
        require(at.first >= 1 && at.first <= sheets::maxRow);
        require(at.second >= 1 && at.second <= sheets::maxColumn);
        require(!cell.isEmpty());
        if (cell.kind == sheets::Cell::Kind::Number)
            require(std::isfinite(cell.number));
        else
            require(!cell.text.isEmpty() && cell.text.size() <= sheets::maxCellText);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One folder serves all inputs of the process; each run overwrites the files of the one
    // before.
    static QTemporaryDir dir;
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // For example "ab", a NUL and "cd" give the worksheet "ab" and the strings "cd". Without a NUL
    // the whole input is the worksheet, and the strings part is written with no content.
    const qsizetype cut = input.indexOf('\0');
    const QByteArray sheet = cut < 0 ? input : input.left(cut);
    const QByteArray strings = cut < 0 ? QByteArray() : input.mid(cut + 1);
    const QString file = dir.filePath(QStringLiteral("fuzz.xlsx"));
    require(writePackage(file, sheet, strings));

    QString error;
    const std::optional<sheets::WorkbookFileContents> read = sheets::readWorkbookFile(file, &error);
    // Refusing a file is a valid result, but it must come with a message.
    require(read.has_value() || !error.isEmpty());
    if (!read) return 0;
    requireSane(read->cells);
    if (read->cells.size() > 64) return 0; // the writer's round trip only for small sheets

    const QString again = dir.filePath(QStringLiteral("again.xlsx"));
    require(sheets::writeWorkbookFile(sheets::Workbook(QStringLiteral("fuzz.xls"), read->cells),
                                      again, &error));
    const std::optional<sheets::WorkbookFileContents> back =
        sheets::readWorkbookFile(again, &error);
    // A file from the program's own writer must read back with nothing listed in notKept.
    require(back.has_value() && back->notKept.isEmpty());
    require(back->cells.size() == read->cells.size());
    // The two iterators advance together and only a is checked against its end, so the size
    // comparison above must come first.
    for (auto a = read->cells.begin(), b = back->cells.begin(); a != read->cells.end(); ++a, ++b) {
        require(a->first == b->first && a->second.kind == b->second.kind);
        if (a->second.kind == sheets::Cell::Kind::Text) {
            require(a->second.text == b->second.text);
        } else {
            // The file keeps 16 significant digits.
            const double x = a->second.number, y = b->second.number;
            // Rounding to 16 digits moves a value by at most 5e-16 of itself, so 1e-15 leaves
            // room. Values below 1e-300 are exempt, because doubles lose relative precision near
            // the bottom of their range.
            require(std::fabs(x - y) <= 1e-15 * std::fabs(x) || std::fabs(x) < 1e-300);
        }
    }
    return 0;
}
