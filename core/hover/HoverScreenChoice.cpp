/*
 * Converts the choices to and from text through two tables, one of names that can be parsed back
 * and one of titles for display. A new enum value needs a row in both and a larger count here and
 * in the header.
 */
#include "core/hover/HoverScreenChoice.h"

#include "core/base/NamedEnum.h"

namespace morvel {

namespace {

using H = HoverScreenChoice;

constexpr EnumNames<H, 3> names{{{H::every, "every"}, {H::notchOnly, "notchOnly"}, {H::chosen, "chosen"}}};
constexpr EnumNames<H, 3> titles{{
    {H::every, "Every screen"},
    {H::notchOnly, "Only the built-in screen"},
    {H::chosen, "Choose screens"},
}};
constexpr auto cases = casesOf(names);

}

const std::array<HoverScreenChoice, 3>& allHoverScreenChoices() { return cases; }
std::string_view toString(HoverScreenChoice choice) { return nameOf(names, choice); }
std::optional<HoverScreenChoice> hoverScreenChoiceFromString(std::string_view text) { return caseNamed(names, text); }
std::string_view title(HoverScreenChoice choice) { return nameOf(titles, choice); }

}
