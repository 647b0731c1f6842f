#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace morvel {

// The coloured mat of the cutting-board skin: an sRGB colour (channels 0...1, never clamped on
// storing) and the strength of its grid, with what the views derive from it.
struct CuttingBoardMat {
    double red = 0;
    double green = 0;
    double blue = 0;
    double gridIntensity = 0;

    static const CuttingBoardMat standard;

    bool isStandard() const;
    double luminance() const;  // WCAG 2.0 relative luminance
    bool isLight() const;
    std::array<double, 3> gridLine() const;
    double overlayOpacity(double minimum) const;  // of a black fill over the mat
    std::string hex() const;                      // "#14453C"
    std::optional<CuttingBoardMat> withHex(std::string_view text) const;

    // The stored form: {"red":…,"green":…,"blue":…,"gridIntensity":…}. Nothing when a channel
    // is not finite (JSON has no such number) or the text is not a mat.
    std::optional<std::string> toJson() const;
    static std::optional<CuttingBoardMat> fromJson(std::string_view text);

    static std::array<double, 3> hsb(double red, double green, double blue);
    static std::array<double, 3> rgb(double hue, double saturation, double brightness);

    bool operator==(const CuttingBoardMat&) const = default;
};

}
