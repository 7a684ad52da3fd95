#include <platform/widgets/ScreenScale.h>
#include <platform/widgets/TextCellDelegate.h>

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace platform;

namespace {

// A table of one column, each row's cell as a test case wants it.
struct Table {
    Table(const QFont& font, int columnWidth)
    {
        view.setModel(&model);
        view.setFont(font);
        view.verticalHeader()->hide();
        view.verticalHeader()->setMinimumSectionSize(1);
        view.verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 2);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.resize(columnWidth + 40, 400);
    }

    void addRow(const QString& text, Qt::Alignment alignment = {}, QColor colour = {})
    {
        auto* item = new QStandardItem(text);
        if (alignment) item->setTextAlignment(alignment);
        if (colour.isValid()) item->setForeground(colour);
        model.appendRow(item);
    }

    // The view's picture with the style's own delegate and with the one under test.
    std::pair<QImage, QImage> pictures(int columnWidth)
    {
        view.setColumnWidth(0, columnWidth);
        QStyledItemDelegate stock;
        view.setItemDelegate(&stock);
        const QImage expected = view.viewport()->grab().toImage();
        TextCellDelegate quick;
        view.setItemDelegate(&quick);
        const QImage drawn = view.viewport()->grab().toImage();
        view.setItemDelegate(nullptr);
        return {expected, drawn};
    }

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
        QTest::newRow("the current cell") << fixed << 520 << true << 3 << 3;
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
        const QString line =
            QStringLiteral("  12 TITOLO N012 SPA      +1,25  12,345 15:42  12,100  11,950  12,400");
        t.addRow(line);
        t.addRow(line, Qt::AlignLeft | Qt::AlignVCenter);
        t.addRow(QStringLiteral("1234"), Qt::AlignRight | Qt::AlignVCenter);
        t.addRow(QStringLiteral("centred"), Qt::AlignCenter);
        t.addRow(QStringLiteral("top"), Qt::AlignLeft | Qt::AlignTop);
        t.addRow(QStringLiteral("bottom right"), Qt::AlignRight | Qt::AlignBottom);
        t.addRow(line, {}, Qt::red);
        t.addRow(QString());
        t.addRow(QStringLiteral("two\nlines"));
        t.addRow(QStringLiteral("àèìòù €  ·  ñ"), Qt::AlignLeft | Qt::AlignVCenter);
        t.addRow(QStringLiteral("gjpqy_ descenders and CAPS"));
        t.view.setEnabled(enabled);
        if (selectedRow >= 0) t.view.selectRow(selectedRow);
        if (currentRow >= 0) {
            t.view.setCurrentIndex(t.model.index(currentRow, 0));
            t.view.setFocus();
        }
        t.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.view));
        const auto [expected, drawn] = t.pictures(columnWidth);
        QCOMPARE(drawn.size(), expected.size());
        QVERIFY(drawn == expected);
    }
};

QTEST_MAIN(TestTextCellDelegate)
#include "test_text_cell_delegate.moc"
