/*
 * Paints the same one-column table with Qt's own QStyledItemDelegate and with TextCellDelegate,
 * and compares the two pictures pixel for pixel. Table holds the model and the view and takes both
 * pictures; the tests vary fonts, widths, alignments, the state of the view and what changes
 * between two paints. Two tests also question the delegate directly, about which fonts it draws
 * glyph by glyph and which fonts have rules by context. Rows are added and the window is shown and
 * exposed before the pictures are taken.
 */
#include <platform/widgets/ScreenScale.h>
#include <platform/widgets/TextCellDelegate.h>

#include <QApplication>
#include <QHeaderView>
#include <QRawFont>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QtMath>

using namespace platform;

namespace {

// A table of one column, each row's cell as a test case wants it.
struct Table {
    // Here columnWidth only sizes the window, 40 pixels wider than the column; the column itself
    // gets its width in pictures.
    Table(const QFont& font, int columnWidth)
    {
        view.setModel(&model);
        view.setFont(font);
        view.verticalHeader()->hide();
        // With a minimum of one pixel the row height set next can follow the font alone, whatever
        // minimum the style has.
        view.verticalHeader()->setMinimumSectionSize(1);
        view.verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 2);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.resize(columnWidth + 40, 400);
    }

    void addRow(const QString& text, Qt::Alignment alignment = {}, QColor colour = {},
                const QFont& font = {}, const QBrush& background = {})
    {
        auto* item = new QStandardItem(text);
        // An argument left at its default sets no role at all, so the cell falls back to what the
        // view and style give it, and the delegate is tried without that role too. A font equal to
        // QFont() also counts as not given.
        if (background.style() != Qt::NoBrush) item->setBackground(background);
        if (alignment) item->setTextAlignment(alignment);
        if (colour.isValid()) item->setForeground(colour);
        if (font != QFont()) item->setFont(font);
        model.appendRow(item);
    }

    // The view's picture with the style's own delegate and with the one under test (a new
    // one unless given).
    std::pair<QImage, QImage> pictures(int columnWidth, TextCellDelegate* kept = nullptr)
    {
        view.setColumnWidth(0, columnWidth);
        // Both delegates work on the same view in the same state, one after the other, so any
        // difference between the pictures comes from the delegate.
        QStyledItemDelegate stock;
        view.setItemDelegate(&stock);
        const QImage expected = view.viewport()->grab().toImage();
        TextCellDelegate quick;
        // A delegate passed in brings along whatever it kept from earlier paints; the local one
        // starts with nothing.
        view.setItemDelegate(kept ? kept : &quick);
        const QImage drawn = view.viewport()->grab().toImage();
        // A view does not own its delegate, so it lets go before the local ones are destroyed.
        view.setItemDelegate(nullptr);
        return {expected, drawn};
    }

    // The model stands before the view so that it is destroyed after it.
    QStandardItemModel model;
    QTableView view;
};

} // namespace

