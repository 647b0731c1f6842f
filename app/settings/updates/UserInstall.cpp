/*
 * Decides whether an executable belongs to a self-replacing install by resolving its path, then
 * testing for the marker and a replaceable folder.
 */
#include "app/settings/updates/UserInstall.h"

#include "app/shell/AppMover.h"

#include <QDir>
#include <QFileInfo>

namespace morvel {

std::optional<UserInstall> UserInstall::find(const QString& executable)
{
    // Links are resolved first, so the real folder is tested. A missing file gives an empty path
    // and fails isFile().
    const QFileInfo program(QFileInfo(executable).canonicalFilePath());
    if (!program.isFile())
        return std::nullopt;
    const QString folder = program.absolutePath();
    if (!QFileInfo(QDir(folder).filePath(QLatin1String(markerName))).isFile())
        return std::nullopt;
    // The new release is unpacked beside the folder and the two are swapped there.
    const QString parent = QFileInfo(folder).absolutePath();
    // A folder that is its own parent is the file system root.
    if (parent == folder || !QFileInfo(parent).isWritable() || AppMover::isOnReadOnlyVolume(folder))
        return std::nullopt;
    return UserInstall{folder, program.fileName()};
}

}
