#include <platform/Canvas.h>
#include <platform/ControlSet.h>
#include <platform/widgets/CanvasWidget.h>
#include <platform/widgets/ScreenScale.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <memory>
#include <utility>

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

// Every item painted on its own, in drawing order, with a pen and a text layout of its own:
// what the picture must look like, whatever the widget keeps between paints.
QImage plainPicture(const Canvas& canvas, QSize size, double scale)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(image.rect(), QColor::fromRgb(canvas.BackColor()));
    p.setRenderHint(QPainter::Antialiasing, false);
    canvas.forEachInOrder(
        [&](const Canvas::Text& t) {
            QFont f = terminalFont(t.fontSize);
            f.setPixelSize(std::max(1, static_cast<int>(Canvas::cellHeight(t.fontSize) / scale)));
            p.setFont(f);
            p.setPen(QColor::fromRgb(t.color));
            const QFontMetricsF m(f);
            p.save();
            p.translate(t.x / scale, t.y / scale + m.ascent());
            p.scale(canvas.charWidth(t.fontSize) / scale / m.horizontalAdvance(u'0'), 1.0);
            p.drawText(QPointF(0, 0), t.text);
            p.restore();
        },
        [&](const Canvas::Segment& s) {
            p.setPen(QPen(QColor::fromRgb(s.color), s.width));
            p.drawLine(QLineF(s.x1 / scale, s.y1 / scale, s.x2 / scale, s.y2 / scale));
        });
    return image;
}

int differingPixels(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size()) return -1;
    int n = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            if (x.pixel(col, row) != y.pixel(col, row)) ++n;
    return n;
}

// A chart window's kind of picture: a title, level lines of dashes and labels, a time line,
// and a price line of `samples` points over 2000 twips.
void drawChart(Canvas& c, const QString& title, int samples, int wave = 0)
{
    c.Cls();
    c.FontSize = 6;
    c.ForeColor = colors::yellow;
    c.Print(title);
    for (int k = 0; k < 13; ++k) {
        c.ForeColor = grey;
        c.Print(QStringLiteral("  ") + QString(23, u'-'), false);
        c.ForeColor = colors::yellow;
        c.Print(QStringLiteral(" %1").arg(2.5 - k * 0.1, 0, 'f', 3));
    }
    c.Print(QStringLiteral(" 09:10||||||||||||||||17:30 %1").arg(samples));
    const double step = 2000.0 / samples;
    c.CurrentX = 200;
    c.CurrentY = 900;
    for (int i = 1; i <= samples; ++i)
        c.LineTo(200 + i * step, 900 + 600 * std::sin((i + wave) * 0.05) * std::cos(i * 0.7));
}

// A part drawn after the picture, lower down, with its own text and line.
void drawAppendix(Canvas& c)
{
    c.CurrentX = 0;
    c.CurrentY = 1700;
    c.ForeColor = colors::yellow;
    c.Print(QStringLiteral("  storico"));
    c.ForeColor = colors::green;
    c.CurrentX = 200;
    c.CurrentY = 1900;
    for (int i = 1; i <= 300; ++i)
        c.LineTo(200 + i * 2000.0 / 300, 1900 + 80 * std::sin(i * 0.3));
}

// Lines that stay level for a while and then step, as a day's low and high do; with `back`,
// a level piece that turns back over the one before it.
void drawSteps(Canvas& c, int samples, bool back)
{
    c.Cls();
    c.ForeColor = colors::red;
    c.CurrentX = 200;
    c.CurrentY = 400;
    const double step = 2000.0 / samples;
    int y = 400;
    for (int i = 1; i <= samples; ++i) {
        if (i % 17 == 0) y += 37;
        c.LineTo(200 + i * step, y);
        if (back && i % 29 == 0) c.LineTo(200 + (i - 5) * step, y);
    }
    c.ForeColor = colors::green;
    c.CurrentX = 200;
    c.CurrentY = 1800;
    for (int i = 1; i <= samples; ++i)
        c.LineTo(200 + i * step, 1800 - (i / 23) * 41);
}

