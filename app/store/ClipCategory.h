#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace morvel {

struct ClipContent;

// A clip's kind, also used as a filter; stored as its raw value (the case name).
enum class ClipCategory { all, link, color, image, svg, icon, video, file, text };

struct ClipCategories {
    static constexpr std::array<ClipCategory, 9> allCases = {
        ClipCategory::all,  ClipCategory::link,  ClipCategory::color, ClipCategory::image, ClipCategory::svg,
        ClipCategory::icon, ClipCategory::video, ClipCategory::file,  ClipCategory::text};

    static std::string_view toString(ClipCategory category);
    // Exactly the nine raw values, case-sensitively.
    static std::optional<ClipCategory> fromString(std::string_view raw);

    // The kind of a content: never all or icon.
    static ClipCategory detect(const ClipContent& content);
    // The text rule alone: colour, then one whole link, else text (on the trimmed text).
    static ClipCategory detectText(std::string_view text);
};

}
