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

int countIn(const QImage& image, int y, QColor colour)
{
    int n = 0;
    for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) == colour) ++n;
    return n;
}

} // namespace

class TestCanvasWidget : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What is drawn later lies over what was drawn before, text or line: the price line of a
    // chart, drawn last, is not cut by the level dashes it crosses.
    void paintsInDrawingOrder()
    {
        Picture dashesOnly;
        dashesOnly.dashes();
        const QImage plain = dashesOnly.image();
        int row = -1;
        for (int y = 0; y < plain.height() && row < 0; ++y)
            if (countIn(plain, y, QColor(128, 128, 128)) > 20) row = y;
        QVERIFY(row >= 0);
        const double lineY = row * 15 + 7;

        Picture lineLast;
        lineLast.dashes();
        lineLast.canvas.ForeColor = colors::yellow;
        lineLast.canvas.Line(0, lineY, 3000, lineY);
        QCOMPARE(countIn(lineLast.image(), row, QColor(128, 128, 128)), 0);

        Picture lineFirst;
        lineFirst.canvas.ForeColor = colors::yellow;
        lineFirst.canvas.Line(0, lineY, 3000, lineY);
        lineFirst.dashes();
        QVERIFY(countIn(lineFirst.image(), row, QColor(128, 128, 128)) > 20);
    }
};

QTEST_MAIN(TestCanvasWidget)
#include "test_canvas_widget.moc"
