/*
 * Judges a drawing from its root tag without parsing the XML. isIcon checks the byte count first,
 * so long texts are refused before any search, then asks dimensions for a size and tests its limit
 * and its ratio. A drawing whose size cannot be read is not an icon.
 */
#include "core/images/SVGIconDetector.h"

#include "core/base/Ascii.h"
#include "core/base/CNumber.h"

#include <algorithm>
#include <vector>

namespace morvel {

bool SVGIconDetector::isIcon(std::string_view svg)
{
    if (svg.size() > maxBytes) {
        return false;
    }
    const auto size = dimensions(svg);
    if (!size) {
        return false;
    }
    const auto [w, h] = *size;
    // Written as a negation so that NaN is refused too; a longer side of exactly 512 passes.
    if (!(w > 0 && h > 0) || std::max(w, h) > 512) {
        return false;
    }
    const double ratio = w / h;
    // Lets 3:4 and 4:3 through, at 0.75 and about 1.333.
    return ratio >= 0.75 && ratio <= 1.34;
}

std::optional<std::pair<double, double>> SVGIconDetector::dimensions(std::string_view svg)
{
    const std::string_view tag = rootOpenTag(svg);
    if (const auto viewBox = attribute("viewBox", tag)) {
        std::vector<double> values;
        std::string_view rest = *viewBox;
        while (!rest.empty()) {
            const auto separator = rest.find_first_of(" ,");
            const std::string_view piece = rest.substr(0, separator);
            if (!piece.empty()) {
                if (const auto value = CNumber::parseWhole(piece)) {
                    values.push_back(*value);
                }
            }
            rest = separator == std::string_view::npos ? std::string_view() : rest.substr(separator + 1);
        }
        // A view box without four numbers or with a side that is not positive does not end the
        // search; width and height are tried next.
        if (values.size() == 4 && values[2] > 0 && values[3] > 0) {
            return std::pair(values[2], values[3]);
        }
    }
    const auto w = number(attribute("width", tag));
    const auto h = number(attribute("height", tag));
    if (!w || !h || !(*w > 0 && *h > 0)) {
        return std::nullopt;
    }
    return std::pair(*w, *h);
}

std::string_view SVGIconDetector::rootOpenTag(std::string_view svg)
{
    const auto start = svg.find("<svg");
    if (start == std::string_view::npos) {
        return svg;
    }
    // Searching from the tag's start skips the ">" of an XML declaration before it.
    const auto close = svg.find('>', start);
    return close == std::string_view::npos ? svg.substr(start) : svg.substr(start, close - start + 1);
}

std::optional<std::string_view> SVGIconDetector::attribute(std::string_view name, std::string_view tag)
{
    // The whole tag is searched for the double-quoted form before the single-quoted one is tried.
    for (const char mark : {'"', '\''}) {
        const std::string needle = std::string(name) + '=' + mark;
        const auto at = tag.find(needle);
        if (at == std::string_view::npos) {
            continue;
        }
        const auto valueStart = at + needle.size();
        const auto valueEnd = tag.find(mark, valueStart);
        // An opened value that is never closed ends the lookup, without trying the other quote.
        if (valueEnd == std::string_view::npos) {
            return std::nullopt;
        }
        return tag.substr(valueStart, valueEnd - valueStart);
    }
    return std::nullopt;
}

std::optional<double> SVGIconDetector::number(std::optional<std::string_view> value)
{
    if (!value) {
        return std::nullopt;
    }
    std::string kept;
    for (const char c : *value) {
        if (Ascii::isDigit(c) || c == '.') {
            kept += c;
        }
    }
    if (kept.empty()) {
        return std::nullopt;
    }
    return CNumber::parseWhole(kept);
}

}
