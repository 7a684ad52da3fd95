#include <platform/Clock.h>
#include <platform/widgets/PaintHold.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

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

// A shown window with a label and a button, its repaints held on a manual clock.
struct HeldWindow {
    explicit HeldWindow(double speed = 1.0)
        : label(new QLabel(QStringLiteral("0"), &window)),
          button(new QPushButton(QStringLiteral("Go"), &window)), hold(&window, clock, 50),
          labelPaints(label), buttonPaints(button)
    {
        clock.setSpeed(speed);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(label);
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, button, [this] { ++clicks; });
        window.resize(200, 100);
        window.show();
    }

    bool shown() { return QTest::qWaitForWindowExposed(&window); }

    // What a step does between two of its yields.
    void change(int n)
    {
        label->setText(QString::number(n));
        button->setEnabled(n % 2 == 0);
        QCoreApplication::processEvents();
    }

    // Lets every posted event run, the window's repaints among them.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    ManualClock clock{QDateTime(QDate(2026, 12, 22), QTime(10, 0))};
    QWidget window;
    QLabel* label;
    QPushButton* button;
    PaintHold hold;
    PaintCounter labelPaints;
    PaintCounter buttonPaints;
    int clicks = 0;
};

} // namespace

class TestPaintHold : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void changesDuringAHoldArePaintedOnceAtItsEnd()
    {
        HeldWindow w;
        QVERIFY(w.shown());
        HeldWindow::settle();
        const int label = w.labelPaints.paints;
        const int button = w.buttonPaints.paints;

        w.hold.hold();
        for (int n = 1; n <= 6; ++n)
            w.change(n);
        HeldWindow::settle();
        QCOMPARE(w.labelPaints.paints, label);
        QCOMPARE(w.buttonPaints.paints, button);

        w.hold.release();
        HeldWindow::settle();
        QCOMPARE(w.labelPaints.paints, label + 1);
        QCOMPARE(w.buttonPaints.paints, button + 1);
        // The picture on the screen is the one of the last change.
        const QImage shown = w.window.screen()->grabWindow(w.window.winId()).toImage();
        const QImage drawn = w.window.grab().toImage();
        QCOMPARE(shown.convertToFormat(QImage::Format_RGB32),
                 drawn.convertToFormat(QImage::Format_RGB32));

        // Without a hold every change is painted at the next yield (the picture taken above
        // painted the label once more).
        const int unheld = w.labelPaints.paints;
        w.change(7);
        HeldWindow::settle();
        QCOMPARE(w.labelPaints.paints, unheld + 1);
    }

    // A long step still shows how far it got: one repaint every gap of real time.
    void aLongHoldPaintsOnceEveryGap_data()
    {
        QTest::addColumn<double>("speed");     // clock seconds in a real one
        QTest::addColumn<double>("stepClock"); // clock seconds between two yields
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("paints"); // while held
        QTest::newRow("short step") << 1.0 << 0.001 << 40 << 0;
        QTest::newRow("just short of the gap") << 1.0 << 0.012 << 4 << 0;
        QTest::newRow("a gap and a bit") << 1.0 << 0.012 << 5 << 1;
        QTest::newRow("three gaps") << 1.0 << 0.012 << 18 << 3;
        // On a clock twenty times faster, the gap is a twentieth in real time.
        QTest::newRow("fast clock, short") << 20.0 << 0.12 << 8 << 0;
        QTest::newRow("fast clock, two gaps") << 20.0 << 0.12 << 20 << 2;
    }

    void aLongHoldPaintsOnceEveryGap()
    {
        QFETCH(double, speed);
        QFETCH(double, stepClock);
        QFETCH(int, steps);
        QFETCH(int, paints);
        HeldWindow w(speed);
        QVERIFY(w.shown());
        HeldWindow::settle();
        const int before = w.labelPaints.paints;
        w.hold.hold();
        for (int n = 1; n <= steps; ++n) {
            w.clock.advance(stepClock);
            w.change(n);
        }
        HeldWindow::settle();
        QCOMPARE(w.labelPaints.paints - before, paints);
        // The release paints what is still waiting, if anything: the screen then shows the
        // last change.
        w.hold.release();
        HeldWindow::settle();
        QVERIFY(w.labelPaints.paints - before <= paints + 1);
        QCOMPARE(w.window.screen()->grabWindow(w.window.winId()).toImage().convertToFormat(
                     QImage::Format_RGB32),
                 w.window.grab().toImage().convertToFormat(QImage::Format_RGB32));
    }

    // A repaint held back at the end of a quiet stretch comes when the gap is over, even
    // when nothing else changes.
    void aHeldRepaintComesWhenTheGapIsOver()
    {
        HeldWindow w;
        QVERIFY(w.shown());
        HeldWindow::settle();
        const int before = w.labelPaints.paints;
        w.hold.hold();
        w.change(1);
        w.clock.advance(0.049);
        HeldWindow::settle();
        QCOMPARE(w.labelPaints.paints, before);
        w.clock.advance(0.001);
        HeldWindow::settle();
        QCOMPARE(w.labelPaints.paints, before + 1);
        // Nothing waits: the release paints nothing more.
        w.hold.release();
        HeldWindow::settle();
        QCOMPARE(w.labelPaints.paints, before + 1);
    }

    void inputIsTakenDuringAHold()
    {
        HeldWindow w;
        QVERIFY(w.shown());
        HeldWindow::settle();
        w.hold.hold();
        w.change(2);
        QTest::mouseClick(w.button, Qt::LeftButton);
        QCOMPARE(w.clicks, 1);
        // A press and release that wait in the queue are taken at the next yield.
        const QPointF at = w.button->rect().center();
        QCoreApplication::postEvent(w.button,
                                    new QMouseEvent(QEvent::MouseButtonPress, at,
                                                    w.button->mapToGlobal(at), Qt::LeftButton,
                                                    Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(w.button,
                                    new QMouseEvent(QEvent::MouseButtonRelease, at,
                                                    w.button->mapToGlobal(at), Qt::LeftButton,
                                                    Qt::NoButton, Qt::NoModifier));
        QCoreApplication::processEvents();
        QCOMPARE(w.clicks, 2);
        w.hold.release();
    }

    void holdsNestAndOtherWindowsPaint()
    {
        HeldWindow w;
        QVERIFY(w.shown());
        QLabel other(QStringLiteral("a message"));
        PaintCounter otherPaints(&other);
        HeldWindow::settle();
        const int before = w.labelPaints.paints;

        w.hold.hold();
        w.hold.hold();
        // A window of its own (a message box) is not held.
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        HeldWindow::settle();
        const int otherBefore = otherPaints.paints;
        QVERIFY(otherBefore > 0);
        other.setText(QStringLiteral("another message"));
        w.change(1);
        HeldWindow::settle();
        QCOMPARE(otherPaints.paints, otherBefore + 1);
        QCOMPARE(w.labelPaints.paints, before);

        w.hold.release();
        HeldWindow::settle();
        QCOMPARE(w.labelPaints.paints, before);
        QVERIFY(w.hold.holding());
        w.hold.release();
        HeldWindow::settle();
        QCOMPARE(w.labelPaints.paints, before + 1);
        QVERIFY(!w.hold.holding());
        // A release too many does nothing.
        w.hold.release();
        QVERIFY(!w.hold.holding());
    }
};

QTEST_MAIN(TestPaintHold)
#include "test_paint_hold.moc"