class TestTextCellDelegate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every cell looks as the style draws it, pixel for pixel.
    void cellsLookAsTheStyleDrawsThem_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<int>("columnWidth");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("selectedRow"); // -1: none
        QTest::addColumn<int>("currentRow");  // the cell with the keyboard focus; -1: none
        const QFont fixed = terminalFont(9.0);
        const QFont bold = terminalFont(9.0, true);
        const QFont plain = QApplication::font();
        QTest::newRow("fixed pitch") << fixed << 520 << true << -1 << -1;
        QTest::newRow("bold") << bold << 520 << true << -1 << -1;
        QTest::newRow("proportional") << plain << 520 << true << -1 << -1;
        QTest::newRow("narrow column: cut short") << fixed << 120 << true << -1 << -1;
        QTest::newRow("a row selected") << fixed << 520 << true << 2 << -1;
        // Row 3 is selected and its cell is made current with the focus, so selection colours and
        // focus mark are compared together.
        QTest::newRow("the current cell") << fixed << 520 << true << 3 << 3;
        // Row 1 is selected here as well, which brings in the colours of a selection in a disabled
        // view.
        QTest::newRow("disabled view") << fixed << 520 << false << 1 << -1;
    }

    void cellsLookAsTheStyleDrawsThem()
    {
        QFETCH(QFont, font);
        QFETCH(int, columnWidth);
        QFETCH(bool, enabled);
        QFETCH(int, selectedRow);
        QFETCH(int, currentRow);
        Table t(font, columnWidth);
        // Blanks at the start and in runs between the words: a layout that dropped or merged them
        // would shift everything after.
        const QString line =
            QStringLiteral("  12 TITOLO N012 SPA      +1,25  12,345 15:42  12,100  11,950  12,400");
        t.addRow(line);
        t.addRow(line, Qt::AlignLeft | Qt::AlignVCenter);
        t.addRow(QStringLiteral("1234"), Qt::AlignRight | Qt::AlignVCenter);
        t.addRow(QStringLiteral("centred"), Qt::AlignCenter);
        t.addRow(QStringLiteral("top"), Qt::AlignLeft | Qt::AlignTop);
        t.addRow(QStringLiteral("bottom right"), Qt::AlignRight | Qt::AlignBottom);
        t.addRow(line, {}, Qt::red);
        // The odd texts begin here: nothing to draw, a line break, letters outside ASCII,
        // descenders, blanks at both ends.
        t.addRow(QString());
        t.addRow(QStringLiteral("two\nlines"));
        t.addRow(QStringLiteral("àèìòù €  ·  ñ"), Qt::AlignLeft | Qt::AlignVCenter);
        t.addRow(QStringLiteral("gjpqy_ descenders and CAPS"));
        t.addRow(QStringLiteral("   spaces before and after   "));
        // This row and the next together hold the printable ASCII characters, from the space to O
        // and from P to the tilde.
        t.addRow(QStringLiteral(" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNO"));
        t.addRow(QStringLiteral("PQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"));
        // Sequences that some fonts join into one glyph or draw differently side by side, which
        // drawing glyph by glyph would miss.
        t.addRow(QStringLiteral("fi fl ffi -> <= != === www ... --"));
        t.addRow(QStringLiteral("x"));
        t.addRow(QStringLiteral("tab\there"));
        // A plain background and then a patterned one, each to be filled under the text just as
        // the style fills it.
        t.addRow(line, {}, {}, {}, QColor(255, 255, 192));
        t.addRow(QStringLiteral("hatched"), Qt::AlignRight | Qt::AlignVCenter, {}, {},
                 QBrush(Qt::blue, Qt::Dense5Pattern));
        t.view.setEnabled(enabled);
        // Selection and focus come after the rows, since both need rows that exist in the model.
        if (selectedRow >= 0) t.view.selectRow(selectedRow);
        if (currentRow >= 0) {
            t.view.setCurrentIndex(t.model.index(currentRow, 0));
            t.view.setFocus();
        }
        t.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.view));
        const auto [expected, drawn] = t.pictures(columnWidth);
        // Sizes are compared first because QCOMPARE reports both of them, while the next check
        // only says that the pictures differ.
        QCOMPARE(drawn.size(), expected.size());
        QVERIFY(drawn == expected);
    }

    // A line as wide as its cell, or a pixel wider or narrower: it is drawn whole or cut
    // short as the style does it.
    void theEdgeOfTheCell_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<Qt::Alignment>("alignment");
        const QFont fixed = terminalFont(9.0);
        const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
        QTest::newRow("fixed pitch") << fixed << left;
        QTest::newRow("bold") << terminalFont(9.0, true) << left;
        QTest::newRow("larger") << terminalFont(13.0) << left;
        QTest::newRow("right aligned") << fixed << (Qt::AlignRight | Qt::AlignVCenter);
        QTest::newRow("proportional") << QApplication::font() << left;
    }

    void theEdgeOfTheCell()
    {
        QFETCH(QFont, font);
        QFETCH(Qt::Alignment, alignment);
        const QString line =
            QStringLiteral("  12 TITOLO N012 SPA      +1,25  12,345 15:42  12,100  11,950  12,400");
        // The cell's margins and grid line come on top of the text.
        const int width = qCeil(QFontMetricsF(font).horizontalAdvance(line));
        for (int columnWidth = width - 24; columnWidth <= width + 24; ++columnWidth) {
            Table t(font, columnWidth);
            t.addRow(QStringLiteral("Num.")); // the current cell, which the style draws
            t.addRow(line, alignment);
            // Three blanks at the end widen the text without anything to see: whether they count
            // when the text is cut short has to match the style.
            t.addRow(line + QStringLiteral("   "), alignment);
            t.view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&t.view));
            const auto [expected, drawn] = t.pictures(columnWidth);
            // The failure message is the column width, which tells the failing round of the loop
            // from the others.
            QVERIFY2(drawn == expected, qPrintable(QString::number(columnWidth)));
        }
    }

    // The grid's fonts are drawn glyph by glyph without a layout; fonts whose glyphs do not
    // stand one advance apart, or that draw lines of their own, are laid out.
    void fontsDrawnGlyphByGlyph_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<bool>("glyphByGlyph");
        QFont underlined = terminalFont(9.0);
        underlined.setUnderline(true);
        QFont spaced = terminalFont(9.0);
        // Word spacing makes a space wider than the other characters, so the glyphs no longer
        // stand one advance apart.
        spaced.setWordSpacing(3);
        QTest::newRow("fixed pitch") << terminalFont(9.0) << true;
        QTest::newRow("bold") << terminalFont(9.0, true) << true;
        QTest::newRow("larger") << terminalFont(13.0) << true;
        QTest::newRow("proportional") << QApplication::font() << false;
        QTest::newRow("underlined") << underlined << false;
        QTest::newRow("wider spaces") << spaced << false;
    }

    void fontsDrawnGlyphByGlyph()
    {
        QFETCH(QFont, font);
        QFETCH(bool, glyphByGlyph);
        TextCellDelegate delegate;
        // The face is an optional: a value means the font is drawn glyph by glyph, an empty one
        // that its texts are laid out.
        QCOMPARE(delegate.face(font).has_value(), glyphByGlyph);
        if (!glyphByGlyph) return;
        QVERIFY(delegate.face(font)->blankSpace); // spaces are left out
        // And such a font's cells look as the style draws them, spaces between words widened.
        Table t(font, 520);
        t.addRow(QStringLiteral("  12 TITOLO N012 SPA      +1,25  12,345 15:42"));
        // The second row gets the same font with wider spaces, a kind the data lists as laid out.
        // One delegate thus draws both ways within a single picture, and neither may disturb the
        // other.
        QFont spaced = font;
        spaced.setWordSpacing(3);
        t.addRow(QStringLiteral("  12 TITOLO N012 SPA      +1,25  12,345 15:42"), {}, {}, spaced);
        t.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.view));
        const auto [expected, drawn] = t.pictures(520, &delegate);
        QVERIFY(drawn == expected);
    }

    // What the fonts' own tables say about rules by context.
    void fontRulesByContext_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<bool>("byContext");
        QTest::newRow("the grid's font") << terminalFont(9.0) << false;
        QTest::newRow("the grid's bold font") << terminalFont(9.0, true) << false;
        // This case needs DejaVu Sans on the machine: without it Qt picks a substitute, and the
        // expected value would then be held against that font's tables.
        QTest::newRow("a font with kerning and ligatures") << QFont(QStringLiteral("DejaVu Sans"))
                                                           << true;
    }

    void fontRulesByContext()
    {
        QFETCH(QFont, font);
        QFETCH(bool, byContext);
        // The raw font is the one Qt really matched to the request, and it has to be valid before
        // its tables can be asked.
        const QRawFont raw = QRawFont::fromFont(font);
        QVERIFY(raw.isValid());
        QCOMPARE(TextCellDelegate::shapesByContext(raw), byContext);
    }

    // A delegate keeps the texts it laid out for the next paints: what a cell shows follows
    // what changed since, never what was kept.
    void keptTextsFollowTheChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("fixedPitch"); // glyphs side by side, or laid out and kept
        // The first string names the case in the report, the second is the word the test branches
        // on. "none" matches no branch, so that case simply paints again.
        const std::pair<const char*, const char*> changes[] = {
            {"the same cells again", "none"},
            {"another font for the view", "font"},
            {"regular after bold", "regular"},
            {"a narrower column: now cut short", "narrower"},
            {"a wider column", "wider"},
            {"other alignments", "alignment"},
            {"a row selected", "selection"},
            {"after many other texts", "many"},
        };
        // Each change runs once for either way of drawing, sixteen cases in all, with names such
        // as "fixed pitch, a wider column".
        for (const bool fixedPitch : {true, false})
            for (const auto& [name, change] : changes)
                QTest::addRow("%s, %s", fixedPitch ? "fixed pitch" : "proportional", name)
                    << QString::fromLatin1(change) << fixedPitch;
    }

    void keptTextsFollowTheChanges()
    {
        QFETCH(QString, change);
        QFETCH(bool, fixedPitch);
        QFont fixed = QApplication::font();
        fixed.setPointSizeF(9.0);
        if (fixedPitch) fixed = terminalFont(9.0);
        QFont bold = fixed;
        bold.setBold(true);
        QFont larger = fixed;
        larger.setPointSizeF(11.0);
        const QString line =
            QStringLiteral("  12 TITOLO N012 SPA      +1,25  12,345 15:42  12,100  11,950  12,400");
        int width = 520;
        // For "regular" the view starts out bold and turns regular later, so the same texts are
        // first kept in the bold font.
        Table t(change == QStringLiteral("regular") ? bold : fixed, width);
        t.addRow(line);
        t.addRow(QStringLiteral("1234"), Qt::AlignRight | Qt::AlignVCenter);
        t.addRow(QStringLiteral("centred"), Qt::AlignCenter);
        // The same text in two fonts of their own.
        t.addRow(line, {}, {}, bold);
        // An item's own font goes before the view's. Rows 0, 3 and 4 therefore hold one text in
        // different fonts, and a text looked up without regard to its font would come out wrong in
        // one of them.
        t.addRow(line, {}, {}, larger);
        t.addRow(QStringLiteral("  7"));
        t.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.view));
        // This one delegate paints before the change and again in pictures, so it has old texts to
        // fall back on. Being declared after the table, it is destroyed first; pictures has taken
        // it off the view by then.
        TextCellDelegate kept;
        t.view.setColumnWidth(0, width);
        t.view.setItemDelegate(&kept);
        (void)t.view.viewport()->grab();

        if (change == QStringLiteral("font")) {
            t.view.setFont(larger);
        } else if (change == QStringLiteral("regular")) {
            t.view.setFont(fixed);
        } else if (change == QStringLiteral("narrower")) {
            // Only the variable changes here: pictures sets the column to it before either
            // delegate paints.
            width = 200;
        } else if (change == QStringLiteral("wider")) {
            width = 600;
        } else if (change == QStringLiteral("alignment")) {
            // The texts stay as they are and only their place in the cell changes, so a kept
            // position must not be used again.
            t.model.item(0)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            t.model.item(1)->setTextAlignment(Qt::AlignLeft | Qt::AlignBottom);
            t.model.item(2)->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        } else if (change == QStringLiteral("selection")) {
            t.view.selectRow(0);
        } else if (change == QStringLiteral("many")) {
            // More texts than are kept, painted a screenful at a time, and the first ones
            // back at the end.
            const int rows = t.model.rowCount();
            // With six rows n goes 0, 6, 12 and so on, and the texts read "6 riga 0", "6 riga 1".
            // No two are alike, so at least three times keptTexts different texts pass through the
            // delegate.
            for (int n = 0; n < 3 * TextCellDelegate::keptTexts; n += rows) {
                for (int row = 0; row < rows; ++row)
                    t.model.item(row)->setText(QStringLiteral("%1 riga %2").arg(n).arg(row));
                (void)t.view.viewport()->grab();
            }
            // Rows 0, 1 and 5 get their first texts back, while rows 2 to 4 keep those of the last
            // round.
            t.model.item(0)->setText(line);
            t.model.item(1)->setText(QStringLiteral("1234"));
            t.model.item(5)->setText(QStringLiteral("  7"));
        }
        // The expected picture is made by the style's delegate after the change, so it owes
        // nothing to what was kept.
        const auto [expected, drawn] = t.pictures(width, &kept);
        QCOMPARE(drawn.size(), expected.size());
        QVERIFY(drawn == expected);
    }
};

QTEST_MAIN(TestTextCellDelegate)
#include "test_text_cell_delegate.moc"
