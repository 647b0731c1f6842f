#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace morvel {

// On which screens resting at the top edge may open the popup.
enum class HoverScreenChoice { every, notchOnly, chosen };

const std::array<HoverScreenChoice, 3>& allHoverScreenChoices();
std::string_view toString(HoverScreenChoice choice);
std::optional<HoverScreenChoice> hoverScreenChoiceFromString(std::string_view text);
std::string_view title(HoverScreenChoice choice);

}
