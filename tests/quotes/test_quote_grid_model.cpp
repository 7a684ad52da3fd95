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
};

QTEST_GUILESS_MAIN(TestQuoteGridModel)
#include "test_quote_grid_model.moc"
