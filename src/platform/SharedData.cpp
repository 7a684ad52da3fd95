/*
 * Lists the candidate data folders in order of preference, without checking that they exist.
 */
#include "SharedData.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

namespace {

// Whether `path` is `folder` or lies inside it.
bool isInside(const QString& path, const QString& folder)
{
    const QString inner = QDir::cleanPath(path);
    const QString outer = QDir::cleanPath(folder);
    // The added slash keeps a sibling out: "/a/build2" does not lie inside "/a/build".
    return inner == outer || inner.startsWith(outer + u'/');
}

} // namespace

QStringList sharedDataFolders(const QString& executableDir)
{
    QStringList folders;
    const auto add = [&folders](const QString& path) {
        const QString clean = QDir::cleanPath(path);
        // Paths are compared in cleaned form, so a folder reached by two spellings is listed once,
        // at its earlier and preferred place.
        if (!folders.contains(clean)) folders.append(clean);
    };
    add(executableDir + QStringLiteral("/../share/kevro"));
    for (const QString& data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        add(data + QStringLiteral("/kevro"));
    if (isInside(executableDir, QStringLiteral(KEVRO_BUILD_DIR)))
        add(QStringLiteral(KEVRO_SOURCE_HELP_DIR));
    return folders;
}

} // namespace platform
