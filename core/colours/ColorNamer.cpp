/*
 * Gives a colour text two kinds of name: the closest entry of a table and a broad family such as
 * "Teal". Both start with `parseRGB`, which sends the text to the rgb, hsl or hex reader and
 * yields three channels of 0 to 255, or nothing when the text cannot be read. The table name comes
 * from a weighted distance over the channels. The family comes from hue, saturation and
 * brightness, through a chain of tests whose order matters.
 */
#include "core/colours/ColorNamer.h"

#include "core/base/CNumber.h"
#include "core/base/UnicodeText.h"
#include "core/colours/NamedColorTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace morvel {

namespace {

// Nearest integer (halves away from zero), clamped to a channel.
int channel(double value) { return static_cast<int>(std::clamp(std::round(value), 0.0, 255.0)); }

}

// Reads the numbers between the first "(" and the first ")": "rgb(10, 20 30 / 50%)" gives 10, 20,
// 30 and 50. The percent sign is dropped without scaling. A piece that does not parse leaves no
// gap, so the numbers after it move up.
std::vector<double> ColorNamer::numbers(std::string_view text)
{
    const auto open = text.find('(');
    const auto close = text.find(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        return {};
    }
    std::vector<double> result;
    std::string_view rest = text.substr(open + 1, close - open - 1);
    while (true) {
        const auto separator = rest.find_first_of(", /");
        std::string_view piece = UnicodeText::trimmed(rest.substr(0, separator), TrimSet::spacesAndTabs);
        if (piece.ends_with('%')) {
            piece.remove_suffix(1);
        }
        // A comma followed by a space makes an empty piece between the two separators.
        if (!piece.empty()) {
            if (const auto number = CNumber::parseWhole(piece)) {
                result.push_back(*number);
            }
        }
        if (separator == std::string_view::npos) {
            break;
        }
        rest = rest.substr(separator + 1);
    }
    return result;
}

std::optional<ColorNamer::RGB> ColorNamer::parseRGB(std::string_view text)
{
    const std::string_view trimmed = UnicodeText::trimmed(text);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    const std::string lower = UnicodeText::lowercased(trimmed);
    // The prefix also covers "rgba" and "hsla"; only the first three numbers are used, so alpha is
    // ignored. Neither "r" nor "h" is a hex digit, so no hex colour is caught here.
    if (lower.starts_with("rgb")) {
        const std::vector<double> n = numbers(lower);
        if (n.size() < 3) {
            return std::nullopt;
        }
        // Out-of-range values are clamped: 300, -5 and 127.5 give 255, 0 and 128.
        return RGB{channel(n[0]), channel(n[1]), channel(n[2])};
    }
    if (lower.starts_with("hsl")) {
        return parseHSLFunction(lower);
    }
    return parseHex(trimmed);
}

std::optional<ColorNamer::RGB> ColorNamer::parseHex(std::string_view text)
{
    if (text.starts_with('#')) {
        text.remove_prefix(1);
    }
    std::string digits;
    for (const char c : text) {
        if (CNumber::hexDigit(c) < 0) {
            return std::nullopt;
        }
        digits += c;
        // The short form doubles each digit: "#1af" becomes "11aaff", that is 17, 170, 255. Any
        // other length must already be 6 or 8.
        if (text.size() == 3) {
            digits += c;
        }
    }
    if (digits.size() != 6 && digits.size() != 8) {
        return std::nullopt;
    }
    const auto pair = [&](std::size_t i) {
        return CNumber::hexDigit(digits[i]) * 16 + CNumber::hexDigit(digits[i + 1]);
    };
    // The last two of eight digits are checked as hex but do not affect the colour.
    return RGB{pair(0), pair(2), pair(4)};
}

std::optional<ColorNamer::RGB> ColorNamer::parseHSLFunction(std::string_view text)
{
    const std::vector<double> n = numbers(text);
    if (n.size() < 3) {
        return std::nullopt;
    }
    // The inner `fmod` keeps the sign, so 360 is added and the result reduced again: -30 becomes
    // 330, then 0.917 of a turn. The hue thus lies from 0 up to but not including 1.
    const double h = std::fmod(std::fmod(n[0], 360.0) + 360.0, 360.0) / 360.0;
    const double s = std::clamp(n[1] / 100.0, 0.0, 1.0);
    const double l = std::clamp(n[2] / 100.0, 0.0, 1.0);
    return hslToRGB(h, s, l);
}

ColorNamer::RGB ColorNamer::hslToRGB(double h, double s, double l)
{
    if (s == 0) {
        const int grey = channel(l * 255);
        return {grey, grey, grey};
    }
    // `q` is the highest and `p` the lowest value a channel takes; `component` places each channel
    // between them. Hue 1/3 with full saturation and lightness 0.5 gives q = 1, p = 0 and pure
    // green.
    const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const double p = 2 * l - q;
    const auto component = [&](double t) {
        // The hue is shifted by a third at most, so one step of 1 brings it back into range.
        if (t < 0) {
            t += 1;
        }
        if (t > 1) {
            t -= 1;
        }
        if (t < 1.0 / 6) {
            return p + (q - p) * 6 * t;
        }
        if (t < 1.0 / 2) {
            return q;
        }
        if (t < 2.0 / 3) {
            return p + (q - p) * (2.0 / 3 - t) * 6;
        }
        return p;
    };
    return {channel(component(h + 1.0 / 3) * 255), channel(component(h) * 255), channel(component(h - 1.0 / 3) * 255)};
}

