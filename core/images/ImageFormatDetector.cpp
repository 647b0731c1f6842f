/*
 * Identifies an image format from its first bytes, trying signatures at the very start before
 * those that need twelve bytes.
 */
#include "core/images/ImageFormatDetector.h"

namespace morvel {

std::optional<std::string> ImageFormatDetector::detect(std::string_view data)
{
    const std::string_view head = data.substr(0, 16);
    if (head.size() < 4) {
        return std::nullopt;
    }
    // The TIFF marks contain a zero byte, so their length is explicit; a plain literal would end
    // at that byte.
    static constexpr std::pair<std::string_view, std::string_view> leading[] = {
        {"\x89PNG", "PNG"},
        {"\xFF\xD8\xFF", "JPEG"},
        {"GIF8", "GIF"},
        {"BM", "BMP"},
        {std::string_view("II*\0", 4), "TIFF"},
        {std::string_view("MM\0*", 4), "TIFF"},
    };
    for (const auto& [bytes, format] : leading) {
        if (head.starts_with(bytes)) {
            return std::string(format);
        }
    }
    // From here on bytes 4 to 11 are read, so shorter data stops.
    if (head.size() < 12) {
        return std::nullopt;
    }
    if (head.starts_with("RIFF") && head.substr(8, 4) == "WEBP") {
        return "WebP";
    }
    if (head.substr(4, 4) == "ftyp") {
        const std::string_view brand = head.substr(8, 4);
        return brand == "avif" || brand == "avis" ? "AVIF" : "HEIC";
    }
    return std::nullopt;
}

}
