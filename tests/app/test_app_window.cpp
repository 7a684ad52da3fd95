#include "FrameFixture.h"

#include <app/MainWindow.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// The window built offscreen: widgets at their places, following their controls.
class TestAppWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void widgetsFollowControls();
    void actionsReachHandlers();
};

void TestAppWindow::widgetsFollowControls()
{
    FrameFixture f;
    f.store.setCell(0, 1, QStringLiteral("Titolo"));
    app::MainWindow window(f.controls, f.store);

    auto* help = qobject_cast<QPushButton*>(window.widgetFor(QStringLiteral("Command9")));
    QVERIFY(help);
    QCOMPARE(help->text(), QStringLiteral("help"));
    QCOMPARE(help->geometry(), QRect(264, 0, 33, 17));
    f.controls.Command9.setCaption(QStringLiteral("faq"));
    QCOMPARE(help->text(), QStringLiteral("faq"));
    f.controls.Command9.setBold(true);
    QVERIFY(help->font().bold());

    auto* start = qobject_cast<QLabel*>(window.widgetFor(QStringLiteral("Label3")));
    QVERIFY(start);
    QCOMPARE(start->frameShape(), QFrame::Box);
    QCOMPARE(start->alignment(), Qt::AlignCenter);
    QCOMPARE(start->palette().color(QPalette::Window), QColor(0, 128, 0));

    // The main chart's labels live inside it.
    QWidget* chart = window.widgetFor(QStringLiteral("Picture2"));
    QCOMPARE(window.widgetFor(QStringLiteral("Label9"))->parentWidget(), chart);
    QCOMPARE(window.widgetFor(QStringLiteral("Label10"))->geometry(), QRect(48, 264, 17, 17));

    QTableView* grid = window.grid1();
    QVERIFY(grid);
    QVERIFY(grid->verticalHeader()->isHidden());
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Num."));
    QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Titolo"));
    // 400 twips, or wider when "Num." needs it in this machine's fixed-pitch font.
    QVERIFY(grid->columnWidth(0) >= 26);
    QVERIFY(
        grid->columnWidth(0) >=
        QFontMetrics(grid->horizontalHeader()->font()).horizontalAdvance(QStringLiteral("Num.")));
    QCOMPARE(grid->columnWidth(1), 433);
    QVERIFY(QFontInfo(grid->font()).fixedPitch());

    f.controls.Form1.setCaption(QStringLiteral(" Divezu v.1.1q per WinTv e VTplus"));
    QCOMPARE(window.windowTitle(), QStringLiteral(" Divezu v.1.1q per WinTv e VTplus"));
    QCOMPARE(window.geometry().topLeft(), QPoint(204, 113));
    QCOMPARE(window.size(), QSize(653, 501));

    f.controls.Picture1[2]->setPlace(-150, 300, 2895, 1815);
    QCOMPARE(window.widgetFor(QStringLiteral("Picture1(2)"))->geometry(), QRect(-10, 20, 193, 121));
    QVERIFY(!window.widgetFor(QStringLiteral("Text5"))->isVisibleTo(&window));
    f.controls.Text5.show();
    QVERIFY(window.widgetFor(QStringLiteral("Text5"))->isVisibleTo(&window));

    auto* channel = qobject_cast<QLineEdit*>(window.widgetFor(QStringLiteral("Text2")));
    QVERIFY(channel);
    channel->clear();
    QTest::keyClicks(channel, QStringLiteral("Rai1"));
    QCOMPARE(f.controls.Text2.text(), QStringLiteral("Rai1"));
}

void TestAppWindow::actionsReachHandlers()
{
    FrameFixture f;
    app::MainWindow window(f.controls, f.store);
    QStringList reached;
    app::FormActions& a = window.actions();
    a.click[QStringLiteral("Command1")] = [&] { reached << QStringLiteral("kill"); };
    a.click[QStringLiteral("Label7")] = [&] { reached << QStringLiteral("source"); };
    a.grid1Click = [&](int row) { reached << QStringLiteral("row %1").arg(row); };
    a.resized = [&](int w, int h) { reached << QStringLiteral("size %1x%2").arg(w).arg(h); };
    a.mouseMove = [&](const QString& name, int x, int y) {
        reached << QStringLiteral("%1 %2,%3").arg(name).arg(x).arg(y);
    };
    bool keepOpen = true;
    a.closeRequested = [&] { return keepOpen; };

    QTest::mouseClick(window.widgetFor(QStringLiteral("Command1")), Qt::LeftButton);
    f.controls.Picture2.show();
    QTest::mouseClick(window.widgetFor(QStringLiteral("Label7")), Qt::LeftButton, {}, QPoint(2, 2));
    QWidget* chart0 = window.widgetFor(QStringLiteral("Picture1(0)"));
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 4), chart0->mapToGlobal(QPointF(10, 4)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(chart0, &move);
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.grid1()->viewport(), Qt::LeftButton, {},
                      window.grid1()->visualRect(f.store.index(2, 1)).center());
    QVERIFY(reached.contains(QStringLiteral("kill")));
    QVERIFY(reached.contains(QStringLiteral("source")));
    QVERIFY(reached.contains(QStringLiteral("row 3")));
    QVERIFY(reached.contains(QStringLiteral("Picture1(0) 150,60")));
    QVERIFY(reached.contains(QStringLiteral("size 6000x4500")));
    QCOMPARE(f.controls.Form1.width(), 6000);

    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    keepOpen = false;
    QVERIFY(window.close());
}

QTEST_MAIN(TestAppWindow)
#include "test_app_window.moc"
