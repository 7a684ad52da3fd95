#pragma once

#include <app/DragRule.h>
#include <app/FormActions.h>
#include <app/FrameActions.h>
#include <app/HelpViewer.h>
#include <app/MessageCenter.h>
#include <app/Program.h>
#include <app/SettingsFile.h>
#include <app/StateBinder.h>
#include <app/WindowLayout.h>

#include <FakePageSlots.h>
#include <TempFolder.h>

#include <QFile>
#include <QStringList>
#include <QTest>

#include <platform/Clock.h>
#include <platform/ControlSet.h>
#include <platform/Dialogs.h>
#include <quotes/CaptureState.h>
#include <quotes/CaptureTargets.h>
#include <quotes/QuoteGridModel.h>

#include <functional>

// The saves closing waits on, counted; each works unless a test says otherwise.
struct StubClosingSaves : app::ClosingSaves {
    int saveHeldBackRecords() override
    {
        ++heldBackTries;
        if (log) log->append(QStringLiteral("heldBackSave"));
        return heldBackSave ? heldBackSave() : 0;
    }
    bool saveGridList() override
    {
        ++gridListSaves;
        if (log) log->append(QStringLiteral("gridListSave"));
        return gridListSave ? gridListSave() : true;
    }

    std::function<int()> heldBackSave;  // what the try does; none: every record written
    std::function<bool()> gridListSave; // what the save does; none: it works
    int heldBackTries = 0;
    int gridListSaves = 0;
    QStringList* log = nullptr; // where each save is noted as it starts
};

// The application frame on a manual clock, scripted dialogs and a fresh folder.
struct FrameFixture {
    explicit FrameFixture(const QDateTime& start = QDateTime(QDate(2024, 3, 4), QTime(10, 0, 0)))
        : clock(start)
    {
        pages.linked.fill(false); // no link opened yet
        app::bindFrameActions(actions, controls, program, help, drag, settings, layout);
    }

    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(temp.folder.path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    platform::ManualClock clock;
    platform::ScriptedDialogs dialogs;
    TempFolder temp;
    platform::WorkFolder& folder = temp.folder;
    platform::ControlSet controls;
    quotes::CaptureState state;
    quotes::QuoteGridModel store;
    quotes::ChartSlotTable chartSlots;
    quotes::QuoteFiles files;
    app::StateBinder binder{state.modes, files, controls}; // the captions of the modes
    app::MessageCenter messages{controls, clock, dialogs};
    app::HelpViewer help{controls, state, folder, messages};
    app::DragRule drag{controls, messages};
    app::WindowLayout layout{controls, state.modes};
    FakePageSlots pages;
    StubClosingSaves saves;
    app::SettingsFile settings{controls, chartSlots, state, files, folder, messages};
    app::Program program{controls, state, store,    chartSlots, files,  clock, folder,
                         messages, help,  settings, drag,       layout, pages, saves};
    app::FormActions actions;
};
