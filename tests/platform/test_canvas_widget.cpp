#include <platform/Canvas.h>
#include <platform/ControlSet.h>
#include <platform/widgets/CanvasWidget.h>
#include <platform/widgets/ScreenScale.h>

#include <QApplication>
#include <QTest>

using namespace platform;

namespace {

constexpr Rgb grey = rgb(128, 128, 128);

// A picture of a row of grey dashes, painted at 15 twips per pixel.
struct Picture {
    Picture()
    {
        widget.resize(200, 40);
        canvas.SetBackColor(colors::navy);
        canvas.FontSize = 9;
    }
    void dashes()
    {
        canvas.CurrentX = 0;
        canvas.CurrentY = 0;
        canvas.ForeColor = grey;
        canvas.Print(QString(20, u'-'));
    }
    QImage image() { return widget.grab().toImage(); }
    Canvas canvas;
    CanvasWidget widget{canvas, [](int size) { return terminalFont(size); }, [] { return 15.0; }};
};

// Pixels of a row that show the dashes: neither the background nor the line. The text may be
// smoothed, so its pixels are shades between grey and the background.
int dashPixels(const QImage& image, int y)
{
    int n = 0;
    for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c != QColor(0, 0, 128) && c != QColor(255, 255, 0)) ++n;
    }
    return n;
}

// Counts the paint events a widget gets.
struct PaintCount : QObject {
    PaintCount(QWidget& w, int& n) : count(n) { w.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) ++count;
        return false;
    }
    int& count;
};

} // namespace

class TestCanvasWidget : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A picture says it changed once until it is painted, then again: whatever is drawn after
    // a paint reaches the screen too.
    void repaintsWhatIsDrawnAfterAPaint()
    {
        Picture p;
        int paints = 0;
        PaintCount counter(p.widget, paints);
        p.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.widget));
        for (int round = 0; round < 3; ++round) {
            const int before = paints;
            p.canvas.ForeColor = colors::yellow;
            for (int i = 0; i < 100; ++i)
                p.canvas.Line(0, 15 * (i % 40), 3000, 15 * (i % 40));
            QTRY_VERIFY(paints > before);
        }
    }

    // What is drawn later lies over what was drawn before, text or line: the price line of a
    // chart, drawn last, is not cut by the level dashes it crosses.
    void paintsInDrawingOrder()
    {
        Picture dashesOnly;
        dashesOnly.dashes();
        const QImage plain = dashesOnly.image();
        // The row where the dashes show most.
        int row = 0;
        for (int y = 1; y < plain.height(); ++y)
            if (dashPixels(plain, y) > dashPixels(plain, row)) row = y;
        QVERIFY(dashPixels(plain, row) > 20);
        const double lineY = row * 15 + 7;

        Picture lineLast;
        lineLast.dashes();
        lineLast.canvas.ForeColor = colors::yellow;
        lineLast.canvas.Line(0, lineY, 3000, lineY);
        QCOMPARE(dashPixels(lineLast.image(), row), 0);

        Picture lineFirst;
        lineFirst.canvas.ForeColor = colors::yellow;
        lineFirst.canvas.Line(0, lineY, 3000, lineY);
        lineFirst.dashes();
        QVERIFY(dashPixels(lineFirst.image(), row) > 20);
    }
};

QTEST_MAIN(TestCanvasWidget)
#include "test_canvas_widget.moc"
