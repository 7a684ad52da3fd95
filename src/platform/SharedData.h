#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// The folders that hold the data files shipped with the program (the help texts), most
// likely first: the installed copy next to the executable (../share/kevro, as `cmake
// --install` lays it out), the desktop's data folders (.../share/kevro), and the source
// tree's copy when the executable runs from its build folder.
QStringList sharedDataFolders(const QString& executableDir);

} // namespace platform