CanvasWidget* scaledWidget(Canvas& canvas, double scale)
{
    return new CanvasWidget(canvas, [](int size) { return terminalFont(size); },
                            [scale] { return scale; });
}

// What a widget of that size and scale painting the canvas afresh shows.
QImage freshImage(Canvas& canvas, QSize size, double scale)
{
    std::unique_ptr<CanvasWidget> fresh(scaledWidget(canvas, scale));
    fresh->resize(size);
    return fresh->grab().toImage();
}

// Keeps a window's requests to paint from reaching it while `on`, as a hold on its paints
// does: made before the window's pictures, it sees the requests after them.
struct PaintStop : QObject {
    bool eventFilter(QObject*, QEvent* e) override
    {
        return on && e->type() == QEvent::UpdateRequest;
    }
    bool on = false;
};

// A window with a picture of a long day's chart, shown, whose request to paint starts the
// picture's render and is then held back: what the canvas and the widget do next happens while
// that render may still run.
struct RenderingWindow {
    RenderingWindow()
    {
        window.installEventFilter(&stop);
        window.resize(240, 200);
        canvas = std::make_unique<Canvas>();
        canvas->SetBackColor(colors::navy);
        widget = new CanvasWidget(*canvas, [](int size) { return terminalFont(size); },
                                  [this] { return scale; }, &window);
        widget->setGeometry(10, 10, 200, 160);
    }
    bool show()
    {
        drawChart(*canvas, QStringLiteral(" ENEL 1.550 +0.50% 1.540"), 20000);
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    // The window is about to paint, and does not.
    void renderAhead()
    {
        stop.on = true;
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&window, &request);
        stop.on = false;
    }
    PaintStop stop;
    QWidget window;
    std::unique_ptr<Canvas> canvas;
    CanvasWidget* widget;
    double scale = 15.0;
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

    // The widget keeps what it painted and paints again only what changed: whatever the
    // steps, it ends showing what a widget painting the final picture afresh shows.
    void keptPictureMatchesAFreshOne_data()
    {
        QTest::addColumn<int>("scenario");
        QTest::newRow("title and one sample more") << 0;
        QTest::newRow("drawn on after a paint") << 1;
        QTest::newRow("the same part drawn on every time") << 2;
        QTest::newRow("background changed") << 3;
        QTest::newRow("a text over an earlier line") << 4;
        QTest::newRow("more texts than before") << 5;
        QTest::newRow("line width changed") << 6;
        QTest::newRow("a line drawn on after a paint") << 7;
    }
    void keptPictureMatchesAFreshOne()
    {
        QFETCH(int, scenario);
        Picture p;
        p.widget.resize(200, 160);
        const auto paint = [&p] { (void)p.image(); };
        drawChart(p.canvas, QStringLiteral(" ENEL 1.550 +0.50% 1.540"), 400);
        paint();
        switch (scenario) {
        case 0:
            drawChart(p.canvas, QStringLiteral(" ENEL 1.560 +0.70% 1.540"), 401);
            break;
        case 1:
            paint();
            drawAppendix(p.canvas);
            break;
        case 2:
            for (int round = 0; round < 3; ++round) {
                drawChart(p.canvas, QStringLiteral(" ENEL %1").arg(round), 400 + round, round);
                paint();
                drawAppendix(p.canvas);
                paint();
            }
            // The same part over a picture that differs where it lies.
            drawChart(p.canvas, QStringLiteral(" ENEL"), 400);
            p.canvas.ForeColor = colors::red;
            p.canvas.Line(0, 1950, 2800, 1950);
            paint();
            drawAppendix(p.canvas);
            break;
        case 3:
            p.canvas.SetBackColor(rgb(0, 0, 192));
            break;
        case 4:
            drawChart(p.canvas, QStringLiteral(" ENEL"), 400);
            p.canvas.CurrentX = 900;
            p.canvas.CurrentY = 850;
            p.canvas.ForeColor = colors::white;
            p.canvas.Print(QStringLiteral("SOPRA"));
            break;
        case 5:
            drawChart(p.canvas, QStringLiteral(" ENEL"), 400);
            p.canvas.Print(QStringLiteral(" una riga in piu'"));
            break;
        case 6:
            p.canvas.DrawWidth = 2;
            drawChart(p.canvas, QStringLiteral(" ENEL 1.550 +0.50% 1.540"), 400);
            break;
        case 7:
            // The price line goes on from its end, twice, in the same pen.
            for (int round = 0; round < 2; ++round) {
                for (int i = 0; i < 40; ++i)
                    p.canvas.LineTo(p.canvas.CurrentX + 7, 700 + 400 * std::sin(i * 0.4 + round));
                paint();
            }
            QCOMPARE(p.canvas.polylines().size(), size_t(1));
            break;
        }
        const QImage kept = p.image();
        CanvasWidget fresh{p.canvas, [](int size) { return terminalFont(size); },
                           [] { return 15.0; }};
        fresh.resize(p.widget.size());
        QCOMPARE(differingPixels(kept, fresh.grab().toImage()), 0);
    }

