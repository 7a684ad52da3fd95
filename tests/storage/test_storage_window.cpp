/*
 * Drives the storage tools through real widgets: a selection in the text box, a click in the list,
 * releases over a label and a push button. The fixture joins the program to a window through its
 * actions, controls and store. Tests send mouse events to the widgets and then check the questions
 * asked, the files and the captions. Questions are answered Yes by default, so a deletion goes
 * through once it is asked about.
 */
#include <TempFolder.h>

#include <app/Kevro.h>
#include <app/MainWindow.h>
#include <storage/RecordDeletion.h>

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QtTest>

namespace {

struct WindowFixture {
    WindowFixture()
    {
        dialogs.setDefaultAnswer(platform::Dialogs::Yes);
        // The actions are bound to the program first, then given to the window, so that the window
        // receives them already filled.
        kevro.bindActions(actions);
        window.setActions(actions);
        window.show();
    }
    // Sends a release without a press, since a press in the text box would clear the selection
    // under test. A scroll area takes its mouse events on the viewport, so the event goes there;
    // other widgets get it themselves. The name must be that of a control the window has.
    void releaseOver(const QString& control)
    {
        QWidget* w = window.widgetFor(control);
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) w = area->viewport();
        QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(5, 5));
    }

    TempFolder temp;
    platform::ManualClock clock{QDateTime(QDate(2024, 3, 13), QTime(18, 30))};
    platform::ScriptedDialogs dialogs;
    platform::InProcessDde dde;
    app::Kevro kevro{clock, dialogs, &dde, temp.dir.path()};
    app::FormActions actions;
    // Built after the program whose controls and store it is given, and destroyed before it.
    app::MainWindow window{kevro.controls, kevro.store};
};

const QString record = QStringLiteral("ALFA             19,352   +1,25 10:15   19,010  19,480");

} // namespace

// The storage tools reached through the window's own widgets.
class TestStorageWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void selectionInTheSamplesTable_data()
    {
        QTest::addColumn<bool>("withLineEnd");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("the record") << false << true;
        QTest::newRow("the record and its line end") << true << false;
    }
    void selectionInTheSamplesTable()
    {
        QFETCH(bool, withLineEnd);
        QFETCH(bool, deleted);
        WindowFixture f;
        QCOMPARE(record.size(), 54);
        // Changes the price to 19,362 and the time to 10:16, among others, so the line differs
        // from the record but keeps its 54 characters.
        const QString other = QString(record).replace(u'5', u'6');
        const QString file = platform::WorkFolder::joinLines({other, record, other});
        QVERIFY(f.kevro.folder.rewrite(f.kevro.files.tickFile(), file));
        f.kevro.state.modes.setTextView(views::PageWindow::SamplesTable);
        f.kevro.controls.Text3.setText(file);

        // The user drags over the second line, ending before or after its line end.
        auto* text = qobject_cast<QPlainTextEdit*>(f.window.widgetFor(QStringLiteral("Text3")));
        QVERIFY(text);
        // Blocks count from zero, so this is the middle line, with the cursor at its start.
        QTextCursor cursor(text->document()->findBlockByNumber(1));
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        if (withLineEnd) cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        text->setTextCursor(cursor);
        f.releaseOver(QStringLiteral("Text3"));

        // With the line end the selection is one character longer than a record: no question is
        // asked and nothing changes.
        QCOMPARE(f.dialogs.questions.size(), deleted ? 2 : 0);
        QCOMPARE(*f.kevro.folder.readLines(f.kevro.files.tickFile()),
                 deleted ? QStringList({other, other}) : QStringList({other, record, other}));
        // The file loses the whole line, but the text box loses only the selected characters, so
        // an empty line stays between the other two.
        QCOMPARE(text->toPlainText(), deleted ? other + QStringLiteral("\n\n") + other + u'\n'
                                              : other + u'\n' + record + u'\n' + other + u'\n');
    }

    void listAndButtons()
    {
        WindowFixture f;
        QVERIFY(f.kevro.folder.rewrite(QStringLiteral("kevro.tlx"),
                                       QStringLiteral("  NOKIA\r\n  SIEMENS\r\n")));
        f.kevro.program.LoadWindow();
        // The click below aims at the middle of a row's rectangle, so the list has to be on
        // display first.
        f.kevro.controls.List3.show();
        auto* list = qobject_cast<QListWidget*>(f.window.widgetFor(QStringLiteral("List3")));
        QVERIFY(list);
        QCOMPARE(list->count(), 2);
        const QRect second = list->visualItemRect(list->item(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        // The question quotes the entry with its two leading spaces, hence three spaces before
        // SIEMENS.
        QCOMPARE(f.dialogs.questions.last(),
                 QStringLiteral("Vuoi cancellare il titolo   SIEMENS ?"));
        QCOMPARE(list->count(), 1);
        QCOMPARE(*f.kevro.folder.readLines(QStringLiteral("kevro.tlx")),
                 QStringList{QStringLiteral("  NOKIA")});

        f.kevro.state.modes.setMainChartShown(true);
        f.releaseOver(QStringLiteral("Label7"));
        QCOMPARE(f.kevro.controls.Label7.caption(), QStringLiteral("Divezu"));
        // An empty file is enough: before it exists the release leaves the caption at Divezu,
        // afterwards it switches the history.
        QVERIFY(f.kevro.folder.rewrite(QStringLiteral("zuzar4az.dax"), QString()));
        f.releaseOver(QStringLiteral("Label7"));
        QCOMPARE(f.kevro.controls.Label7.caption(), QStringLiteral("fon4j"));
        QCOMPARE(f.kevro.state.modes.historyFile(), QStringLiteral("zuzar4az.dax"));

        QVERIFY(f.kevro.folder.rewrite(f.kevro.files.tickFile(), record + QStringLiteral("\r\n")));
        auto* kill = qobject_cast<QPushButton*>(f.window.widgetFor(QStringLiteral("Command1")));
        QVERIFY(kill);
        QTest::mouseClick(kill, Qt::LeftButton);
        QCOMPARE(f.kevro.folder.length(f.kevro.files.tickFile()), 0);
        QCOMPARE(f.kevro.controls.Label1.caption(), QStringLiteral("0"));
    }
};

QTEST_MAIN(TestStorageWindow)
#include "test_storage_window.moc"
