/*
 * Runs a demo session that records the teletext pages it serves, then works out from the
 * recordings which lines and tick records they can give, and checks that the program's store and
 * tick file hold nothing else. derive() cuts the pages only after the session has stopped, when
 * the recording is complete. The comparison goes one way: a page line that the program never took
 * is not reported.
 */
#include "DemoSession.h"
#include "LiteralCut.h"

#include <TempFolder.h>
#include <quotes/SpecialPages.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A Wednesday.
const QDate marketDay(2024, 3, 13);
constexpr double stepSeconds = 1.0;

// A subpage is 24 rows of 42 characters, 24 * 42 = 1008; a row is 40 characters of text and 2 of
// line end.
constexpr int subpageLength = 1008;
constexpr int rowLength = 42;

// Every version of one page the decoder served, as recorded.
QStringList recordedVersions(const QString& recordDir, int page)
{
    // A page without a folder gives an empty list, no error, so callers must check that enough was
    // recorded.
    QStringList out;
    const QDir dir(recordDir + u'/' + QString::number(page));
    for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly)) out.append(QString::fromLatin1(f.readAll()));
    }
    return out;
}

// Row r (1-based) of subpage k of a page text, without its line end.
QString pageRow(const QString& text, int subpage, int row)
{
    // Row 9 of subpage 2 starts at 1008 + 8 * 42 = 1344.
    return text.mid((subpage - 1) * subpageLength + (row - 1) * rowLength, 40);
}

// The lines the two-row security pages give: entries of two rows from `firstRow` to
// `lastRow` of every whole subpage.
void addSecurityLines(const QString& text, int firstRow, int lastRow, QSet<QString>* lines)
{
    // The division drops an unfinished subpage at the end. Rows 7 to 20 give seven entries, the
    // last from rows 19 and 20.
    const int subpages = static_cast<int>(text.size() / subpageLength);
    for (int k = 1; k <= subpages; ++k)
        for (int row = firstRow; row < lastRow; row += 2)
            lines->insert(literal::securityLine(pageRow(text, k, row), pageRow(text, k, row + 1)));
}

// The entries of the index (314), foreign (315) and futures (316) pages, as the walk hands
// them to the special cut.
QStringList specialEntries(int page, const QString& text)
{
    // Unlike pageRow(), these entries keep their line ends: 84 characters for two rows, 42 for
    // one.
    QStringList out;
    const int subpages = static_cast<int>(text.size() / subpageLength);
    // Offset 420 is 10 * 42, the start of row 11; steps of 84 give four entries, at 420, 504, 588
    // and 672.
    if (page == 314) {
        // Rows 11..18 of the first subpage, taken again for every subpage.
        if (subpages >= 1)
            for (int at = 420; at < 754; at += 2 * rowLength)
                out.append(text.mid(at, 2 * rowLength));
    } else if (page == 315) {
        for (int k = 1; k <= subpages; ++k)
            for (int row = 8; row <= 24; ++row)
                out.append(text.mid((k - 1) * subpageLength + (row - 1) * rowLength, rowLength));
    } else if (page == 316) {
        // Rows 9..16 of the second subpage, once.
        if (subpages >= 2)
            for (int at = 1344; at < 1680; at += 2 * rowLength)
                out.append(text.mid(at, 2 * rowLength));
    }
    return out;
}

// Any page but 314 and 315 gets slot 17, so call it only for the three special pages.
int specialSlot(int page)
{
    return page == 314 ? 15 : page == 315 ? 16 : 17;
}

struct Derivable {
    QSet<QString> lines;
    QSet<QString> ticks;
    int versions = 0;
};

