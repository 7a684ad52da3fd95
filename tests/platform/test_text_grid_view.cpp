/*
 * Changes texts in a TextGridView and checks that painting only the changed places leaves the same
 * picture as painting everything. Lines sends dataChanged while offering the earlier text under a
 * role of its own, PaintRecorder adds up the regions the viewport paints, and Grid joins them with
 * the view and the delegate. The tests set texts, call settle so that the paints happen, and then
 * compare. One comparison reads the screen where it can; another paints the recorded region over a
 * picture left from the steps before.
 */
#include <platform/widgets/ScreenScale.h>
#include <platform/widgets/TextCellDelegate.h>
#include <platform/widgets/TextGridView.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <array>
#include <utility>
#include <vector>

using namespace platform;

namespace {

// Rows of a number and a line, as the quote grid has them; while it tells that a cell
// changed, its text before is there under a role of its own.
class Lines : public QAbstractTableModel {
public:
    // The view is told this same number through setPreviousTextRole; the model and the view have
    // to agree on it.
    static constexpr int previousTextRole = Qt::UserRole + 3;

    explicit Lines(int rows) : cells(static_cast<size_t>(rows)) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(cells.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : 2;
    }
    // Row and column index the cells directly, so the index must be a valid one of this model.
    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto& cell = cells[static_cast<size_t>(index.row())];
        if (role == Qt::DisplayRole) return cell[static_cast<size_t>(index.column())];
        // The earlier text is given for the cell being reported and only while the signal is out;
        // at other times the answer is an empty QVariant.
        if (role == previousTextRole && before && index == telling) return *before;
        return {};
    }

    // The new text is stored before the signal goes out, so a receiver reads the new text under
    // DisplayRole and the old one under previousTextRole. Going from "12,345" to "12,346", it can
    // compare the two and find that one character differs.
    void set(int row, int column, const QString& text)
    {
        QString old = std::exchange(cells[static_cast<size_t>(row)][static_cast<size_t>(column)],
                                    text);
        // Setting the text a cell already holds sends no signal, and so asks for no paint.
        if (old == text) return;
        telling = index(row, column);
        // This points at a local variable, so receivers have to read the earlier text during the
        // signal, and the pointer is cleared before the function returns.
        before = &old;
        Q_EMIT dataChanged(telling, telling, {Qt::DisplayRole});
        before = nullptr;
    }

private:
    std::vector<std::array<QString, 2>> cells;
    QModelIndex telling;
    const QString* before = nullptr;
};

// What the viewport's paints covered.
class PaintRecorder : public QObject {
public:
    // The recorder watches the widget without owning it.
    explicit PaintRecorder(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Regions add up over several paints, so a test empties this one before the step it wants
        // to measure.
        if (e->type() == QEvent::Paint) last += static_cast<QPaintEvent*>(e)->region();
        // False passes the event on: the widget still paints as usual.
        return false;
    }
    QRegion last;
};

const QString quote =
    QStringLiteral("  12 TITOLO N012 SPA      +1,25  12,345 15:42  12,100  11,950  12,400  "
                   "1.234.567  A    08:05 12,000");

