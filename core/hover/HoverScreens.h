#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/base/Geometry.h"
#include "core/hover/HoverScreenChoice.h"

namespace morvel {

// Rules over the hover-screens choice: allowed screens, being stranded with none, the stranded
// notice's answer, preselection, and labels for screens that share a name.
struct HoverScreens {
    using IDs = std::set<std::string>;

    struct Display {
        std::string id;    // stable across launches
        std::string name;  // as the system gives it; several screens may share one
        Rect frame;        // global, y growing upward
        bool hasNotch = false;
        bool operator==(const Display&) const = default;
    };

    // Remembers for which set of connected screens the stranded notice was last shown.
    class Notice {
    public:
        bool shouldAsk(bool stranded, bool hoverOn, const IDs& connectedIDs);
        bool operator==(const Notice&) const = default;

    private:
        std::optional<IDs> askedFor_;
    };

    static IDs allowed(HoverScreenChoice choice, const IDs& chosen, const std::vector<Display>& connected);
    static bool isStranded(HoverScreenChoice choice, const IDs& chosen, const std::vector<Display>& connected);
    static bool offersNotchOnly(const std::vector<Display>& connected, const IDs& knownNotchIDs,
                                HoverScreenChoice current);
    // The "Use this screen" answer of the stranded notice: the new choice and picked set.
    static std::pair<HoverScreenChoice, IDs> usingScreen(const std::string& id, HoverScreenChoice choice,
                                                         const IDs& chosen, const IDs& knownNotchIDs);
    static IDs startingChoice(HoverScreenChoice from, const IDs& chosen, const std::vector<Display>& connected);
    static std::map<std::string, std::string> labels(const std::vector<Display>& displays);
};

}
