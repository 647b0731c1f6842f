/*
 * Splits an SVG text by substring search rather than XML parsing. parse cuts off the head first,
 * because the attribute lookups work on it. A view box of exactly four numbers gives the size;
 * otherwise width and height give it, and a view box is made to match.
 */
#include "core/images/ParsedSVG.h"

#include "core/base/Ascii.h"
#include "core/base/CNumber.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace morvel {

namespace {

// Pieces that are not numbers are dropped, including the empty ones between a comma and a space,
// so "0, 0, 24, 24" gives four.
std::vector<double> viewBoxNumbers(std::string_view value)
{
    std::vector<double> numbers;
    std::size_t start = 0;
    while (start <= value.size()) {
        const auto end = std::min(value.find_first_of(" ,", start), value.size());
        if (const auto number = ParsedSVG::decimal(value.substr(start, end - start)))
            numbers.push_back(*number);
        // After the last piece this is size() + 1, which ends the loop.
        start = end + 1;
    }
    return numbers;
}

// Only the digits and points of an attribute, so "48px" reads as 48.
double side(std::string_view head, std::string_view name)
{
    const auto value = ParsedSVG::attribute(head, name);
    if (!value)
        return ParsedSVG::defaultSide;
    std::string kept;
    for (const char c : *value)
        if (Ascii::isDigit(c) || c == '.')
            kept += c;
    return ParsedSVG::decimal(kept).value_or(ParsedSVG::defaultSide);
}

}

ParsedSVG ParsedSVG::parse(std::string_view text)
{
    ParsedSVG result;
    const auto headEnd = text.find('>');
    const std::string_view head = headEnd == std::string_view::npos ? text : text.substr(0, headEnd + 1);

    // A closing tag that starts inside the head (malformed text) counts as missing.
    const auto close = text.rfind("</svg");
    // The last test also keeps the length below from wrapping around, as it is unsigned.
    if (headEnd == std::string_view::npos || close == std::string_view::npos || close < headEnd + 1)
        result.inner = text;
    else
        result.inner = text.substr(headEnd + 1, close - headEnd - 1);

    if (const auto viewBox = attribute(head, "viewBox")) {
        if (const auto numbers = viewBoxNumbers(*viewBox); numbers.size() == 4) {
            result.viewBox = *viewBox;
            result.size = {numbers[2], numbers[3]};
            return result;
        }
    }
    result.size = {side(head, "width"), side(head, "height")};
    // Sides of 48 give "0 0 48.0 48.0".
    result.viewBox = "0 0 " + CNumber::fixed(result.size.width, 1) + " " + CNumber::fixed(result.size.height, 1);
    return result;
}

std::optional<std::string_view> ParsedSVG::attribute(std::string_view head, std::string_view name)
{
    const std::string needle = std::string(name) + "=\"";
    const auto at = head.find(needle);
    if (at == std::string_view::npos)
        return std::nullopt;
    const auto start = at + needle.size();
    const auto end = head.find('"', start);
    if (end == std::string_view::npos)
        return std::nullopt;
    // A view into head, valid only as long as the text behind it.
    return head.substr(start, end - start);
}

std::optional<double> ParsedSVG::decimal(std::string_view text)
{
    double value = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value);
    // from_chars stops at the first character it cannot use, so end must be compared with last to
    // refuse "48px". It also accepts "inf" and "nan", which isfinite turns away.
    if (error != std::errc() || end != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}