    // The cached drawing shows what painting every item on its own shows; a price line of
    // many points to a pixel column is drawn from the few points each column shows, which
    // may change a few pixels where the columns meet, never a peak.
    void looksLikeEveryItemPaintedOnItsOwn_data()
    {
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("allowed");
        QTest::newRow("fewer points than columns") << 100 << 0;
        QTest::newRow("ten points to a column") << 1300 << 10;
        QTest::newRow("a hundred points to a column") << 13000 << 10;
    }
    void looksLikeEveryItemPaintedOnItsOwn()
    {
        QFETCH(int, samples);
        QFETCH(int, allowed);
        Picture p;
        p.widget.resize(200, 160);
        drawChart(p.canvas, QStringLiteral(" ENEL 1.550 +0.50% 1.540"), samples);
        const QImage shown = p.image();
        const QImage plain = plainPicture(p.canvas, p.widget.size(), 15.0);
        const int differ = differingPixels(shown, plain);
        QVERIFY2(differ <= allowed, qPrintable(QString::number(differ)));
        // The highest and the lowest point of the line are where a plain drawing has them.
        const auto extent = [](const QImage& image) {
            int top = image.height(), bottom = -1;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 14; x < 150; ++x)
                    if (image.pixelColor(x, y) == QColor(255, 255, 0)) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            return std::make_pair(top, bottom);
        };
        QCOMPARE(extent(shown), extent(plain));
    }

    // Level pieces drawn as one line show the pixels the pieces show one by one, whatever the
    // scale and the width of the line.
    void levelPiecesLookLikeTheirParts_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("back");
        QTest::newRow("15 twips a pixel") << 15.0 << 1 << false;
        QTest::newRow("13.7 twips a pixel") << 13.7 << 1 << false;
        QTest::newRow("bold") << 15.0 << 2 << false;
        QTest::newRow("bold at 9.3 twips a pixel") << 9.3 << 2 << false;
        QTest::newRow("a piece turning back") << 15.0 << 1 << true;
        QTest::newRow("a bold piece turning back") << 11.0 << 2 << true;
    }
    void levelPiecesLookLikeTheirParts()
    {
        QFETCH(double, scale);
        QFETCH(int, width);
        QFETCH(bool, back);
        Canvas canvas;
        canvas.SetBackColor(colors::navy);
        canvas.DrawWidth = width;
        drawSteps(canvas, 120, back);
        std::unique_ptr<CanvasWidget> widget(scaledWidget(canvas, scale));
        widget->resize(240, 220);
        QCOMPARE(differingPixels(widget->grab().toImage(),
                                 plainPicture(canvas, widget->size(), scale)),
                 0);
    }

    // A chart keeps its background and text and its whole picture; one drawn on after a paint
    // keeps what it drew last as well; a hidden one keeps no image. Whatever it keeps, it
    // shows what a widget painting the picture afresh shows.
    void keepsWhatItNeeds()
    {
        Picture p;
        p.widget.resize(200, 160);
        const qsizetype layer = 200 * 160 * 4;
        const auto fresh = [&p] {
            CanvasWidget other{p.canvas, [](int size) { return terminalFont(size); },
                               [] { return 15.0; }};
            other.resize(p.widget.size());
            return other.grab().toImage();
        };
        int paints = 0;
        PaintCount counter(p.widget, paints);
        const auto shown = [&](auto&& change) {
            const int before = paints;
            change();
            QTRY_VERIFY(paints > before);
        };
        drawChart(p.canvas, QStringLiteral(" ENEL 1.550 +0.50% 1.540"), 400);
        shown([&] {
            p.widget.show();
            QVERIFY(QTest::qWaitForWindowExposed(&p.widget));
        });
        QCOMPARE(p.widget.keptImageBytes(), 2 * layer);
        shown([&] { drawChart(p.canvas, QStringLiteral(" ENEL 1.560 +0.70% 1.540"), 401); });
        QCOMPARE(p.widget.keptImageBytes(), 2 * layer);
        QCOMPARE(differingPixels(p.image(), fresh()), 0);

        shown([&] { drawAppendix(p.canvas); });
        QVERIFY(p.widget.keptImageBytes() > 2 * layer);
        QCOMPARE(differingPixels(p.image(), fresh()), 0);
        shown([&] { p.widget.resize(220, 170); });
        QCOMPARE(differingPixels(p.image(), fresh()), 0);

        p.widget.hide();
        QCOMPARE(p.widget.keptImageBytes(), 0);
        drawChart(p.canvas, QStringLiteral(" ENEL 1.570 +0.90% 1.540"), 402);
        shown([&] {
            p.widget.show();
            QVERIFY(QTest::qWaitForWindowExposed(&p.widget));
        });
        QVERIFY(p.widget.keptImageBytes() > 0);
        QCOMPARE(differingPixels(p.image(), fresh()), 0);
    }

    // The picture is made on a thread of its own when the window is about to paint, or as soon
    // as its drawing is done for a while. Whatever changes meanwhile, the canvas or the widget,
    // waits for it, and the next paint shows what a widget painting the picture afresh shows.
    void changesWhileRenderingAhead_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("whenDrawn"); // started by the drawing done, not by the window
        const std::pair<const char*, const char*> changes[] = {
            {"nothing", "nothing"},
            {"lines drawn on", "lines"},
            {"a text printed", "text"},
            {"drawn afresh", "cls"},
            {"background", "back"},
            {"character width", "charWidth"},
            {"widget resized", "resize"},
            {"scale changed", "scale"},
            {"hidden and shown", "hide"},
            {"rendered ahead twice", "twice"},
        };
        for (const bool whenDrawn : {false, true})
            for (const auto& [name, change] : changes)
                QTest::addRow("%s%s", name, whenDrawn ? " (drawing done)" : "")
                    << QString::fromLatin1(change) << whenDrawn;
    }
    void changesWhileRenderingAhead()
    {
        QFETCH(QString, change);
        QFETCH(bool, whenDrawn);
        RenderingWindow w;
        QVERIFY(w.show());
        QCoreApplication::processEvents();
        drawChart(*w.canvas, QStringLiteral(" ENEL 1.560 +0.70% 1.540"), 20001, 3);
        const auto renderAhead = [&] {
            if (whenDrawn)
                w.canvas->drawingDone();
            else
                w.renderAhead();
        };
        renderAhead();
        Canvas& c = *w.canvas;
        if (change == QStringLiteral("lines")) {
            c.ForeColor = colors::red;
            for (int i = 0; i < 50; ++i)
                c.LineTo(c.CurrentX - 30, 300 + 20 * (i % 7));
        } else if (change == QStringLiteral("text")) {
            c.CurrentX = 600;
            c.CurrentY = 600;
            c.Print(QStringLiteral("SOPRA"));
        } else if (change == QStringLiteral("cls")) {
            drawChart(c, QStringLiteral(" ENI 14.020 -0.10% 14.000"), 900, 7);
        } else if (change == QStringLiteral("back")) {
            c.SetBackColor(rgb(0, 0, 192));
        } else if (change == QStringLiteral("charWidth")) {
            c.setCharWidthPerPoint(11.0);
        } else if (change == QStringLiteral("resize")) {
            w.widget->resize(180, 150);
        } else if (change == QStringLiteral("scale")) {
            w.scale = 12.0;
        } else if (change == QStringLiteral("hide")) {
            w.widget->hide();
            QCOMPARE(w.widget->keptImageBytes(), 0);
            w.widget->show();
        } else if (change == QStringLiteral("twice")) {
            c.ForeColor = colors::green;
            c.LineTo(c.CurrentX + 100, 100);
            renderAhead();
        }
        const QImage shown = w.widget->grab().toImage();
        QCOMPARE(differingPixels(shown, freshImage(c, w.widget->size(), w.scale)), 0);
    }

    // A picture that goes, or whose canvas goes, while its render runs takes it along.
    void endsWhileRenderingAhead_data()
    {
        QTest::addColumn<bool>("canvasFirst");
        QTest::newRow("the widget") << false;
        QTest::newRow("the canvas") << true;
    }
    void endsWhileRenderingAhead()
    {
        QFETCH(bool, canvasFirst);
        RenderingWindow w;
        QVERIFY(w.show());
        QCoreApplication::processEvents();
        drawChart(*w.canvas, QStringLiteral(" ENEL 1.560 +0.70% 1.540"), 20001, 3);
        w.renderAhead();
        if (canvasFirst) w.canvas.reset();
        delete w.widget;
        if (w.canvas) {
            // Nothing waits for the widget that went.
            drawChart(*w.canvas, QStringLiteral(" ENI"), 100);
            QCOMPARE(w.canvas->texts().front().text, QStringLiteral(" ENI"));
        }
    }

    // The pictures of a window, painted when it paints, one of them partly under another
    // widget, show on the screen what widgets painting them afresh show.
    void windowShowsItsPictures()
    {
        QWidget window;
        window.resize(460, 200);
        Canvas canvases[3];
        std::vector<CanvasWidget*> widgets;
        for (int k = 0; k < 3; ++k) {
            canvases[k].SetBackColor(colors::navy);
            widgets.push_back(new CanvasWidget(canvases[k],
                                               [](int size) { return terminalFont(size); },
                                               [] { return 15.0; }, &window));
            widgets.back()->setGeometry(10 + 150 * k, 10, 140, 120);
        }
        // Over the middle of the first: that one is painted around it.
        auto* over = new QLabel(QStringLiteral("sopra"), widgets[0]);
        over->setAutoFillBackground(true);
        over->setGeometry(40, 40, 50, 30);
        int paints = 0;
        PaintCount counter(*widgets[1], paints);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (int round = 0; round < 2; ++round) {
            const int before = paints;
            for (int k = 0; k < 3; ++k)
                drawChart(canvases[k], QStringLiteral(" TITOLO %1 %2").arg(k).arg(round),
                          3000 + 100 * k + round, k + round);
            QTRY_VERIFY(paints > before);
            const QImage screen = window.screen()->grabWindow(window.winId()).toImage();
            for (int k = 0; k < 3; ++k) {
                QImage place = screen.copy(QRect(widgets[k]->pos(), widgets[k]->size()));
                QImage fresh = freshImage(canvases[k], widgets[k]->size(), 15.0);
                if (k == 0) {
                    // What lies under the label is the label's.
                    QPainter cover(&place);
                    cover.fillRect(over->geometry(), Qt::black);
                    QPainter coverFresh(&fresh);
                    coverFresh.fillRect(over->geometry(), Qt::black);
                }
                QCOMPARE(differingPixels(place, fresh), 0);
            }
        }
    }

    // Disabling the picture (the cycle does so with the main chart) changes nothing on it,
    // so it is not painted again for it.
    void enablingDoesNotRepaint()
    {
        Picture p;
        drawChart(p.canvas, QStringLiteral(" ENEL"), 400);
        p.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.widget));
        QCoreApplication::processEvents();
        int paints = 0;
        PaintCount counter(p.widget, paints);
        p.widget.setEnabled(false);
        QCoreApplication::processEvents();
        p.widget.setEnabled(true);
        QCoreApplication::processEvents();
        QCOMPARE(paints, 0);
    }
};

QTEST_MAIN(TestCanvasWidget)
#include "test_canvas_widget.moc"
