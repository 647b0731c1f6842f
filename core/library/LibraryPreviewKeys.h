#pragma once
#include <cstdint>
#include <optional>

namespace morvel {

// Arrow keys as steps through the library's clips.
struct LibraryPreviewKeys {
    // Raw values are the stored virtual key codes.
    enum class Arrow : std::uint16_t { left = 123, right = 124, down = 125, up = 126 };

    static std::optional<Arrow> arrow(std::uint16_t keyCode);
    // The offset for LibraryPreviewState::move, or nothing when the key does not step in that mode.
    static std::optional<int> step(Arrow arrow, bool isLarge, bool isList);
};

}
