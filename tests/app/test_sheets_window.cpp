/*
 * Checks what two spreadsheet buttons show, using real mouse clicks on the program's window. The
 * fixture registers an in-process spreadsheet server on the DDE object handed to the program, then
 * loads, initialises and shows the program, so that a test only has to prepare workbooks and
 * click. One test opens two workbooks on the server first; the other opens none and expects a
 * refusal.
 */
#include "TempFolder.h"

#include <SheetsServer.h>
#include <app/Kevro.h>
#include <app/MainWindow.h>

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// The assembled program in its window, offscreen, with the spreadsheet stand-in in-process.
struct SheetsWindow {
    SheetsWindow()
    {
        // Registered before the program loads, so the server can already be reached during
        // start-up.
        dde.registerServer(&server);
        kevro.bindActions(actions);
        actions.firstActivation = {};
        window.setActions(actions);
        kevro.program.LoadWindow();
        kevro.program.InitialiseProgram();
        window.show();
    }

    QWidget* widget(const char* name) { return window.widgetFor(QString::fromLatin1(name)); }
    void click(const char* name) { QTest::mouseClick(widget(name), Qt::LeftButton, {}, {2, 2}); }

    TempFolder t;
    TempFolder sheetsFolder;
    platform::ManualClock clock{QDateTime(QDate(2026, 3, 9), QTime(11, 30))};
    platform::ScriptedDialogs dialogs;
    // Declared ahead of kevro, which takes its address: members are built in this order and
    // destroyed in reverse.
    platform::InProcessDde dde;
    sheets::SheetsServer server{sheetsFolder.dir.path(), clock};
    app::Kevro kevro{clock, dialogs, &dde, t.dir.path()};
    app::MainWindow window{kevro.controls, kevro.store};
    app::FormActions actions;
};

} // namespace

// The spreadsheet buttons as the user sees them.
class TestSheetsWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ddeButtonCyclesAndShowsTheWorkbook()
    {
        SheetsWindow f;
        QVERIFY(f.t.folder.rewrite(f.kevro.files.portfolioFile(1), QString()));
        f.server.openWorkbook(QStringLiteral("Divezu0.xls"));
        f.server.openWorkbook(QStringLiteral("dazorez.aza"));
        auto* button = qobject_cast<QPushButton*>(f.widget("Command2"));
        auto* label = f.widget("Label6");
        QVERIFY(button && label);
        QVERIFY(!label->isVisible());

        const struct {
            const char* caption;
            const char* workbook; // shown in Label6, empty when hidden
        } steps[] = {{"dde1", "Divezu0.xls"}, {"dde2", "dazorez.aza"}, {"dde", ""}};
        // One fixture serves all three steps because each caption depends on the clicks before it;
        // the third click must undo the bold font and hide the label again.
        for (const auto& step : steps) {
            f.click("Command2");
            QCOMPARE(button->text(), QString::fromLatin1(step.caption));
            const bool on = *step.workbook != 0;
            QCOMPARE(button->font().bold(), on);
            QCOMPARE(label->isVisible(), on);
            if (on) {
                auto* text = qobject_cast<QLabel*>(label);
                // The control's caption stands in when the widget turns out not to be a QLabel.
                QCOMPARE(text ? text->text() : f.kevro.controls.Label6.caption(),
                         QString::fromLatin1(step.workbook));
            }
        }
    }

    void excelButtonWithoutItsWorkbookSaysSo()
    {
        SheetsWindow f;
        f.click("Command10");
        QVERIFY(!qobject_cast<QPushButton*>(f.widget("Command10"))->font().bold());
        // The failed click must leave no chart preparation waiting behind the message.
        QVERIFY(!f.kevro.chartTransfer.chartPreparationPending);
        QCOMPARE(f.kevro.controls.Text5.text(), QStringLiteral("Non trovo Divezu.xls"));
    }
};

QTEST_MAIN(TestSheetsWindow)
#include "test_sheets_window.moc"
