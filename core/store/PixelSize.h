#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace morvel {

// A picture's size in pixels, orientation applied, as a clip keeps it: "<width>x<height>" in
// decimal digits. Learnt when the picture is copied, so a view can lay the picture out before
// reading its file; clips kept before have none.
struct PixelSize {
    int width = 0;
    int height = 0;

    // Nothing unless both sides are positive.
    static std::optional<std::string> encode(int width, int height);
    // Nothing for anything but two positive whole numbers joined by "x".
    static std::optional<PixelSize> decode(std::string_view text);

    double aspect() const { return static_cast<double>(width) / height; }
};

}
