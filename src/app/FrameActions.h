#pragma once

#include "FormActions.h"

#include <platform/ControlSet.h>

namespace app {

class Program;
class MessageCenter;
class HelpViewer;
class DragRule;
class SettingsFile;
class WindowLayout;

// Fills the actions the application frame handles itself: hover help, window dragging, the
// help viewer, drag mode, settings, data mode, the main chart toggle, resize, first activation
// and close. The other entries are left as they are.
void bindFrameActions(FormActions& actions, platform::ControlSet& controls, Program& program,
                      HelpViewer& help, DragRule& drag, SettingsFile& settings,
                      WindowLayout& layout);

} // namespace app
