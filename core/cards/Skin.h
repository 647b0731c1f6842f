#pragma once
#include "core/base/NamedEnum.h"

#include <array>
#include <optional>
#include <string_view>

namespace morvel {

// The look the user picks for everything that shows clips; stored as its raw value.
enum class Skin { glass, dark, light, cuttingBoard, corkBoard, picnic, blueprint };

inline constexpr EnumNames<Skin, 7> skinNames{{
    {Skin::glass, "glass"},
    {Skin::dark, "dark"},
    {Skin::light, "light"},
    {Skin::cuttingBoard, "cuttingBoard"},
    {Skin::corkBoard, "corkBoard"},
    {Skin::picnic, "picnic"},
    {Skin::blueprint, "blueprint"},
}};

struct Skins {
    static constexpr std::array<Skin, 7> allCases = casesOf(skinNames);

    static constexpr std::string_view toString(Skin skin) { return nameOf(skinNames, skin); }
    // Exactly the seven raw values, case-sensitively.
    static constexpr std::optional<Skin> fromString(std::string_view raw) { return caseNamed(skinNames, raw); }
};

}
