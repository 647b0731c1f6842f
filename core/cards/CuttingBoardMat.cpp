/*
 * Derives from a mat's colour the grid line, the opacity of a black overlay and a hex text, and
 * converts the mat to and from JSON. Luminance decides both whether the mat is light and how
 * strong the overlay is. The grid line is computed in hue, saturation and brightness and then
 * turned back into channels. The methods leave the mat as it is and return new values.
 */
#include "core/cards/CuttingBoardMat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/base/CNumber.h"
#include "core/base/Json.h"
#include "core/base/UnicodeText.h"

namespace morvel {

const CuttingBoardMat CuttingBoardMat::standard{0.078, 0.271, 0.235, 0.35};

// The comparison is exact: a mat set from "#14453C" has red 20 / 255, about 0.0784 and not 0.078,
// so it is not the standard one.
bool CuttingBoardMat::isStandard() const { return *this == standard; }

double CuttingBoardMat::luminance() const
{
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

bool CuttingBoardMat::isLight() const { return luminance() > 0.4; }

std::array<double, 3> CuttingBoardMat::hsb(double r, double g, double b)
{
    const double M = std::max({r, g, b});
    const double m = std::min({r, g, b});
    const double d = M - m;
    double hue = 0;
    if (d > 0) {
        double x;
        if (M == r)
            x = std::fmod((g - b) / d, 6.0);
        else if (M == g)
            x = (b - r) / d + 2;
        else
            x = (r - g) / d + 4;
        // The hue is a fraction of a turn. `fmod` keeps the sign of its dividend, so a red with
        // more blue than green comes out negative: (1, 0, 0.5) gives -0.5 / 6, and adding 1 makes
        // it 0.917.
        hue = x / 6;
        if (hue < 0)
            hue += 1;
    }
    const double saturation = M == 0 ? 0 : d / M;
    return {hue, saturation, M};
}

std::array<double, 3> CuttingBoardMat::rgb(double h, double s, double v)
{
    const double i = std::trunc(h * 6);
    const double f = h * 6 - i;
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    // Hue 1 wraps from sector 6 to sector 0, which is red again. Reducing the sector and testing
    // that it is finite come before the cast, because casting a double that `int` cannot hold is
    // undefined.
    const double sector = std::fmod(i, 6.0);
    switch (std::isfinite(sector) ? static_cast<int>(sector) : -1) {
    case 0:
        return {v, t, p};
    case 1:
        return {q, v, p};
    case 2:
        return {p, v, t};
    case 3:
        return {p, q, v};
    case 4:
        return {t, p, v};
    default:
        return {v, p, q};
    }
}

std::array<double, 3> CuttingBoardMat::gridLine() const
{
    auto [h, s, b] = hsb(red, green, blue);
    // The line keeps the mat's hue and moves away from its brightness: darker on a light mat,
    // brighter on a dark one. The standard mat goes from brightness 0.271 to 0.661.
    if (isLight()) {
        s = std::min(s * 1.1 + 0.05, 1.0);
        b = std::max(b - 0.35, 0.0);
    } else {
        s = s * 0.9;
        b = std::min(b + 0.39, 1.0);
    }
    return rgb(h, s, b);
}

double CuttingBoardMat::overlayOpacity(double minimum) const
{
    double l = luminance();
    if (l <= 0.0001)
        l = 0.0001;
    // Solves (1 - alpha) × l = 0.18: luminance 0.45 gives 0.6. At 0.18 or below the result is zero
    // or negative and `minimum` takes over. The floor on `l` keeps the division away from zero.
    double alpha = 1 - 0.18 / l;
    if (alpha < minimum)
        alpha = minimum;
    // The cap comes last, so it also wins over a `minimum` above 0.92.
    return std::min(alpha, 0.92);
}

std::string CuttingBoardMat::hex() const
{
    const auto byte = [](double c) { return c <= 0 ? 0 : static_cast<int>(std::round(std::min(c, 1.0) * 255)); };
    // Seven characters and the terminator; this fits because `byte` limits a channel to two hex
    // digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(red), byte(green), byte(blue));
    return text;
}

std::optional<CuttingBoardMat> CuttingBoardMat::withHex(std::string_view text) const
{
    std::string_view digits = UnicodeText::trimmed(text, TrimSet::spacesAndTabs);
    if (!digits.empty() && digits.front() == '#')
        digits.remove_prefix(1);
    if (digits.size() != 6)
        return std::nullopt;
    unsigned n = 0;
    for (char c : digits) {
        const int v = CNumber::hexDigit(c);
        if (v < 0)
            return std::nullopt;
        n = n * 16 + static_cast<unsigned>(v);
    }
    // Hex carries no grid strength, so the new mat takes it from this one.
    return CuttingBoardMat{((n >> 16) & 0xFF) / 255.0, ((n >> 8) & 0xFF) / 255.0, (n & 0xFF) / 255.0, gridIntensity};
}

std::optional<std::string> CuttingBoardMat::toJson() const
{
    Json::Ordered object;
    object["red"] = red;
    object["green"] = green;
    object["blue"] = blue;
    object["gridIntensity"] = gridIntensity;
    return Json::write(object);
}

std::optional<CuttingBoardMat> CuttingBoardMat::fromJson(std::string_view text)
{
    const auto value = Json::parse(text);
    if (!value)
        return std::nullopt;
    JsonFields f(*value);
    CuttingBoardMat mat{f.requiredDouble("red"), f.requiredDouble("green"), f.requiredDouble("blue"),
                        f.requiredDouble("gridIntensity")};
    // The mat is already built here, but it is handed out only if the reads of all four fields
    // succeeded.
    if (!f.ok())
        return std::nullopt;
    return mat;
}

}
