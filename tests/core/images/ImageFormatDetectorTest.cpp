/*
 * Tells image formats apart by their leading bytes alone, running a table of byte strings through
 * the detector and comparing the name, or nullopt, that comes back. The helpers build inputs whose
 * zero and high bytes a plain literal would lose or garble.
 */
#include "core/images/ImageFormatDetector.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (const int v : values) {
        out += static_cast<char>(v);
    }
    return out;
}

std::string isoMedia(std::string_view brand)
{
    // The explicit length 8 keeps the leading zero bytes, at which a C string would end. The
    // literal is split because "\x18f" would read the f as another hex digit.
    return std::string("\0\0\0\x18"
                       "ftyp",
                       8)
           + std::string(brand) + std::string(4, '\0');
}

TEST(ImageFormatDetectorTest, MagicBytes)
{
    // FF D8 FF needs a fourth byte to count as JPEG.
    struct Case {
        std::string data;
        std::optional<std::string> format;
    } cases[] = {
        {bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}), "PNG"},
        {bytes({0xFF, 0xD8, 0xFF}), std::nullopt},
        {bytes({0xFF, 0xD8, 0xFF, 0xE0}), "JPEG"},
        {"GIF89a", "GIF"},
        {bytes({0x42, 0x4D, 0x00, 0x00}), "BMP"},
        {bytes({0x49, 0x49, 0x2A, 0x00}), "TIFF"},
        {bytes({0x4D, 0x4D, 0x00, 0x2A}), "TIFF"},
        {bytes({0x4D, 0x4D, 0x2A, 0x00}), std::nullopt},
        {std::string("RIFF\0\0\0\0WEBPVP8 ", 16), "WebP"},
        {std::string("RIFF\0\0\0\0WAVEfmt ", 16), std::nullopt},
        {std::string("RIFF\0\0\0\0WEB", 11), std::nullopt},
        {isoMedia("avif"), "AVIF"},
        {isoMedia("avis"), "AVIF"},
        {isoMedia("heic"), "HEIC"},
        {isoMedia("isom"), "HEIC"},
        {isoMedia("mp42"), "HEIC"},
        {isoMedia("av\xC3\xAF"), "HEIC"},
        {"", std::nullopt},
        {"plain text, not a picture", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.data));
        EXPECT_EQ(ImageFormatDetector::detect(c.data), c.format);
    }
}

}
}
