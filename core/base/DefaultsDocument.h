#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace morvel {

// The text of the user defaults file: one JSON object, written one key to a line with each value
// compact (indentation that grows with the depth would make a deep value quadratic in size).
struct DefaultsDocument {
    // Deeper documents are not parsed: readers of JSON values recurse.
    static constexpr int maxDepth = 16;

    // The object; nothing when the text is no JSON object or nests deeper than `maxDepth`.
    static std::optional<nlohmann::json> read(std::string_view text);
    // The file's text; invalid UTF-8 in a string is written as U+FFFD.
    static std::string write(const nlohmann::json& object);
};

}