// `closing` holds for the whole recording, as it picks the rows of pages 303 to 310; a recording
// with both layouts would be cut wrongly.
Derivable derive(const QString& recordDir, bool closing)
{
    Derivable d;
    // Which clock was current when a special page was read is not known here, so each special
    // entry is built with every clock seen on page 334. Offset 898 is 21 * 42 + 16, in row 22 of
    // the first subpage.
    QSet<QString> pageClocks;
    for (const QString& text : recordedVersions(recordDir, 334))
        pageClocks.insert(text.mid(898, 6));
    for (int page = 334; page <= 339; ++page)
        for (const QString& text : recordedVersions(recordDir, page)) {
            ++d.versions;
            addSecurityLines(text, 7, 20, &d.lines);
        }
    for (int page = 303; page <= 310; ++page)
        for (const QString& text : recordedVersions(recordDir, page)) {
            ++d.versions;
            if (closing)
                addSecurityLines(text, 9, 20, &d.lines);
            else
                addSecurityLines(text, 8, 21, &d.lines);
        }
    for (int page : {314, 315, 316})
        for (const QString& text : recordedVersions(recordDir, page)) {
            ++d.versions;
            for (const QString& entry : specialEntries(page, text))
                for (const QString& clock : std::as_const(pageClocks))
                    d.lines.insert(
                        quotes::BuildSpecialLine(specialSlot(page), entry, closing, clock));
        }
    // Has to come after all pages are cut, since the tick records are made from the finished set
    // of lines.
    for (const QString& l : std::as_const(d.lines))
        if (literal::isPriced(l)) d.ticks.insert(literal::tickRecord(l));
    return d;
}

QString readLatin1(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromLatin1(f.readAll());
}

} // namespace

class TestRecordedRun : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void capturedFromRecordedPages_data();
    void capturedFromRecordedPages();
};

void TestRecordedRun::capturedFromRecordedPages_data()
{
    QTest::addColumn<QTime>("from");
    QTest::addColumn<QTime>("until");
    QTest::addColumn<bool>("closing");
    QTest::newRow("trading") << QTime(9, 20) << QTime(9, 40) << false;
    QTest::newRow("closing") << QTime(17, 41) << QTime(17, 50) << true;
}

void TestRecordedRun::capturedFromRecordedPages()
{
    QFETCH(QTime, from);
    QFETCH(QTime, until);
    QFETCH(bool, closing);

    TempFolder temp;
    // Both folders are declared before the session, so they are removed only after it is
    // destroyed.
    QTemporaryDir recordDir;
    teletext::TeletextOptions options;
    options.recordDir = recordDir.path();
    DemoSession run(temp.dir.path(), QDateTime(marketDay, from), options);
    QVERIFY2(run.ready(), qPrintable(run.failure));
    app::Kevro& kevro = *run.kevro;
    run.open();
    run.clickStartStop();
    QVERIFY(kevro.state.linkActive);
    run.runUntil(until, stepSeconds);
    run.clickStartStop();
    QVERIFY(run.cycles > 20);
    QCOMPARE(kevro.state.closingLayout, closing);

    // Every version of the first page is in the layout the run was in.
    const QStringList firstPage = recordedVersions(recordDir.path(), 334);
    // One version in the other layout would mean that the run crossed the change, and derive()
    // could not cut it with a single flag.
    QVERIFY(firstPage.size() > 1);
    for (const QString& text : firstPage)
        QCOMPARE(text.contains(QStringLiteral("C.Val.")), closing);

    const Derivable pages = derive(recordDir.path(), closing);
    // derive() reads 6 + 8 + 3 = 17 pages, so a higher count means that at least one of them was
    // recorded in several versions.
    QVERIFY(pages.versions > 17);

    // A caption that is no number gives 0 and fails the next check.
    const int rows = kevro.controls.Label2.caption().toInt();
    QVERIFY(rows > 300);
    int shown = 0;
    for (int row = 1; row <= rows; ++row) {
        const QString line = kevro.store.line(row);
        if (line.trimmed().isEmpty()) continue;
        ++shown;
        QVERIFY2(pages.lines.contains(line),
                 qPrintable(QStringLiteral("row %1 not on any page: [%2]").arg(row).arg(line)));
    }
    // At most 19 rows may be blank; otherwise the loop could pass with little compared.
    QVERIFY(shown > rows - 20);

    QStringList ticks;
    QVERIFY(
        literal::splitRecords(readLatin1(temp.folder.path(kevro.files.tickFile())), 54, &ticks));
    // No minimum is asked of the closing run, but whatever records it wrote are still checked
    // below.
    if (!closing) QVERIFY(ticks.size() > 1000);
    for (const QString& r : std::as_const(ticks))
        QVERIFY2(pages.ticks.contains(r),
                 qPrintable(QStringLiteral("not on any page: [") + r + u']'));
}

QTEST_GUILESS_MAIN(TestRecordedRun)
#include "test_recorded_run.moc"
