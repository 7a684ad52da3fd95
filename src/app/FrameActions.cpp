/*
 * Connects the main window's clicks, pointer events and life-cycle events to the objects that
 * carry them out. Pointer events name a control; the handlers look it up, offer the event to the
 * drag rule first and then to the hover help. The handlers hold references, so the bound objects
 * must outlive the actions. Pointer handlers set earlier are replaced, so anything that wraps them
 * has to be bound afterwards.
 */
#include "FrameActions.h"

#include "DragRule.h"
#include "HelpViewer.h"
#include "Program.h"
#include "SettingsFile.h"
#include "WindowLayout.h"

namespace app {

void bindFrameActions(FormActions& actions, platform::ControlSet& controls, Program& program,
                      HelpViewer& help, DragRule& drag, SettingsFile& settings,
                      WindowLayout& layout)
{
    actions.click[QStringLiteral("Command3")] = [&settings] { settings.SaveSettingsCommand(); };
    actions.click[QStringLiteral("Command6")] = [&settings] { settings.RestoreArrangement(); };
    actions.click[QStringLiteral("Command7")] = [&drag] { drag.NextDragMode(); };
    actions.click[QStringLiteral("Command9")] = [&help] { help.ShowHelpFile(); };
    actions.click[QStringLiteral("Command13")] = [&program] { program.SwitchDataMode(); };
    actions.click[QStringLiteral("Command15")] = [&layout] { layout.ToggleMainChart(); };
    actions.doubleClick[QStringLiteral("Text7")] = [&help] { help.HideReportWindow(); };

    actions.mouseDown = [&controls, &drag](const QString& name, int x, int y) {
        if (platform::Control* c = controls.find(name)) drag.beginDrag(*c, x, y);
    };
    actions.mouseUp = [&drag](const QString&, int, int) { drag.endDrag(); };
    actions.mouseMove = [&controls, &drag, &help](const QString& name, int x, int y) {
        platform::Control* c = controls.find(name);
        // An unknown name gives a null control, which counts as not dragged; the help lookup below
        // needs only the name.
        const bool dragged = c && drag.moveDrag(*c, x, y);
        // A window being dragged keeps the help line quiet, except the report window.
        if (dragged && c != &controls.Text7) return;
        const int number = help.helpNumberFor(name, y);
        if (number == 0) return;
        // ShowHoverHelp reads helpIndex, so it is set first. Number 0 has returned above and
        // leaves the help line as it was.
        help.helpIndex = number;
        help.ShowHoverHelp();
    };

    actions.firstActivation = [&program] { program.InitialiseProgram(); };
    actions.closeRequested = [&program] { return program.CloseProgram(); };
    actions.resized = [&layout](int w, int h) { layout.ResizeWindow(w, h); };
}

} // namespace app