// A grid shown on the screen, room for twelve rows.
struct Grid {
    // The recorder needs the viewport, which exists already because the view is declared before
    // it.
    explicit Grid(const QFont& font, int rows = 10) : lines(rows), recorder(view.viewport())
    {
        view.setModel(&lines);
        view.setFont(font);
        view.setItemDelegate(&delegate);
        view.setPreviousTextRole(Lines::previousTextRole);
        view.verticalHeader()->hide();
        view.verticalHeader()->setMinimumSectionSize(1);
        view.verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 2);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setSelectionMode(QAbstractItemView::SingleSelection);
        view.setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Without tracking, a move of the mouse with no button held would not reach the viewport,
        // and no row would count as under the pointer.
        view.viewport()->setMouseTracking(true);
        // The 60 pixels over the text leave room for a line a few characters longer, while the
        // quote written twice does not fit.
        const int lineWidth = QFontMetrics(font).horizontalAdvance(quote) + 60;
        view.setColumnWidth(0, 40);
        view.setColumnWidth(1, lineWidth);
        view.resize(lineWidth + 80, 12 * view.verticalHeader()->defaultSectionSize());
        for (int row = 0; row < rows; ++row) {
            lines.set(row, 0, QString::number(row + 1));
            lines.set(row, 1, quote);
        }
    }

    // Several rounds, because handling one event can post the next: a changed cell asks for an
    // update, which only later becomes a paint.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // What the screen shows, and what a paint of the whole view afresh gives. The headless
    // screen gives back its pictures only at one device pixel to a pixel.
    static bool screenReadable() { return qApp->devicePixelRatio() == 1.0; }
    // The screen's picture still holds whatever earlier paints left there, so a place that should
    // have been painted and was not shows up against fresh. Both are brought to one format so that
    // only the pixels count.
    QImage shown() const
    {
        return view.screen()->grabWindow(view.winId()).toImage().convertToFormat(
            QImage::Format_RGB32);
    }
    QImage fresh() { return view.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // The viewport's paints again, in a picture of its own, at any scale: what a paint covers
    // is painted over what the ones before left.
    QImage viewportPicture() const
    {
        // The picture is sized in device pixels: a viewport of 400 by 200 at a ratio of 1.5 needs
        // 600 by 300. Setting the ratio on the picture lets painting go on in the viewport's own
        // coordinates.
        const qreal ratio = view.viewport()->devicePixelRatioF();
        QImage picture(view.viewport()->size() * ratio, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        // Black to begin with, so a place that no paint covers stands out.
        picture.fill(Qt::black);
        return picture;
    }
    // Lays down the first full picture; it has to follow selection, focus and pointer, since later
    // steps only paint over it.
    void startPainted()
    {
        painted = viewportPicture();
        paintAgain(view.viewport()->rect());
    }
    // Paints just this region over the picture, as the window does. Pixels outside it stay as the
    // earlier steps left them, so a region that was too small leaves old characters behind.
    void paintAgain(const QRegion& region)
    {
        // The region's corner goes where it was.
        view.viewport()->render(&painted, region.boundingRect().topLeft(), region);
    }
    // The counterpart to painted: a new picture with the whole viewport painted once.
    QImage freshViewport() const
    {
        QImage picture = viewportPicture();
        QPainter p(&picture);
        view.viewport()->render(&p);
        return picture;
    }
    QImage painted;

    QRect lineCell(int row) const { return view.visualRect(lines.index(row, 1)); }

    // The order of these four matters: the view uses the lines and outlives the delegate and the
    // recorder, which are both attached to it and go first.
    Lines lines;
    TextGridView view;
    TextCellDelegate delegate;
    PaintRecorder recorder;
};

// A change of some lines: row and new text.
using Change = QList<QPair<int, QString>>;

// Overwrites as many characters as the new piece has, so the length stays the same while the piece
// fits: "12,345" with "6" at 5 becomes "12,346". The text comes by value, so the caller's own is
// untouched.
QString replaced(QString text, qsizetype at, const QString& with)
{
    return text.replace(at, with.size(), with);
}

} // namespace

// Lets a Change travel in the QVariants of the test data; the macro has to stand outside the
// namespaces.
Q_DECLARE_METATYPE(Change)

