/*
 * Reads the first worksheet of an .xlsx archive into cells, along with a list of what a rewrite
 * would lose. Reader::read() goes from the package's relationships to the workbook, then to the
 * shared strings and the worksheet; the strings must come first because cells refer to them by
 * index. Parts pass through readPart(), which unpacks with minizip, hands the XML to a parsing
 * function and then checks the part whole. The first failure ends the reading and gives the
 * reason, whereas content that is merely not representable is noted and skipped.
 */
#include "WorkbookFileReader.h"

#include "CellRange.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QXmlStreamReader>

#include <unzip.h>

#include <cmath>
#include <memory>

namespace sheets {

namespace {

// One part of the archive, unpacked as it is read. Its checksum is checked once it was read
// to the end (finish()).
class ZipPart : public QIODevice {
public:
    // Reads the part that is current and already opened in `zip`, so unzOpenCurrentFile() must
    // have succeeded. The archive itself stays with the caller.
    explicit ZipPart(unzFile zip) : zip(zip) {}
    ~ZipPart() override
    {
        // finish() marks the device as not open, so a finished part is not closed a second time
        // here.
        if (isOpen()) unzCloseCurrentFile(zip);
    }

    // The data can only be read forwards as they are unpacked, so QIODevice must not try to seek.
    bool isSequential() const override { return true; }

    // Why reading failed; empty while it did not.
    const QString& failure() const { return why; }

