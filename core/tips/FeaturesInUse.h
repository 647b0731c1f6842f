#pragma once

namespace morvel {

// What the clip store and the library already hold, for marking tips of features in use.
struct FeaturesInUse {
    bool hasPinboard = false;
    bool anyClipHasNote = false;
    bool anyClipHasReminder = false;
    bool libraryLargePreview = false;

    bool operator==(const FeaturesInUse&) const = default;
};

}
