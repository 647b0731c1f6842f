#pragma once
#include "app/settings/updates/UpdateError.h"
#include "core/updates/UpdateItem.h"

#include <QString>
#include <optional>

namespace morvel {

// A downloaded release archive: a tar.gz holding the folder `morvel/` with the program and the
// user-install marker (what scripts/package makes beside the Debian package). Blocking: called on
// the thread pool.
struct ReleaseArchive {
    // Whether the file is exactly the item's length and has its SHA-256.
    static std::optional<UpdateError> check(const QString& archive, const UpdateItem& item);
    // Unpacks a checked archive into the empty folder `into` and answers the folder it holds, once
    // that has the executable `program` and the marker.
    struct Unpacked {
        std::optional<UpdateError> error;
        QString folder;
    };
    static Unpacked unpack(const QString& archive, const QString& into, const QString& program);
};

}