    // Reads what the XML reader left and checks the part whole; false when it is damaged.
    bool finish()
    {
        char rest[16384];
        // The bytes are thrown away; reading them matters because minizip can judge the checksum
        // only after the whole part has been unpacked. The loop ends on 0 at the end of the part
        // or on -1 after a failure.
        while (why.isEmpty() && readData(rest, sizeof rest) > 0) {
        }
        const int closed = unzCloseCurrentFile(zip);
        setOpenMode(NotOpen);
        // A reason found while reading comes first; the result of closing counts only when there
        // was none.
        if (why.isEmpty() && closed == UNZ_CRCERROR) why = QStringLiteral("a checksum is wrong");
        else if (why.isEmpty() && closed != UNZ_OK) why = QStringLiteral("cannot unpack it");
        return why.isEmpty();
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // A failure is final: later reads fail too and the first reason stays.
        if (!why.isEmpty()) return -1;
        // At most 1048576 bytes a call, which also keeps the length within the unsigned argument
        // that minizip takes.
        const int n = unzReadCurrentFile(zip, data, unsigned(qMin<qint64>(maxSize, 1 << 20)));
        if (n < 0) {
            why = QStringLiteral("cannot unpack it");
            return -1;
        }
        // Counts unpacked bytes as they come, so a small archive that expands enormously is
        // stopped whatever size it declares.
        read += n;
        if (read > maxWorkbookPartBytes) {
            why = QStringLiteral("too large to read");
            return -1;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    unzFile zip;
    qint64 read = 0;
    QString why;
};

struct Relationship {
    QString type;   // the last segment of its type URI ("worksheet", "sharedStrings", ...)
    // The name by which the part that owns the relationship refers to it, as a sheet entry does in
    // the workbook.
    QString id;
    QString target; // the part it points at, from the root of the archive
};

// The parts of a workbook as writeWorkbookFile() writes them, besides the workbook, the
// worksheet, the shared strings and their relationships.
const QStringList plainParts{
    QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels"),
    QStringLiteral("docProps/app.xml"),    QStringLiteral("docProps/core.xml"),
    QStringLiteral("docProps/custom.xml"), QStringLiteral("xl/styles.xml"),
    QStringLiteral("xl/theme/theme1.xml")};

// The parts of a worksheet that hold nothing a rewrite would lose.
const QStringList plainSheetParts{QStringLiteral("sheetPr"),       QStringLiteral("dimension"),
                                  QStringLiteral("sheetViews"),    QStringLiteral("sheetFormatPr"),
                                  QStringLiteral("sheetData"),     QStringLiteral("pageMargins")};

// Owns the archive handle and gathers the result in its members. It serves one read(), which moves
// the contents out at the end.
class Reader {
public:
    explicit Reader(const QString& path) : zip(unzOpen64(QFile::encodeName(path).constData())) {}
    ~Reader()
    {
        // The handle is null when the file could not be opened as an archive; read() reports that
        // case.
        if (zip) unzClose(zip);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    std::optional<WorkbookFileContents> read(QString* error);

private:
    bool fail(const QString& why)
    {
        // The innermost reason is set first and is the most exact, so the more general ones that
        // callers add on the way out are dropped.
        if (failure.isEmpty()) failure = why;
        return false;
    }
    void notKept(const QString& what)
    {
        // A thousand formulas give a single "formulas" entry.
        if (!contents.notKept.contains(what)) contents.notKept.append(what);
    }

    bool listParts();
    bool hasPart(const QString& name) const
    {
        // Ignores letter case, as the lookup in readPart() does, so both agree on whether a part
        // is there.
        return parts.contains(name, Qt::CaseInsensitive);
    }
    // Reads a part through `parse`; a missing part is an error unless `optional`.
    template <class Parse> bool readPart(const QString& name, Parse parse, bool optional = false);
    std::optional<QList<Relationship>> relationships(const QString& part);
    bool readWorkbook(const QString& part, QString* sheetPart, QString* stringsPart);
    bool readSharedStrings(QXmlStreamReader& xml);
    bool readSheet(QXmlStreamReader& xml);
    bool readSheetData(QXmlStreamReader& xml);
    bool readCell(QXmlStreamReader& xml, int row, int* column);

    unzFile zip;
    // Names of the archive's entries without folders, compared at the end with the parts that were
    // expected.
    QStringList parts;
    // In file order, because the position in the list is the index that cells use.
    QStringList sharedStrings;
    WorkbookFileContents contents;
    QString failure;
};

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". For the empty name there is no slash, the
// index is -1, and the result is "_rels/.rels", the relationships of the package itself.
QString relationshipsOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) +
           QStringLiteral(".rels");
}

// A relationship's target from the root of the archive; empty when it leaves the archive.
QString resolveTarget(const QString& fromPart, const QString& target)
{
    // A leading slash means the root of the archive, and part names are listed without it.
    if (target.startsWith(u'/')) return QDir::cleanPath(target.mid(1));
    // A relative target starts from the folder of the part: "worksheets/sheet1.xml" in
    // "xl/workbook.xml" becomes "xl/worksheets/sheet1.xml", while "../../a.xml" cleans to
    // "../a.xml" and is refused below.
    const QString joined =
        QDir::cleanPath(fromPart.left(fromPart.lastIndexOf(u'/') + 1) + target);
    return joined.startsWith(QLatin1String("..")) || joined.startsWith(u'/') ? QString() : joined;
}

int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9') return c.unicode() - '0';
    if (c >= u'a' && c <= u'f') return c.unicode() - 'a' + 10;
    if (c >= u'A' && c <= u'F') return c.unicode() - 'A' + 10;
    return -1;
}

// Text of a part of the format: "_xHHHH_" stands for the character HHHH (in particular the
// control characters), and "_x005F_" for the "_" of a text that holds such a sequence.
QString decodeEscapes(const QString& text)
{
    if (!text.contains(QLatin1String("_x"))) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The sequence takes seven characters, from i to i + 6, so the last index must still lie
        // inside the text.
        if (text.at(i) == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x' &&
            text.at(i + 6) == u'_') {
            uint code = 0;
            bool ok = true;
            for (qsizetype d = i + 2; d < i + 6; ++d) {
                const int digit = hexDigit(text.at(d));
                ok = ok && digit >= 0;
                // A wrong digit counts as 0 to keep the sum defined; `ok` already remembers that
                // the sequence is invalid.
                code = code * 16 + uint(qMax(digit, 0));
            }
            // No character a text of a cell can hold: left as it stands.
            ok = ok && code != 0 && !(code >= 0xd800 && code <= 0xdfff) && code < 0xfffe;
            if (ok) {
                out += QChar(char16_t(code));
                // Together with the loop's own step this passes all seven characters. The output
                // is not scanned again, so "_x005F_x0041_" becomes the text "_x0041_" and not "A".
                i += 6;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

// The text of a string item (<si> of the shared strings, <is> of a cell): its runs joined,
// the phonetic hints left out.
QString readStringItem(QXmlStreamReader& xml)
{
    QString text;
    // Ends on the closing tag of the item, which leaves the reader where the caller's loop expects
    // it.
    while (xml.readNextStartElement()) {
        if (xml.name() == u"t") {
            text += xml.readElementText();
        } else if (xml.name() == u"r") {
            // A run holds its formatting beside its text; only the text is taken.
            while (xml.readNextStartElement()) {
                if (xml.name() == u"t") text += xml.readElementText();
                else xml.skipCurrentElement();
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    return decodeEscapes(text);
}

// "B12" as row 12, column 2; false when it is no cell of a worksheet.
bool parseReference(QStringView ref, int* row, int* column)
{
    qsizetype i = 0;
    qint64 c = 0;
    while (i < ref.size() && i < 3 && ref.at(i).isLetter() && ref.at(i).unicode() < 128) {
        // Letters count in base 26 without a zero: "AB" is 1 * 26 + 2 = 28. The loop takes at most
        // three, so a fourth letter fails the digit test below.
        c = c * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        ++i;
    }
    // Asking for a digit here also refuses a sign, which toLongLong() would accept in "B+1".
    if (i == 0 || i == ref.size() || !ref.at(i).isDigit()) return false;
    bool ok = false;
    const qint64 r = ref.mid(i).toLongLong(&ok);
    if (!ok || r < 1 || r > maxRow || c < 1 || c > maxColumn) return false;
    *row = int(r);
    *column = int(c);
    return true;
}

bool Reader::listParts()
{
    if (unzGoToFirstFile(zip) != UNZ_OK) return fail(QStringLiteral("the archive is empty"));
    do {
        unz_file_info64 info = {};
        char name[1024];
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            return fail(QStringLiteral("its list of parts is damaged"));
        const QString part = QString::fromUtf8(name);
        if (part.endsWith(u'/')) continue; // a folder
        // Bit 0 of a zip entry's flags marks it as encrypted.
        if (info.flag & 1) return fail(QStringLiteral("it is encrypted"));
        parts.append(part);
    } while (unzGoToNextFile(zip) == UNZ_OK);
    return true;
}

// Runs `parse` on one part and turns every way it can go wrong into a reason. The parser may
// return false without a reason of its own; the general message at the end then applies.
template <class Parse> bool Reader::readPart(const QString& name, Parse parse, bool optional)
{
    // A missing optional part counts as success and `parse` is not called, so its results stay as
    // they were.
    if (unzLocateFile(zip, name.toUtf8().constData(), 2) != UNZ_OK) // letter case ignored
        return optional || fail(QStringLiteral("it has no %1").arg(name));
    if (unzOpenCurrentFile(zip) != UNZ_OK) return fail(QStringLiteral("cannot unpack %1").arg(name));
    ZipPart part(zip);
    part.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&part);
    const bool parsed = parse(xml);
    // Checked before the XML errors: damaged data often end as broken XML too, and the damage is
    // the better explanation.
    if (!part.finish()) return fail(QStringLiteral("%1: %2").arg(name, part.failure()));
    if (xml.hasError())
        return fail(QStringLiteral("%1, line %2: %3")
                        .arg(name)
                        .arg(xml.lineNumber())
                        .arg(xml.errorString()));
    return parsed || fail(QStringLiteral("%1 is not what it should be").arg(name));
}

// A part without relationships gives an empty list; nullopt means that they exist but could not be
// read.
std::optional<QList<Relationship>> Reader::relationships(const QString& part)
{
    QList<Relationship> list;
    const bool ok = readPart(
        relationshipsOf(part),
        [&](QXmlStreamReader& xml) {
            // name() is the local name, so a namespace prefix on the elements makes no difference.
            if (!xml.readNextStartElement() || xml.name() != u"Relationships") return false;
            while (xml.readNextStartElement()) {
                const QXmlStreamAttributes a = xml.attributes();
                // External targets, such as web links, name no part of the archive.
                if (xml.name() == u"Relationship" &&
                    a.value(QLatin1String("TargetMode")) != QLatin1String("External")) {
                    const QString type = a.value(QLatin1String("Type")).toString();
                    // Keeps what follows the last slash, so the rest of the type URI does not
                    // matter; a type without a slash stays whole.
                    list.append({type.mid(type.lastIndexOf(u'/') + 1), a.value(QLatin1String("Id")).toString(),
                                 resolveTarget(part, a.value(QLatin1String("Target")).toString())});
                }
                xml.skipCurrentElement();
            }
            return true;
        },
        true);
    if (!ok) return std::nullopt;
    return list;
}

// Finds the parts of the first worksheet and of the shared strings. The workbook names sheets by
// relationship id, so both the workbook and its relationships are needed. `stringsPart` stays
// empty when there are no shared strings.
bool Reader::readWorkbook(const QString& part, QString* sheetPart, QString* stringsPart)
{
    const std::optional<QList<Relationship>> rels = relationships(part);
    if (!rels) return false;
    QStringList sheetIds;
    const bool ok = readPart(part, [&](QXmlStreamReader& xml) {
        if (!xml.readNextStartElement() || xml.name() != u"workbook") return false;
        while (xml.readNextStartElement()) {
            if (xml.name() == u"sheets") {
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"sheet") {
                        // The relationship id is the "id" attribute that has a namespace, whatever
                        // prefix the file gives it; attributes without a prefix have none.
                        for (const QXmlStreamAttribute& a : xml.attributes())
                            if (a.name() == u"id" && !a.namespaceUri().isEmpty())
                                sheetIds.append(a.value().toString());
                    }
                    xml.skipCurrentElement();
                }
            } else if (xml.name() == u"definedNames") {
                // An empty list loses nothing and is not noted; the reader then already stands on
                // its closing tag.
                if (xml.readNextStartElement()) {
                    notKept(QStringLiteral("defined names"));
                    // The first skip leaves the name that was entered, the second leaves the list
                    // around it with the names still unread.
                    xml.skipCurrentElement();
                    xml.skipCurrentElement();
                }
            } else {
                xml.skipCurrentElement();
            }
        }
        return true;
    });
    if (!ok) return false;
    if (sheetIds.isEmpty()) return fail(QStringLiteral("it has no worksheet"));
    // The first sheet is the one read; the others are reported as something a rewrite would lose.
    if (sheetIds.size() > 1) notKept(QStringLiteral("%1 worksheets").arg(sheetIds.size()));
    for (const Relationship& r : *rels) {
        // The type is compared as well, so a first sheet of another kind, such as a chart sheet,
        // leaves `sheetPart` empty and fails below.
        if (r.type == QLatin1String("worksheet") && r.id == sheetIds.first()) *sheetPart = r.target;
        if (r.type == QLatin1String("sharedStrings")) *stringsPart = r.target;
    }
    if (sheetPart->isEmpty()) return fail(QStringLiteral("its first sheet is no worksheet"));
    return true;
}

bool Reader::readSharedStrings(QXmlStreamReader& xml)
{
    if (!xml.readNextStartElement() || xml.name() != u"sst") return false;
    while (xml.readNextStartElement()) {
        if (xml.name() != u"si") {
            xml.skipCurrentElement();
            continue;
        }
        // Bounds the memory taken by texts, whether or not a cell uses them.
        if (sharedStrings.size() >= maxWorkbookCells)
            return fail(QStringLiteral("it holds more than %1 texts").arg(maxWorkbookCells));
        // An empty item is appended too; leaving it out would shift the index of each text after
        // it.
        sharedStrings.append(readStringItem(xml));
    }
    return true;
}

bool Reader::readSheet(QXmlStreamReader& xml)
{
    if (!xml.readNextStartElement() || xml.name() != u"worksheet") return false;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"sheetData") {
            if (!readSheetData(xml)) return false;
            continue;
        }
        // An element outside the list, merged cells for example, is noted under its own name and
        // the reading goes on.
        if (!plainSheetParts.contains(xml.name())) notKept(xml.name().toString());
        xml.skipCurrentElement();
    }
    return true;
}

bool Reader::readSheetData(QXmlStreamReader& xml)
{
    int row = 0;
    while (xml.readNextStartElement()) {
        if (xml.name() != u"row") {
            xml.skipCurrentElement();
            continue;
        }
        const QStringView r = xml.attributes().value(QLatin1String("r"));
        bool ok = true;
        // The row number is optional: after row 5 a row without one is row 6. An explicit number
        // may also jump ahead.
        row = r.isEmpty() ? row + 1 : r.toInt(&ok);
        if (!ok || row < 1 || row > maxRow)
            return fail(QStringLiteral("a row %1 is outside the worksheet").arg(r));
        // Counting starts anew in each row; readCell() moves it to the column of the cell it has
        // just read.
        int column = 0;
        while (xml.readNextStartElement()) {
            if (xml.name() != u"c") {
                xml.skipCurrentElement();
                continue;
            }
            if (!readCell(xml, row, &column)) return false;
        }
    }
    return true;
}

// Turns one <c> element into a cell. The children are read first and interpreted afterwards,
// because the type says what the value means: a number, an index or a text.
bool Reader::readCell(QXmlStreamReader& xml, int row, int* column)
{
    const QXmlStreamAttributes a = xml.attributes();
    const QStringView ref = a.value(QLatin1String("r"));
    // A cell without a reference follows the one before it: after column 3 it lands in column 4. A
    // reference, when given, decides both row and column.
    int r = row, c = *column + 1;
    if (!ref.isEmpty() && !parseReference(ref, &r, &c))
        return fail(QStringLiteral("a cell %1 is outside the worksheet").arg(ref));
    // parseReference() has checked columns that were given; this catches those reached by
    // counting.
    if (c > maxColumn) return fail(QStringLiteral("a row has too many cells"));
    *column = c;
    const QString type = a.value(QLatin1String("t")).toString();
    const QStringView style = a.value(QLatin1String("s"));
    // Style 0 is the default format. Any other is noted as lost, but the value is still read.
    if (!style.isEmpty() && style != u"0") notKept(QStringLiteral("cell formats"));

    QString value, inlineText;
    bool hasValue = false;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"v") {
            value = xml.readElementText();
            hasValue = true;
        } else if (xml.name() == u"is") {
            inlineText = readStringItem(xml);
            hasValue = true;
        } else {
            // The formula is lost, while the result stored beside it in <v> is kept as the cell's
            // value.
            if (xml.name() == u"f") notKept(QStringLiteral("formulas"));
            xml.skipCurrentElement();
        }
    }
    // Gives no reason here, since readPart() reports the XML error with its line.
    if (xml.hasError()) return false;

