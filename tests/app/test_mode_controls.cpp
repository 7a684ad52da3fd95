#include "TempFolder.h"

#include <app/Kevro.h>
#include <app/MainWindow.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QtTest>

namespace {

// The assembled program in its window, offscreen, on a manual clock with no decoder.
struct ModeWindow {
    ModeWindow()
    {
        kevro.bindActions(actions);
        actions.firstActivation = {};
        window.setActions(actions);
        // Every text the message panel shows, in order.
        QObject::connect(&kevro.controls.Text5, &platform::Control::changed, &kevro.controls.Text5,
                         [this] { printed << kevro.controls.Text5.text(); });
        kevro.program.LoadWindow();
        kevro.program.InitialiseProgram();
        window.show();
    }

    QWidget* widget(const QString& name) { return window.widgetFor(name); }
    void click(const QString& name) { QTest::mouseClick(widget(name), Qt::LeftButton, {}, {2, 2}); }
    // What the widget of a control shows: a button's or a label's text.
    QString shownText(const QString& name)
    {
        QWidget* w = widget(name);
        if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
        if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
        return QStringLiteral("<no text widget>");
    }
    quotes::ProgramState& modes() { return kevro.state.modes; }

    TempFolder t;
    platform::ManualClock clock{QDateTime(QDate(2026, 3, 9), QTime(11, 30))};
    platform::ScriptedDialogs dialogs;
    platform::InProcessDde dde;
    app::Kevro kevro{clock, dialogs, &dde, t.dir.path()};
    app::MainWindow window{kevro.controls, kevro.store, kevro.portfolioView.Grid2};
    app::FormActions actions;
    QStringList printed;
};

// The modes a test changes by name.
enum class Mode { Data };

void setMode(ModeWindow& f, Mode mode, int value)
{
    switch (mode) {
    case Mode::Data:
        f.modes().setDataMode(value);
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(Mode)

// The controls that show the program's modes: each follows its mode, and a caption edited
// behind the program's back neither changes a mode nor what a click on it does.
class TestModeControls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void captionFollowsItsMode_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QList<int>>("values"); // set one after the other
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("caption");

        QTest::newRow("pre-opening data") << Mode::Data << QList<int>{1} << "Command13"
                                          << "A";
        QTest::newRow("normal data again") << Mode::Data << QList<int>{1, 0} << "Command13"
                                           << "N";
    }
    void captionFollowsItsMode()
    {
        QFETCH(Mode, mode);
        QFETCH(QList<int>, values);
        QFETCH(QString, control);
        QFETCH(QString, caption);
        ModeWindow f;
        // A caption written by hand is drawn over at the mode's next change.
        f.kevro.controls.find(control)->setCaption(QStringLiteral("edited"));
        for (int value : values)
            setMode(f, mode, value);
        QCOMPARE(f.kevro.controls.find(control)->caption(), caption);
        QCOMPARE(f.shownText(control), caption);
    }

    void buttonsHiddenWhileTheLinkRuns_data()
    {
        QTest::addColumn<QList<bool>>("running"); // set one after the other
        QTest::newRow("running") << QList<bool>{true};
        QTest::newRow("stopped again") << QList<bool>{true, false};
    }
    void buttonsHiddenWhileTheLinkRuns()
    {
        QFETCH(QList<bool>, running);
        ModeWindow f;
        for (bool on : running)
            f.modes().setLinkRunning(on);
        const bool on = running.last();
        const QList<platform::Control*> hidden = f.kevro.controls.hiddenWhileLinked();
        QVERIFY(hidden.contains(&f.kevro.controls.Command13));
        for (platform::Control* c : hidden) {
            QCOMPARE(c->isVisible(), !on);
            QVERIFY2(f.widget(c->name())->isVisible() == !on, qPrintable(c->name()));
        }
        QCOMPARE(f.widget(QStringLiteral("Command16"))->isVisible(), on);
        QCOMPARE(f.shownText(QStringLiteral("Label3")),
                 on ? QStringLiteral("Stop") : QStringLiteral("Start"));
    }

    void textWindowFollowsItsView_data()
    {
        QTest::addColumn<int>("clicks"); // on Command4
        QTest::addColumn<int>("view");
        QTest::addColumn<bool>("ownView"); // a view of the program's own, not the index page
        QTest::newRow("closed") << 0 << 0 << false;
        QTest::newRow("index page") << 1 << int(views::PageWindow::IndexPage) << false;
        QTest::newRow("samples") << 2 << int(views::PageWindow::SamplesTable) << true;
        QTest::newRow("captured page") << 6 << int(views::PageWindow::CapturedPage) << true;
        QTest::newRow("round to the index page") << 7 << int(views::PageWindow::IndexPage) << false;
    }
    void textWindowFollowsItsView()
    {
        QFETCH(int, clicks);
        QFETCH(int, view);
        QFETCH(bool, ownView);
        ModeWindow f;
        for (int i = 0; i < clicks; ++i)
            f.click(QStringLiteral("Command4"));
        QCOMPARE(f.modes().textView(), view);
        QCOMPARE(f.widget(QStringLiteral("Text3"))->isVisible(), view != 0);
        QCOMPARE(f.kevro.pageWindow.showsOwnView(), ownView);
        // Text3 shown or hidden behind the program's back opens or closes no view.
        f.kevro.controls.Text3.setVisible(view == 0);
        QCOMPARE(f.kevro.pageWindow.showsOwnView(), ownView);

        if (view == 0) return;
        // A double click closes it.
        f.kevro.controls.Text3.show();
        QTest::mouseDClick(
            qobject_cast<QAbstractScrollArea*>(f.widget(QStringLiteral("Text3")))->viewport(),
            Qt::LeftButton, {}, {5, 5});
        QCOMPARE(f.modes().textView(), 0);
        QVERIFY(!f.widget(QStringLiteral("Text3"))->isVisible());
    }

    void mainChartButtonTogglesTheMode()
    {
        ModeWindow f;
        QWidget* chart = f.widget(QStringLiteral("Picture2"));
        QVERIFY(!chart->isVisible());
        f.click(QStringLiteral("Command15"));
        QVERIFY(f.modes().mainChartShown());
        QVERIFY(chart->isVisible());
        // Hidden behind the program's back, the chart is still on show for the program: the
        // next click hides it.
        f.kevro.controls.Picture2.hide();
        f.click(QStringLiteral("Command15"));
        QVERIFY(!f.modes().mainChartShown());
        QVERIFY(!chart->isVisible());
        f.click(QStringLiteral("Command15"));
        QVERIFY(chart->isVisible());
    }

    void dataButtonSwitchesByTheMode_data()
    {
        QTest::addColumn<QString>("edited"); // Command13's caption before the click
        QTest::newRow("as shown") << "N";
        QTest::newRow("edited to A") << "A";
        QTest::newRow("edited to anything") << "x";
    }
    void dataButtonSwitchesByTheMode()
    {
        QFETCH(QString, edited);
        ModeWindow f;
        f.printed.clear();
        f.kevro.controls.Command13.setCaption(edited);
        f.click(QStringLiteral("Command13"));
        QCOMPARE(f.modes().dataMode(), 1);
        QCOMPARE(f.shownText(QStringLiteral("Command13")), QStringLiteral("A"));
        QVERIFY(f.printed.contains(QStringLiteral("Elaborazione dati di pre-apertura")));

        f.printed.clear();
        f.kevro.controls.Command13.setCaption(edited);
        f.click(QStringLiteral("Command13"));
        QCOMPARE(f.modes().dataMode(), 0);
        QCOMPARE(f.shownText(QStringLiteral("Command13")), QStringLiteral("N"));
        QVERIFY(f.printed.contains(QStringLiteral("Elaborazione normale ")));
    }
};

QTEST_MAIN(TestModeControls)
#include "test_mode_controls.moc"
