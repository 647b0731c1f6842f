#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/shell/AppPlace.h"

namespace morvel {

// Classifies where the application's install folder is, words it, and says whether it can update
// itself there and whether to offer moving it. Touches no file system: the caller measures.
//
// `bundlePath` is the folder the executable sits in, as installed (<prefix>/lib/morvel); an
// install under /usr, /opt, ~/.local or ~/Applications counts as in the applications folder, and
// a read-only mount (an AppImage) as a disk image.
struct AppLocationPolicy {
    static AppPlace place(std::string_view bundlePath, std::string_view homeDirectory, bool isOnReadOnlyVolume);
    static bool canSelfUpdate(const AppPlace& place);
    static bool shouldOfferMove(const AppPlace& place, std::string_view bundlePath,
                                const std::optional<std::string>& declinedPath);
    static std::string destinationFolder(bool systemApplicationsWritable, std::string_view homeDirectory);
    static std::string describe(const AppPlace& place);
};

}
