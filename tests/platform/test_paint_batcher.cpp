#include <platform/Clock.h>
#include <platform/widgets/PaintBatcher.h>

#include <QApplication>
#include <QListView>
#include <QPointer>
#include <QStringListModel>
#include <QTest>

using namespace platform;

namespace {

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;
};

} // namespace

// The view under test: shown, painted once at clock time 0.
struct Shown {
    explicit Shown(ManualClock& clock)
        : model(QStringList(20, QStringLiteral("-"))), batcher(view.viewport(), &model, clock, 50),
          counter(view.viewport())
    {
        view.setModel(&model);
        view.resize(300, 600);
        view.show();
    }
    QStringListModel model;
    QListView view;
    PaintBatcher batcher;
    PaintCounter counter;
};

class TestPaintBatcher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void changesSoonAfterAPaintWaitForTheGap()
    {
        ManualClock clock(QDateTime(QDate(2026, 12, 22), QTime(10, 0)));
        Shown s(clock);
        QTRY_VERIFY(s.counter.paints > 0);
        QWidget* viewport = s.view.viewport();

        // Rows written 10, 20 and 30 ms after the paint are held back together...
        for (int ms = 10; ms <= 30; ms += 10) {
            clock.advance(0.01);
            s.model.setData(s.model.index(ms / 10), QString::number(ms));
            QCoreApplication::processEvents();
            QVERIFY(!viewport->updatesEnabled());
        }
        clock.advance(0.019);
        QCoreApplication::processEvents();
        QVERIFY(!viewport->updatesEnabled());

        // ...and painted in one go when 50 ms have passed.
        const int before = s.counter.paints;
        clock.advance(0.001);
        QCoreApplication::processEvents();
        QVERIFY(viewport->updatesEnabled());
        QTRY_VERIFY(s.counter.paints > before);
    }

    void aLoneChangeIsPaintedAtOnce()
    {
        ManualClock clock(QDateTime(QDate(2026, 12, 22), QTime(10, 0)));
        Shown s(clock);
        QTRY_VERIFY(s.counter.paints > 0);
        clock.advance(1.0);
        const int before = s.counter.paints;
        s.model.setData(s.model.index(3), QStringLiteral("new"));
        QVERIFY(s.view.viewport()->updatesEnabled());
        QTRY_VERIFY(s.counter.paints > before);
    }

    // The grid's model belongs to the program and outlives the window: a change after the
    // window is gone reaches no batcher of a deleted view.
    void goesWithItsView()
    {
        ManualClock clock(QDateTime(QDate(2026, 12, 22), QTime(10, 0)));
        QStringListModel model(QStringList(20, QStringLiteral("-")));
        auto* view = new QListView;
        view->setModel(&model);
        QPointer<PaintBatcher> batcher = new PaintBatcher(view->viewport(), &model, clock, 50);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        model.setData(model.index(1), QStringLiteral("shown"));
        delete view;
        QVERIFY(batcher.isNull());
        model.setData(model.index(2), QStringLiteral("after"));
        clock.advance(1.0);
        QCoreApplication::processEvents();
    }
};

QTEST_MAIN(TestPaintBatcher)
#include "test_paint_batcher.moc"
