#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral(" Divezu v.1.1q per WinTv e VTplus"));
    window.resize(653, 501);
    window.show();
    return app.exec();
}
