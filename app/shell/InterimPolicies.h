#pragma once
// Small copies of types the settings need before their owners provide them (the skin belongs to
// the cards). Each goes once its counterpart lands; the raw strings are the stored ones.
#include "core/base/NamedEnum.h"

namespace morvel::interim {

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

constexpr std::string_view toString(Skin skin) { return nameOf(skinNames, skin); }
constexpr std::optional<Skin> skinFromString(std::string_view text) { return caseNamed(skinNames, text); }

}
