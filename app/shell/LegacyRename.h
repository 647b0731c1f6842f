#pragma once
#include <QString>
#include <optional>

namespace morvel {

class AppDefaults;

// Takes over the earlier product's data once per installation: its folder "Pellory" in the data
// home becomes "Morvel" (when there is no "Morvel" yet), its "pellory.store*" files become
// "morvel.store*", and every "pellory." key is copied to its "morvel." name unless that is set.
struct LegacyRename {
    // dataHome: $XDG_DATA_HOME (or its default), nothing when it is unknown.
    static void run(AppDefaults& defaults, const std::optional<QString>& dataHome);
};

}