    Cell cell;
    // A cell without a type is a number by the format. One without a value, there for its
    // formatting perhaps, adds nothing.
    if (type.isEmpty() || type == QLatin1String("n")) {
        const QString number = value.trimmed();
        if (!number.isEmpty()) {
            bool ok = false;
            const double v = number.toDouble(&ok); // C locale: "." is the decimal point
            if (!ok || !std::isfinite(v))
                return fail(QStringLiteral("the cell %1 holds no number: %2").arg(ref, number));
            cell.kind = Cell::Kind::Number;
            cell.number = v == 0.0 ? 0.0 : v; // no "-0"
        }
    } else if (type == QLatin1String("s")) {
        bool ok = false;
        const qsizetype index = value.trimmed().toLongLong(&ok);
        // Without a shared strings part the list is empty, so any index is refused.
        if (!ok || index < 0 || index >= sharedStrings.size())
            return fail(QStringLiteral("the cell %1 names a text that is not there").arg(ref));
        cell.kind = Cell::Kind::Text;
        cell.text = sharedStrings.at(index);
    } else if (type == QLatin1String("inlineStr")) {
        cell.kind = Cell::Kind::Text;
        cell.text = inlineText;
    } else if (type == QLatin1String("str")) { // the text a formula gave
        cell.kind = Cell::Kind::Text;
        // This text comes straight from <v>, so its escapes are decoded here; shared and inline
        // texts were decoded by readStringItem().
        cell.text = decodeEscapes(value);
    } else if (type == QLatin1String("b") && hasValue) {
        // Cells have no truth values, so true becomes 1 and false 0, and the change of kind is
        // noted.
        notKept(QStringLiteral("truth values"));
        cell.kind = Cell::Kind::Number;
        cell.number = value.trimmed() == u"1" ? 1.0 : 0.0;
    } else if (type == QLatin1String("e") || type == QLatin1String("d")) {
        // Both stay readable as the text the file holds, an error as "#DIV/0!" for example, but a
        // rewrite would store them as plain text.
        notKept(type == u"e" ? QStringLiteral("error values") : QStringLiteral("dates"));
        cell.kind = Cell::Kind::Text;
        cell.text = value;
    } else if (type != QLatin1String("b")) {
        return fail(QStringLiteral("the cell %1 is of an unknown type %2").arg(ref, type));
    }
    if (cell.kind == Cell::Kind::Text) {
        if (cell.text.isEmpty()) return true; // an empty text is an empty cell here
        cell.text.truncate(maxCellText);
    }
    if (cell.kind == Cell::Kind::Empty) return true;
    if (qsizetype(contents.cells.size()) >= maxWorkbookCells)
        return fail(QStringLiteral("it holds more than %1 cells").arg(maxWorkbookCells));
    // When a file gives the same cell twice, the later one wins.
    contents.cells.insert_or_assign({r, c}, std::move(cell));
    return true;
}

std::optional<WorkbookFileContents> Reader::read(QString* error)
{
    // The common way out after a failure: passes on the reason that fail() recorded, so fail()
    // must have run before.
    auto done = [&]() -> std::optional<WorkbookFileContents> {
        if (error) *error = failure;
        return std::nullopt;
    };
    if (!zip) {
        fail(QStringLiteral("it is no .xlsx file (no zip archive)"));
        return done();
    }
    if (!listParts()) return done();

    // The package's relationships name the workbook.
    const std::optional<QList<Relationship>> root = relationships(QString());
    // A missing relationships part is no failure here; it gives an empty list and ends below as
    // "it has no workbook".
    if (!root) return done();
    QString workbookPart;
    for (const Relationship& r : *root)
        if (r.type == QLatin1String("officeDocument")) workbookPart = r.target;
    if (workbookPart.isEmpty()) {
        fail(QStringLiteral("it has no workbook"));
        return done();
    }
    QString sheetPart, stringsPart;
    if (!readWorkbook(workbookPart, &sheetPart, &stringsPart)) return done();
    // Relationships may name a strings part that the archive does not hold. That becomes an error
    // once a cell refers to a shared text.
    if (!stringsPart.isEmpty() && hasPart(stringsPart) &&
        !readPart(stringsPart, [this](QXmlStreamReader& xml) { return readSharedStrings(xml); }))
        return done();
    if (!readPart(sheetPart, [this](QXmlStreamReader& xml) { return readSheet(xml); }))
        return done();

    QStringList known = plainParts;
    // What remains in the archive was not read, for example a chart, a comment or a further sheet,
    // so its name alone is enough to mark the file as holding more than can be rewritten.
    known << workbookPart << relationshipsOf(workbookPart) << sheetPart << stringsPart;
    for (const QString& p : parts)
        if (!known.contains(p, Qt::CaseInsensitive)) notKept(p);
    // Moved because `contents` is a member and would otherwise be copied with all its cells.
    return std::move(contents);
}

} // namespace

std::optional<WorkbookFileContents> readWorkbookFile(const QString& path, QString* error)
{
    // A pipe or a device would keep the reader waiting, or reading, for ever.
    if (!QFileInfo(path).isFile()) {
        if (error) *error = QStringLiteral("it is no regular file");
        return std::nullopt;
    }
    Reader reader(path);
    return reader.read(error);
}

} // namespace sheets
