/*
 * Puts up modal message boxes through QtDialogs and checks their title, icon, buttons and returned
 * answer. Each test queues pressWhenShown first and then makes the modal call. The queued lambda
 * runs while the box is up, fills the test's Seen and clicks, which lets the call return so that
 * both can be compared. The translations go in once before the tests, because buttons are found by
 * their Italian captions.
 */
#include <platform/widgets/ItalianTranslations.h>
#include <platform/widgets/QtDialogs.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// The real message boxes: their title, icon and Italian standard buttons, answered by a click
// on the button a user would press.
class TestQtDialogs : public QObject {
    Q_OBJECT

    struct Seen {
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
        QString defaultButton;
    };

    // Presses the button with this caption in the next message box and notes what it showed.
    static void pressWhenShown(Seen& seen, const QString& caption)
    {
        // The timer fires only when an event loop runs, so it is queued before the modal call and
        // goes off inside it. The Seen is held by reference and must outlive that call; the
        // caption is copied.
        QTimer::singleShot(0, [&seen, caption] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            seen.title = box->windowTitle();
            seen.icon = box->icon();
            QAbstractButton* press = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                // An ampersand in a caption marks its shortcut key: "&No" has to compare equal to
                // "No".
                const QString text = b->text().remove(u'&');
                seen.buttons.append(text);
                if (text == caption) press = b;
            }
            if (box->defaultButton())
                seen.defaultButton = box->defaultButton()->text().remove(u'&');
            QVERIFY(press);
            QTest::mouseClick(press, Qt::LeftButton);
        });
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(platform::installItalianTranslations(*qApp)); }

    void questionHasItalianButtons_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << QStringLiteral("Sì") << int(platform::Dialogs::Yes);
        QTest::newRow("no") << QStringLiteral("No") << int(platform::Dialogs::No);
    }

    void questionHasItalianButtons()
    {
        QFETCH(QString, press);
        QFETCH(int, answer);
        platform::QtDialogs dialogs(QStringLiteral(" Divezu v.1.1q per WinTv e VTplus"));
        Seen seen;
        pressWhenShown(seen, press);
        QCOMPARE(dialogs.askYesNo(QStringLiteral("Sei sicuro di voler uscire dal programma ?")),
                 answer);
        QCOMPARE(seen.title, QStringLiteral(" Divezu v.1.1q per WinTv e VTplus"));
        QCOMPARE(seen.icon, QMessageBox::Question);
        // The order of the buttons is up to the platform's style, so they are compared sorted.
        std::sort(seen.buttons.begin(), seen.buttons.end());
        QCOMPARE(seen.buttons, QStringList({QStringLiteral("No"), QStringLiteral("Sì")}));
        QCOMPARE(seen.defaultButton, QStringLiteral("Sì"));
    }

    void informationHasOk()
    {
        platform::QtDialogs dialogs(QStringLiteral("banner"));
        Seen seen;
        pressWhenShown(seen, QStringLiteral("OK"));
        QCOMPARE(dialogs.inform(QStringLiteral("Dati salvati !")), int(platform::Dialogs::Ok));
        QCOMPARE(seen.icon, QMessageBox::Information);
        QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});
    }
};

QTEST_MAIN(TestQtDialogs)
#include "test_qt_dialogs.moc"
