#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace morvel {

// Names an image's format from its first bytes: "PNG", "JPEG", "GIF", "BMP", "TIFF", "WebP",
// "AVIF" or "HEIC".
struct ImageFormatDetector {
    static std::optional<std::string> detect(std::string_view data);
};

}
