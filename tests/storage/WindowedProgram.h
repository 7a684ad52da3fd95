#pragma once

#include "StorageFixture.h"

#include <app/Kevro.h>
#include <app/MainWindow.h>

#include <QFile>
#include <QPushButton>
#include <QtTest>

// The assembled program with its window over a folder at a time of the market day: every
// question answered Yes, the message panel's texts kept in `shown`, buttons clicked as a
// mouse would.
struct WindowedProgram {
    WindowedProgram(const QDateTime& at, const QString& folder, int closingRows)
        : clock(at), kevro(clock, dialogs, &dde, folder), closingRows(closingRows)
    {
        dialogs.setDefaultAnswer(platform::Dialogs::Yes);
        kevro.bindActions(actions);
        window.setActions(actions);
        kevro.messages.setPrinter([this](const QString& line) {
            // "hh:mm:ss [tag] text": the text, and the tag for what kind of message it was.
            shown << line.mid(line.indexOf(u']') + 2);
        });
    }
    void start()
    {
        kevro.program.LoadWindow();
        kevro.program.InitialiseProgram();
    }
    void click(const char* control)
    {
        auto* button = qobject_cast<QPushButton*>(window.widgetFor(QString::fromLatin1(control)));
        QVERIFY2(button, control);
        button->setEnabled(true);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The closing grid of the day: rows 1.. and Label2 showing how many.
    void setClosingGrid()
    {
        QStringList lines;
        for (int s = 0; s < closingRows; ++s)
            lines << ClosingRow{QStringLiteral("TITOLO %1").arg(s, 2, 10, QLatin1Char('0'))}.line();
        kevro.store.setGridRowCount(
            std::max<int>(quotes::QuoteGridModel::initialRowCount, int(lines.size()) + 5));
        kevro.store.setCell(0, 1, closingHeading(QStringLiteral("12-03"), QStringLiteral("13-03")));
        for (int i = 0; i < lines.size(); ++i)
            kevro.store.setLine(i + 1, lines.at(i));
        kevro.state.modes.setSecurityCount(int(lines.size()));
    }

    platform::ManualClock clock;
    platform::ScriptedDialogs dialogs;
    platform::InProcessDde dde;
    app::Kevro kevro;
    app::FormActions actions;
    app::MainWindow window{kevro.controls, kevro.store};
    QStringList shown;
    int closingRows;
};

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}
