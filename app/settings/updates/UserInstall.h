#pragma once
#include "app/shell/ReleaseFolder.h"

#include <QString>
#include <optional>

namespace morvel {

// A copy of Morvel unpacked from its release archive into a folder its user may change: the one
// kind of install that replaces itself with a new release. The archive's folder carries a marker
// file, which a package-managed install (/usr/lib/morvel) and a developer's build never have; a
// copy whose folder the user cannot replace (the parent folder not writable, a read-only mount)
// is left to whoever installed it.
struct UserInstall {
    // The marker in the archive's folder.
    static constexpr const char* markerName = ReleaseFolder::markerName;
    // The folder the release archive holds, beside the marker and the program.
    static constexpr const char* archiveFolder = ReleaseFolder::name;

    QString folder;   // the install's folder, as the file system names it (no links)
    QString program;  // the program's file name in it

    // The install that `executable` belongs to, when it is one that replaces itself.
    static std::optional<UserInstall> find(const QString& executable);
    bool operator==(const UserInstall&) const = default;
};

}
