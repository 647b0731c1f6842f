#pragma once
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/hover/ZonePlacement.h"

namespace morvel {

// Other notch utilities whose hover areas compete with a zone in the middle of the screen.
struct NotchApps {
    struct App {
        std::string name;  // display name
        std::string key;   // normalised name for matching
        bool operator==(const App&) const = default;
    };

    struct Running {
        std::optional<std::string> name;
        std::optional<std::string> appID;
    };

    static const std::vector<App>& known();
    static std::optional<App> match(const std::optional<std::string>& name, const std::optional<std::string>& appID);
    // The app to offer zones beside the notch for; `alreadyOffered` holds display names.
    static std::optional<App> suggestion(ZonePlacement placement, bool hoverOn, const std::vector<Running>& running,
                                         const std::set<std::string>& alreadyOffered);
    // Lower-cased, keeping only letters, marks and digits.
    static std::string normalised(std::string_view text);
};

}
