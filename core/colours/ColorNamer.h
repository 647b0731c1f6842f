#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

// Reads a colour literal's red, green and blue, names it after the nearest colour of the Name
// that Color table and sorts it into one of 21 families.
struct ColorNamer {
    struct RGB {
        int r = 0;
        int g = 0;
        int b = 0;
        bool operator==(const RGB&) const = default;
    };
    struct HSV {
        double h = 0;  // degrees, [0, 360)
        double s = 0;  // [0, 1]
        double v = 0;  // [0, 1]
    };

    static std::optional<RGB> parseRGB(std::string_view text);
    static std::optional<std::string> name(std::string_view text);
    static std::optional<std::string> family(std::string_view text);

    // The numbers between the first "(" and the first ")", split at ",", " " and "/"; a trailing
    // "%" is dropped and pieces that are not finite C-locale numbers are skipped.
    static std::vector<double> numbers(std::string_view text);
    static std::optional<RGB> parseHex(std::string_view text);
    static std::optional<RGB> parseHSLFunction(std::string_view text);
    static RGB hslToRGB(double h, double s, double l);
    static HSV rgbToHSV(RGB rgb);
    static std::optional<std::string> nearestName(RGB rgb);
    static std::string familyOf(RGB rgb);
};

}
