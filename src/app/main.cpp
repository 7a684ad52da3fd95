#include "FrameActions.h"
#include "MainWindow.h"
#include "Program.h"

#include <platform/Clock.h>
#include <platform/ControlSet.h>
#include <platform/WorkFolder.h>
#include <platform/widgets/QtDialogs.h>
#include <quotes/CaptureState.h>
#include <quotes/CaptureTargets.h>
#include <quotes/QuoteStore.h>

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);

    platform::RealClock clock;
    platform::WorkFolder folder(QDir::currentPath());
    platform::ControlSet controls;
    quotes::CaptureState state;
    quotes::QuoteStore store;
    quotes::ChartSlotTable chartSlots;
    quotes::QuoteFiles files;
    platform::QtDialogs dialogs(app::Program::makeVersionBanner(files.baseName));

    app::MessageCenter messages(controls, clock, dialogs);
    app::HelpViewer help(controls, state, folder, messages);
    app::DragRule drag(controls, messages);
    app::WindowLayout layout(controls);
    app::SettingsFile settings(controls, chartSlots, state, files, folder, messages);
    app::Program program(controls, state, store, chartSlots, files, clock, folder, messages, help,
                         settings, drag, layout);

    app::MainWindow window(controls, store);
    dialogs.setParent(&window);
    app::FormActions actions;
    app::bindFrameActions(actions, controls, program, help, drag, settings, layout);
    window.setActions(std::move(actions));

    program.LoadWindow();
    window.show();
    return application.exec();
}
