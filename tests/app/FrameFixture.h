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

#include <TempFolder.h>

#include <QFile>
#include <QTest>

#include <platform/Clock.h>
#include <platform/ControlSet.h>
#include <platform/Dialogs.h>
#include <quotes/CaptureState.h>
#include <quotes/CaptureTargets.h>
#include <quotes/QuoteGridModel.h>

// The application frame on a manual clock, scripted dialogs and a fresh folder.
struct FrameFixture {
    explicit FrameFixture(const QDateTime& start = QDateTime(QDate(2024, 3, 4), QTime(10, 0, 0)))
        : clock(start)
    {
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
    app::WindowLayout layout{controls};
    app::SettingsFile settings{controls, chartSlots, state, files, folder, messages};
    app::Program program{controls, state,    store, chartSlots, files, clock,
                         folder,   messages, help,  settings,   drag,  layout};
    app::FormActions actions;
};
