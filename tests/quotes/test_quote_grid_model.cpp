#include <quotes/QuoteGridModel.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace quotes;

// With row batching, views learn of rows added at the end only when they are announced; what
// the program reads and writes is the same either way.
class TestQuoteGridModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void batchedRowsWaitForTheirAnnouncement()
    {
        QuoteGridModel store;
        store.setRowBatching(true);
        QSignalSpy inserted(&store, &QAbstractItemModel::rowsInserted);
        QSignalSpy waiting(&store, &QuoteGridModel::rowsWaiting);
        QSignalSpy changed(&store, &QAbstractItemModel::dataChanged);
        const int start = store.rowCount();

        for (int n = 0; n < 5; ++n)
            store.appendGridRow();
        const int last = store.gridRowCount() - 1;
        store.setLine(last, QStringLiteral(" LAST"));
        store.setLine(1, QStringLiteral(" FIRST"));
        // The program sees every row at once; views only the rows announced.
        QCOMPARE(store.gridRowCount(), start + 1 + 5);
        QCOMPARE(store.line(last), QStringLiteral(" LAST"));
        QCOMPARE(store.rowCount(), start);
        QCOMPARE(waiting.size(), 5);
        QVERIFY(inserted.isEmpty());
        QCOMPARE(changed.size(), 1); // row 1 only: the new rows are not shown yet

        store.announceRows();
        QCOMPARE(store.rowCount(), start + 5);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), start);
        QCOMPARE(inserted.first().at(2).toInt(), start + 4);
        QCOMPARE(store.data(store.index(last - 1, 1), Qt::DisplayRole).toString(),
                 QStringLiteral(" LAST"));
    }

    void removedRowsAreToldAtOnce()
    {
        QuoteGridModel store;
        store.setRowBatching(true);
        store.setGridRowCount(60); // ten rows waiting
        QSignalSpy removed(&store, &QAbstractItemModel::rowsRemoved);
        // Dropping waiting rows only tells the views nothing...
        store.setGridRowCount(55);
        QVERIFY(removed.isEmpty());
        // ...dropping shown ones tells them at once.
        store.setGridRowCount(20);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(store.rowCount(), 19);
        // Batching off announces what waits.
        store.setGridRowCount(30);
        QCOMPARE(store.rowCount(), 19);
        store.setRowBatching(false);
        QCOMPARE(store.rowCount(), 29);
        store.appendGridRow();
        QCOMPARE(store.rowCount(), 30);
    }

    // Whatever the program does to the grid, a view sees a well-formed model: every change
    // announced with the right rows, headings and cells of the shape they claim.
    void modelStaysWellFormedForItsViews()
    {
        QuoteGridModel store;
        QAbstractItemModelTester tester(&store,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        store.setCell(0, 1, QStringLiteral(" Titolo"));
        for (int row = 1; row < store.gridRowCount(); ++row)
            store.setLine(row, QStringLiteral(" LINE %1").arg(row));
        store.setRowBatching(true);
        for (int n = 0; n < 12; ++n)
            store.appendGridRow();
        store.setLine(store.gridRowCount() - 1, QStringLiteral(" NEW"));
        store.setGridRowCount(store.gridRowCount() - 3); // some waiting rows dropped
        store.announceRows();
        store.setGridRowCount(10); // shown rows dropped
        store.setGridRowCount(70);
        store.setRowBatching(false);
        store.setCell(5, 0, QStringLiteral("5"));
        store.reset();
        QCOMPARE(store.gridRowCount(), QuoteGridModel::initialRowCount);
        QVERIFY(!QTest::currentTestFailed());
    }

    // While a view is told that a cell changed it can read the text the cell had before, and
    // only then; a change made from inside that telling has its own.
    void theTextBeforeAChangeWhileItIsTold_data()
    {
        QTest::addColumn<int>("gridRow");
        QTest::addColumn<int>("column");
        QTest::newRow("a line") << 3 << 1;
        QTest::newRow("a row number") << 3 << 0;
        QTest::newRow("the first data row") << 1 << 1;
    }

    void theTextBeforeAChangeWhileItIsTold()
    {
        QFETCH(int, gridRow);
        QFETCH(int, column);
        QuoteGridModel store;
        store.setCell(gridRow, column, QStringLiteral(" OLD 12,345"));
        store.setCell(gridRow + 1, column, QStringLiteral(" NEIGHBOUR"));
        QStringList told; // cell: before -> now
        bool nested = false;
        connect(&store, &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex& at, const QModelIndex& end) {
                    QCOMPARE(at, end);
                    const QVariant before = store.data(at, QuoteGridModel::previousTextRole);
                    QVERIFY(before.isValid());
                    // The other cells have nothing to tell.
                    const QModelIndex other = store.index(at.row() + 1, at.column());
                    QVERIFY(!store.data(other, QuoteGridModel::previousTextRole).isValid());
                    told << QStringLiteral("%1,%2: %3 -> %4")
                                .arg(at.row())
                                .arg(at.column())
                                .arg(before.toString(), store.data(at, Qt::DisplayRole).toString());
                    if (nested) {
                        nested = false;
                        store.setCell(gridRow + 1, column, QStringLiteral(" CHANGED TOO"));
                        // Back to the outer change.
                        QCOMPARE(store.data(at, QuoteGridModel::previousTextRole), before);
                    }
                });
        store.setCell(gridRow, column, QStringLiteral(" NEW 12,346"));
        store.setCell(gridRow, column, QStringLiteral(" NEW 12,346")); // the same: not told
        nested = true;
        store.setCell(gridRow, column, QString());
        const int row = gridRow - 1;
        QCOMPARE(told, (QStringList{QStringLiteral("%1,%2:  OLD 12,345 ->  NEW 12,346"),
                                    QStringLiteral("%1,%2:  NEW 12,346 -> "),
                                    QStringLiteral("%3,%2:  NEIGHBOUR ->  CHANGED TOO")}
                            .replaceInStrings(QStringLiteral("%1"), QString::number(row))
                            .replaceInStrings(QStringLiteral("%2"), QString::number(column))
                            .replaceInStrings(QStringLiteral("%3"), QString::number(row + 1))));
        // Once told, nothing.
        QVERIFY(!store.data(store.index(row, column), QuoteGridModel::previousTextRole).isValid());
    }
};

QTEST_GUILESS_MAIN(TestQuoteGridModel)
#include "test_quote_grid_model.moc"
