/*
 * Reads and writes the defaults text as a single JSON object; unusable text gives nothing instead
 * of an exception.
 */
#include "core/base/DefaultsDocument.h"

#include "core/base/Json.h"

namespace morvel {

std::optional<nlohmann::json> DefaultsDocument::read(std::string_view text)
{
    // Measured by a plain scan before parsing, so an over-deep text never becomes a value.
    if (Json::nestingDepth(text) > maxDepth)
        return std::nullopt;
    // With exceptions off, bad text yields a discarded value, which is_object() rejects.
    auto parsed = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (!parsed.is_object())
        return std::nullopt;
    return parsed;
}

std::string DefaultsDocument::write(const nlohmann::json& object)
{
    const auto compact = [](const nlohmann::json& value) {
        return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    std::string text = "{";
    // An object with a and b gives "{", a tab-indented line for each, then "}"; an empty one gives
    // "{}".
    for (auto it = object.begin(); it != object.end(); ++it)
        text += (it == object.begin() ? "\n\t" : ",\n\t") + compact(it.key()) + ": " + compact(*it);
    text += object.empty() ? "}\n" : "\n}\n";
    return text;
}

}
