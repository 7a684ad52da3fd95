#pragma once

#include <platform/ControlSet.h>
#include <quotes/CaptureState.h>
#include <quotes/ProgramState.h>

#include <QObject>

namespace app {

// Shows the program's modes on the controls: a mode changes, its captions and colours follow.
// Nothing else writes these captions, and nothing reads them to learn a mode.
class StateBinder : public QObject {
public:
    StateBinder(const quotes::ProgramState& modes, const quotes::QuoteFiles& files,
                platform::ControlSet& controls, QObject* parent = nullptr);

private:
    const quotes::QuoteFiles& files;
    platform::ControlSet& controls;
};

} // namespace app