class TestTextGridView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Lines changed in many ways, painted where they changed, a paint after each change: the
    // screen shows every time what a paint of the whole grid shows, to the pixel.
    void changedLinesLookAsIfPaintedWhole_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<QList<Change>>("changes");
        QTest::addColumn<bool>("inPart"); // the first change is painted in part
        QTest::addColumn<int>("selectedRow"); // -1: none
        QTest::addColumn<int>("hoveredRow");  // under the pointer; -1: none
        QTest::addColumn<int>("currentRow");  // with the keyboard focus; -1: none

        const QFont fixed = terminalFont(9.0);
        const QFont bold = terminalFont(9.0, true);
        const QFont proportional = QApplication::font();
        const qsizetype price = quote.indexOf(QStringLiteral("12,345"));
        const qsizetype time = quote.indexOf(QStringLiteral("15:42"));
        const QString oneCharacter = replaced(quote, price + 5, QStringLiteral("6"));
        const QString priceAndTime = replaced(replaced(quote, price, QStringLiteral("12,350")),
                                              time, QStringLiteral("15:43"));
        QString severalRuns = quote;
        // Touches places 3, 20, 37 and so on, never the last character. Each becomes a 9, or a 0
        // where a 9 already stood, so it is sure to differ and the changes lie apart from each
        // other.
        for (qsizetype at = 3; at + 1 < severalRuns.size(); at += 17)
            severalRuns[at] = severalRuns[at] == u'9' ? u'0' : u'9';
        const QString longer = quote + QStringLiteral(" 99");
        const QString shorter = quote.left(40);
        QString spaces = quote;
        // Spaces become X and every 1 becomes a space, so in one change characters appear where
        // there were none and others vanish and must be wiped out.
        for (QChar& c : spaces)
            c = c == u' ' ? u'X' : (c == u'1' ? u' ' : c);
        const QString first = replaced(quote, 0, QStringLiteral("#"));
        const QString last = quote.left(quote.size() - 1) + u'9';
        QString reversed = quote;
        std::reverse(reversed.begin(), reversed.end());
        // Glyphs wide and narrow side by side, that may reach into their neighbours' places.
        const QString wide = replaced(quote, 20, QStringLiteral("WWMM@@%%mmww##QQ"));
        const QString narrow = replaced(quote, 20, QStringLiteral("il|!.,;:'`iijjll"));
        const QString tooLong = quote + quote;
        // Five characters again, over "TITOL": the length stays and only the À lies outside ASCII.
        const QString accented = replaced(quote, 5, QStringLiteral("CITTÀ"));

        const auto lines = [](std::initializer_list<QPair<int, QString>> l) { return Change(l); };
        const QList<Change> single{lines({{2, oneCharacter}})};
        struct Case {
            const char* name;
            QList<Change> changes;
            bool inPart;
        };
        // Each inner list is one step: all its texts are set before a single paint, so a row named
        // three times in it is painted once. The outer list holds the steps, each with its own
        // paint. A row of -4 means the number of row 4, which goes from "5" to "77"; row 0 cannot
        // be named this way.
        const std::vector<Case> cases{
            {"one character", single, true},
            {"a price and a time", {lines({{3, priceAndTime}})}, true},
            {"several runs", {lines({{4, severalRuns}})}, true},
            {"longer", {lines({{5, longer}}), lines({{5, quote}})}, true},
            {"shorter", {lines({{5, shorter}}), lines({{5, quote}})}, true},
            {"spaces for characters and back", {lines({{1, spaces}}), lines({{1, quote}})},
             true},
            {"the first character", {lines({{0, first}}), lines({{0, quote}})}, true},
            {"the last character", {lines({{9, last}}), lines({{9, quote}})}, true},
            {"every character", {lines({{6, reversed}}), lines({{6, quote}})}, true},
            {"wide glyphs for narrow ones and back",
             {lines({{7, wide}}), lines({{7, narrow}}), lines({{7, wide}}), lines({{7, quote}})},
             true},
            {"every line at once",
             {lines({{0, priceAndTime}, {1, priceAndTime}, {2, priceAndTime}, {3, priceAndTime},
                     {4, priceAndTime}, {5, priceAndTime}, {6, priceAndTime},
                     {7, priceAndTime}, {8, priceAndTime}, {9, priceAndTime}}),
              lines({{0, oneCharacter}, {4, oneCharacter}, {9, oneCharacter}})},
             true},
            {"changed twice before a paint",
             {lines({{2, priceAndTime}, {2, oneCharacter}, {2, severalRuns}}),
              lines({{2, oneCharacter}, {2, quote}})},
             true},
            {"a paint after each of many changes",
             {lines({{8, oneCharacter}}), lines({{8, priceAndTime}}), lines({{8, severalRuns}}),
              lines({{8, shorter}}), lines({{8, longer}}), lines({{8, quote}})},
             true},
            {"to an empty cell and back", {lines({{3, QString()}}), lines({{3, quote}})}, false},
            {"too long for the cell and back", {lines({{3, tooLong}}), lines({{3, quote}})},
             false},
            {"a character outside ASCII and back", {lines({{3, accented}}), lines({{3, quote}})},
             false},
            {"the row number", {lines({{-4, QStringLiteral("77")}})}, true},
        };
        for (const Case& c : cases) {
            QTest::addRow("fixed pitch: %s", c.name)
                << fixed << c.changes << c.inPart << -1 << -1 << -1;
        }
        for (const char* name : {"one character", "several runs", "wide glyphs for narrow ones and back",
                                 "every line at once"}) {
            // The names in this loop must match those in cases to the letter, since the case found
            // is used directly.
            const auto& c = *std::find_if(cases.begin(), cases.end(), [&](const Case& k) {
                return qstrcmp(k.name, name) == 0;
            });
            QTest::addRow("bold: %s", c.name) << bold << c.changes << c.inPart << -1 << -1 << -1;
            // Laid out: painted whole.
            QTest::addRow("proportional: %s", c.name)
                << proportional << c.changes << false << -1 << -1 << -1;
        }
        // The row of the change selected, under the pointer, with the keyboard focus.
        const QList<Change> onRow2{lines({{2, priceAndTime}}), lines({{2, severalRuns}}),
                                   lines({{2, quote}})};
        QTest::newRow("selected row") << fixed << onRow2 << true << 2 << -1 << -1;
        QTest::newRow("row under the pointer") << fixed << onRow2 << true << -1 << 2 << -1;
        QTest::newRow("selected row under the pointer") << fixed << onRow2 << true << 2 << 2 << -1;
        QTest::newRow("another row selected and under the pointer")
            << fixed << onRow2 << true << 3 << 1 << -1;
        // Here the first change is expected to cover the whole cell, unlike in the other fixed
        // pitch rows of this group.
        QTest::newRow("the current cell's row") << fixed << onRow2 << false << -1 << -1 << 2;
        QTest::newRow("proportional, selected and under the pointer")
            << proportional << onRow2 << false << 2 << 2 << -1;
    }

    void changedLinesLookAsIfPaintedWhole()
    {
        QFETCH(QFont, font);
        QFETCH(QList<Change>, changes);
        QFETCH(bool, inPart);
        QFETCH(int, selectedRow);
        QFETCH(int, hoveredRow);
        QFETCH(int, currentRow);
        Grid g(font);
        g.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g.view));
        if (selectedRow >= 0) g.view.selectRow(selectedRow);
        if (currentRow >= 0) {
            // Column 1 is the one whose text changes, so the focus lies on the very cell that is
            // painted again.
            g.view.setCurrentIndex(g.lines.index(currentRow, 1));
            g.view.setFocus();
        }
        if (hoveredRow >= 0) {
            const QRect cell = g.lineCell(hoveredRow);
            // The move is sent to the window and not to the viewport, so it takes the usual way
            // through Qt; the position is therefore turned into the window's coordinates.
            QTest::mouseMove(g.view.windowHandle(),
                             g.view.viewport()->mapTo(&g.view, cell.center()));
        }
        Grid::settle();
        // A start that already differs would make every later comparison useless, so the two are
        // compared before any change.
        if (Grid::screenReadable()) QCOMPARE(g.shown(), g.fresh());
        g.startPainted();

        for (qsizetype step = 0; step < changes.size(); ++step) {
            // Emptied for each step, so that what follows judges this step's paints alone.
            g.recorder.last = QRegion();
            for (const auto& [row, text] : changes[step]) {
                // A row below zero is that row's number.
                if (row < 0) g.lines.set(-row, 0, text);
                else g.lines.set(row, 1, text);
            }
            Grid::settle();
            // Copied at once, since fresh and freshViewport further down make the viewport paint
            // as well, and the recorder would add those regions.
            const QRegion painted = g.recorder.last;
            QVERIFY2(!painted.isEmpty(), qPrintable(QStringLiteral("step %1").arg(step)));
            // Only the first step is measured against inPart; the later ones just have to look
            // right.
            if (step == 0) {
                // Painted in part: some changed cell was not painted whole.
                bool part = false;
                for (const auto& [row, text] : changes[step]) {
                    const QRect cell = row < 0 ? g.view.visualRect(g.lines.index(-row, 0))
                                               : g.lineCell(row);
                    // What remains of the cell without the painted region was not painted. A cell
                    // 500 pixels wide with a strip of 20 painted in its middle leaves a piece on
                    // either side, and one such cell is enough for the step to count as in part.
                    part = part || QRegion(cell).subtracted(painted).rectCount() > 0;
                }
                QCOMPARE(part, inPart);
            }
            const QByteArray where = QByteArray("step ") + QByteArray::number(step);
            if (Grid::screenReadable()) QVERIFY2(g.shown() == g.fresh(), where.constData());
            // The same check without the screen: the region goes over the picture of the earlier
            // steps, which must then equal a whole new paint. It holds at scales where the screen
            // cannot be read.
            g.paintAgain(painted);
            QVERIFY2(g.painted == g.freshViewport(), where.constData());
        }
    }

    // Rows out of sight change too, and the view scrolls, also between a change and its
    // paint: what comes into sight is what the rows hold.
    void changesOutOfSightAndScrolling_data()
    {
        QTest::addColumn<bool>("paintBeforeScrolling");
        QTest::newRow("painted, then scrolled") << true;
        QTest::newRow("scrolled before the paint") << false;
    }

    void changesOutOfSightAndScrolling()
    {
        QFETCH(bool, paintBeforeScrolling);
        // Forty rows with room for about twelve, so there are rows out of sight on both sides once
        // the view has scrolled.
        Grid g(terminalFont(9.0), 40);
        g.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g.view));
        QScrollBar* bar = g.view.verticalScrollBar();
        bar->setValue(10);
        Grid::settle();
        const int firstShown = g.view.rowAt(0);
        const int lastShown = g.view.rowAt(g.view.viewport()->height() - 1);
        // Makes sure that the scroll took effect and that rows lie hidden above and below. It also
        // catches rowAt giving -1 where there is no row.
        QVERIFY(firstShown > 0);
        QVERIFY(lastShown > firstShown && lastShown < 39);
        if (Grid::screenReadable()) QCOMPARE(g.shown(), g.fresh());

        const qsizetype price = quote.indexOf(QStringLiteral("12,345"));
        int n = 0;
        // From 10 the bar goes to 10, 13, 11, 12, 11, 16 and 16: down, up, and twice not at all,
        // when the changes alone must bring the view up to date.
        for (const int step : {0, 3, -2, 1, -1, 5, 0}) {
            // Every row a little different: above, in and below the rows in sight, the
            // rows cut by the viewport's edges.
            ++n;
            // Each text is made from the quote afresh, so the digit changed last time goes back
            // while another changes. The price in row 3 is "12,315" in the first round and
            // "12,342" in the second, two places to paint.
            for (int row = 0; row < 40; ++row)
                g.lines.set(row, 1, replaced(quote, price + (row + n) % 6, QString::number(n % 10)));
            // Without this the scroll moves the view's contents while the changed places still
            // wait for their paint, and those places have to move along.
            if (paintBeforeScrolling) Grid::settle();
            bar->setValue(bar->value() + step);
            Grid::settle();
            const QByteArray where = QByteArray("change ") + QByteArray::number(n);
            if (Grid::screenReadable()) QVERIFY2(g.shown() == g.fresh(), where.constData());
        }
        // Back at the top, all of it as the rows are.
        bar->setValue(0);
        Grid::settle();
        if (Grid::screenReadable()) QCOMPARE(g.shown(), g.fresh());
    }

    // A change the delegate cannot place, or any change besides the display text, paints
    // whole cells; so does a view told no role for the text before.
    void otherChangesPaintWholeCells()
    {
        Grid g(terminalFont(9.0));
        g.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g.view));
        Grid::settle();
        const QString changed = replaced(quote, 10, QStringLiteral("Z"));

        g.recorder.last = QRegion();
        // First the ordinary case: one character changes and part of the cell stays unpainted.
        // Without this the two checks below would also pass in a view that always painted whole
        // cells.
        g.lines.set(4, 1, changed);
        Grid::settle();
        QVERIFY(QRegion(g.lineCell(4)).subtracted(g.recorder.last).rectCount() > 0);

        g.recorder.last = QRegion();
        // Sent by hand with a second role and no change of text, so the lines offer no earlier
        // text. Nothing of the cell may be left unpainted.
        Q_EMIT g.lines.dataChanged(g.lines.index(4, 1), g.lines.index(4, 1),
                                   {Qt::DisplayRole, Qt::ForegroundRole});
        Grid::settle();
        QVERIFY(QRegion(g.lineCell(4)).subtracted(g.recorder.last).isEmpty());

        // With -1 the view has no role to ask for the earlier text. The text then goes back to the
        // quote, a real change, since an equal text would send no signal and leave nothing to
        // measure.
        g.view.setPreviousTextRole(-1);
        g.recorder.last = QRegion();
        g.lines.set(4, 1, quote);
        Grid::settle();
        QVERIFY(QRegion(g.lineCell(4)).subtracted(g.recorder.last).isEmpty());
        if (Grid::screenReadable()) QCOMPARE(g.shown(), g.fresh());
    }
};

QTEST_MAIN(TestTextGridView)
#include "test_text_grid_view.moc"