ColorNamer::HSV ColorNamer::rgbToHSV(RGB rgb)
{
    const double r = rgb.r / 255.0;
    const double g = rgb.g / 255.0;
    const double b = rgb.b / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double d = max - min;
    double h = 0;
    if (d != 0) {
        if (max == r) {
            h = 60 * std::fmod((g - b) / d, 6.0);
        } else if (max == g) {
            h = 60 * ((b - r) / d + 2);
        } else {
            h = 60 * ((r - g) / d + 4);
        }
    }
    // A red with more blue than green comes out negative: (255, 0, 128) gives about -30, which
    // becomes 330.
    if (h < 0) {
        h += 360;
    }
    // Black has no maximum to divide by, so its saturation is set to 0.
    return {h, max == 0 ? 0 : d / max, max};
}

std::optional<std::string> ColorNamer::nearestName(RGB rgb)
{
    double best = std::numeric_limits<double>::max();
    std::optional<std::string_view> bestName;
    for (const NamedColor& row : namedColorTable()) {
        const int dr = rgb.r - static_cast<int>(row.rgb >> 16);
        const int dg = rgb.g - static_cast<int>((row.rgb >> 8) & 0xFF);
        const int db = rgb.b - static_cast<int>(row.rgb & 0xFF);
        // Green differences weigh most and blue ones least. The square root is left out because
        // only the order of the distances matters.
        const double distance = 0.3 * (dr * dr) + 0.59 * (dg * dg) + 0.11 * (db * db);
        // On a tie the earlier row is kept, so the order of the table decides.
        if (distance < best) {
            best = distance;
            bestName = row.name;
        }
    }
    if (!bestName) {
        return std::nullopt;
    }
    return std::string(*bestName);
}

std::optional<std::string> ColorNamer::name(std::string_view text)
{
    const auto rgb = parseRGB(text);
    return rgb ? nearestName(*rgb) : std::nullopt;
}

std::optional<std::string> ColorNamer::family(std::string_view text)
{
    const auto rgb = parseRGB(text);
    if (!rgb) {
        return std::nullopt;
    }
    return familyOf(*rgb);
}

// The first test that fits decides, and later ones rely on what earlier ones have ruled out, so
// moving a test changes names.
std::string ColorNamer::familyOf(RGB rgb)
{
    const auto [h, s, v] = rgbToHSV(rgb);
    if (v < 0.13) {
        return "Black";
    }
    const std::string grey = v > 0.9 ? "White" : "Gray";
    // How much saturation still counts as grey depends on the hue: below 0.12 under 20 degrees and
    // above 70, but only below 0.06 in between, where pale tints get names of their own.
    if (h >= 20) {
        if (s < 0.06) {
            return grey;
        }
        if (s < 0.12 && h > 70) {
            return grey;
        }
        if (h <= 70) {
            // (255, 250, 235) has saturation 0.08 and is Cream; (245, 245, 220) has 0.10 and goes
            // on to Beige; (200, 180, 150) is too dark for both and is Tan.
            if (v >= 0.93 && s < 0.1) {
                return "Cream";
            }
            if (v >= 0.82 && s < 0.25) {
                return "Beige";
            }
            if (v >= 0.5 && v < 0.9 && s < 0.28) {
                return "Tan";
            }
        }
    } else if (s < 0.12) {
        return grey;
    }
    // Dark hues from 95 up to 345 get no name here and fall through to the tests below.
    if (v < 0.55 && s >= 0.25) {
        if (h < 20 || h >= 345) {
            return "Maroon";
        }
        if (h < 45) {
            return "Brown";
        }
        if (h < 95) {
            return "Olive";
        }
    }
    // This must come before Orange and Yellow, whose hues cover the same range. (212, 175, 55) is
    // Gold, while (255, 215, 0) is too bright for it and ends as Yellow.
    if (v >= 0.5 && v <= 0.88 && h >= 38 && h <= 60 && s >= 0.35) {
        return "Gold";
    }
    if (h < 15 || h >= 330) {
        const bool pink = v > 0.85 && s < 0.55;
        if (h < 15) {
            return pink ? "Pink" : "Red";
        }
        // From 330 degrees up, a colour that is not pink goes on to the last line, which splits
        // Magenta from Red at 335.
        if (pink) {
            return "Pink";
        }
    }
    // From here each test gives only the upper end of its hue range; the lower end is where the
    // test before it stopped.
    if (h < 45) {
        return "Orange";
    }
    if (h < 70) {
        return "Yellow";
    }
    if (h < 95) {
        return v < 0.6 ? "Olive" : "Green";
    }
    if (h < 165) {
        return "Green";
    }
    if (h < 195) {
        return s > 0.55 && v > 0.75 ? "Cyan" : "Teal";
    }
    if (h < 250) {
        return v < 0.45 ? "Navy" : "Blue";
    }
    if (h < 300) {
        return "Purple";
    }
    return h < 335 ? "Magenta" : "Red";
}

}
