#pragma once
#include "core/base/NamedEnum.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace morvel {

class ClipContent;

// A clip's kind, also used as a filter; stored as its raw value (the case name).
enum class ClipCategory : std::uint8_t { all, link, color, image, svg, icon, video, file, text };

inline constexpr EnumNames<ClipCategory, 9> clipCategoryNames{{
    {ClipCategory::all, "all"},
    {ClipCategory::link, "link"},
    {ClipCategory::color, "color"},
    {ClipCategory::image, "image"},
    {ClipCategory::svg, "svg"},
    {ClipCategory::icon, "icon"},
    {ClipCategory::video, "video"},
    {ClipCategory::file, "file"},
    {ClipCategory::text, "text"},
}};

struct ClipCategories {
    static constexpr std::array<ClipCategory, 9> allCases = casesOf(clipCategoryNames);

    static constexpr std::string_view toString(ClipCategory category) { return nameOf(clipCategoryNames, category); }
    // Exactly the nine raw values, case-sensitively.
    static constexpr std::optional<ClipCategory> fromString(std::string_view raw)
    {
        return caseNamed(clipCategoryNames, raw);
    }

    // The kind of a content: never all or icon.
    static ClipCategory detect(const ClipContent& content);
    // The text rule alone: colour, then one whole link, else text (on the trimmed text).
    static ClipCategory detectText(std::string_view text);
};

}
