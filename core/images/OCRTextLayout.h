#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvel {

// Lays out the pieces a text recogniser found in an image as readable text: pieces on one line
// joined left to right, wide gaps as column gaps, large vertical gaps as blank lines, and lines
// in clearly larger type marked as headings with "# ", "## " or "### ".
struct OCRTextLayout {
    // A box in normalised image coordinates: 0 to 1, origin bottom-left, y growing upwards.
    struct Box {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
        bool operator==(const Box&) const = default;
    };

    struct Fragment {
        std::string text;
        Box box;
        bool operator==(const Fragment&) const = default;
    };

    static constexpr double lineOverlapShare = 0.5;
    static constexpr double columnGap = 0.06;
    static constexpr double paragraphGapFactor = 1.5;
    static constexpr double headingRatioLevel1 = 1.7;
    static constexpr double headingRatioLevel2 = 1.25;
    static constexpr double headingRatioLevel3 = 1.12;

    // The laid-out text; empty when no fragment has visible text.
    static std::string assemble(const std::vector<Fragment>& fragments);
    // The text with the heading marks taken off every line.
    static std::string plainText(std::string_view text);
};

}
