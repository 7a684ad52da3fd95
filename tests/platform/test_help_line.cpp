#include <platform/widgets/HelpLine.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace platform;

namespace {

// A plain line edit set up as the help field is at this moment: what the field must show.
QImage plainField(const HelpLine& field)
{
    QLineEdit plain;
    plain.setReadOnly(true);
    plain.setFocusPolicy(Qt::NoFocus);
    plain.setFont(field.font());
    plain.setPalette(field.palette());
    plain.setAutoFillBackground(field.autoFillBackground());
    plain.setText(field.text());
    plain.setAlignment(field.alignment());
    plain.setCursorPosition(0);
    plain.setEnabled(field.isEnabled());
    plain.resize(field.size());
    return plain.grab().toImage();
}

} // namespace

class TestHelpLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The field keeps its panel between paints: after every change it shows what a line edit
    // painted afresh shows, never the panel of before.
    void keptPanelMatchesAFreshOne_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("new text") << 0;
        QTest::newRow("wider") << 1;
        QTest::newRow("narrower") << 2;
        QTest::newRow("other background") << 3;
        QTest::newRow("disabled") << 4;
        QTest::newRow("a text too long for the field") << 5;
    }
    void keptPanelMatchesAFreshOne()
    {
        QFETCH(int, change);
        QWidget window;
        window.resize(700, 60);
        HelpLine field(&window);
        field.setAutoFillBackground(true);
        QPalette p = field.palette();
        p.setColor(QPalette::Base, QColor(192, 192, 192));
        field.setPalette(p);
        field.setGeometry(0, 0, 600, 26);
        field.setText(QStringLiteral(" Finestra help"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(field.grab().toImage(), plainField(field));

        switch (change) {
        case 0:
            field.setText(QStringLiteral("Salvati 340 titoli alle ore 17:43:51"));
            break;
        case 1:
            field.resize(680, 26);
            break;
        case 2:
            field.resize(300, 24);
            break;
        case 3:
            p.setColor(QPalette::Base, QColor(255, 255, 192));
            field.setPalette(p);
            break;
        case 4:
            field.setEnabled(false);
            break;
        case 5:
            field.setText(QString(400, u'x'));
            break;
        }
        QCoreApplication::processEvents();
        QCOMPARE(field.grab().toImage(), plainField(field));
        // And again, from what it kept.
        QCOMPARE(field.grab().toImage(), plainField(field));
    }
};

QTEST_MAIN(TestHelpLine)
#include "test_help_line.moc"
