#include "TempFolder.h"

#include <app/Kevro.h>
#include <app/MainWindow.h>
#include <quotes/QuoteText.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

QString line(const QString& name, const QString& change)
{
    return QStringLiteral(" ") + quotes::padRight(name, 16) + QStringLiteral("  ") +
           quotes::rightAligned(change, 8) +
           QStringLiteral("  6,120  11:02  6,050  6,010  "
                          "6,200  6,110  6,000");
}

// The assembled program in its window, offscreen, on a manual clock with no decoder.
struct WindowFixture {
    WindowFixture()
    {
        kevro.bindActions(actions);
        actions.firstActivation = {};
        window.setActions(actions);
        kevro.program.LoadWindow();
        kevro.program.InitialiseProgram();
        window.show();
    }

    QWidget* widget(const char* name) { return window.widgetFor(QString::fromLatin1(name)); }
    void click(const char* name) { QTest::mouseClick(widget(name), Qt::LeftButton); }

    TempFolder t;
    platform::ManualClock clock{QDateTime(QDate(2026, 3, 9), QTime(11, 30))};
    platform::ScriptedDialogs dialogs;
    platform::InProcessDde dde;
    app::Kevro kevro{clock, dialogs, &dde, t.dir.path()};
    app::MainWindow window{kevro.controls, kevro.store};
    app::FormActions actions;
};

} // namespace

// The views of the program's own windows, driven through their widgets.
class TestViewsWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clickOnANameInTheRisesViewChartsIt()
    {
        WindowFixture f;
        const QStringList lines = {line(QStringLiteral("ALFA"), QStringLiteral("+3,00")),
                                   line(QStringLiteral("GAMMA"), QStringLiteral("+2,50"))};
        for (int i = 0; i < lines.size(); ++i) {
            f.kevro.store.setLine(i + 1, lines[i]);
            f.kevro.movers.offer(lines[i]);
        }
        f.kevro.movers.buildReports();
        f.kevro.state.dataFileLength = 112;
        f.kevro.controls.Picture2.show();

        for (int i = 0; i < 3; ++i)
            f.click("Command4");
        auto* button = qobject_cast<QPushButton*>(f.widget("Command4"));
        QCOMPARE(button->text(), QStringLiteral("rialzi"));
        auto* text = qobject_cast<QPlainTextEdit*>(f.widget("Text3"));
        QVERIFY(text->isVisible());
        QVERIFY(text->toPlainText().contains(QStringLiteral("GAMMA")));
        QVERIFY(!text->toPlainText().contains(u'\r'));

        // Click on the first letter of the name.
        QTextCursor at(text->document());
        at.setPosition(static_cast<int>(text->toPlainText().indexOf(QStringLiteral("GAMMA"))));
        const QRect caret = text->cursorRect(at);
        QTest::mouseClick(text->viewport(), Qt::LeftButton, {},
                          QPoint(caret.left() + 2, caret.center().y()));
        QCOMPARE(f.kevro.controls.Text3.text().mid(f.kevro.controls.Text3.selectionStart(), 5),
                 QStringLiteral("GAMMA"));
        QCOMPARE(f.kevro.chartSlots[10].securityKey.trimmed(), QStringLiteral("GAMMA"));

        QTest::mouseDClick(text->viewport(), Qt::LeftButton, {}, caret.center());
        QVERIFY(!text->isVisible());
        QCOMPARE(button->text(), QStringLiteral("indici"));
    }
};

QTEST_MAIN(TestViewsWindow)
#include "test_views_window.moc"
