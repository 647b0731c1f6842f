#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace morvel {

// A small JSON writer for the forms that must come out byte for byte:
// - object keys in byte order (an nlohmann::json object is already kept that way);
// - '"', '\\' and '/' escaped ("\/"), U+0000..U+001F as short escapes or \u00XX;
// - everything else written as raw UTF-8 (invalid sequences become U+FFFD);
// - integers as written, doubles in their shortest round-trip form.
// A non-finite double makes the whole value unwritable (nothing).
struct JsonWriter {
    struct Style {
        // Negative: everything on one line. Otherwise each member and element goes on its own
        // line, indented by this many spaces per level; empty objects and arrays stay "{}" and "[]".
        int indent = -1;
        // Written between a key and its value.
        std::string keySeparator = ":";
        // Written between members and elements (before the line break when indenting).
        std::string itemSeparator = ",";

        static Style compact() { return {}; }
        // Two-space indentation and " : " between key and value, no final line break.
        static Style manifest() { return {2, " : ", ","}; }
    };

    static std::optional<std::string> write(const nlohmann::json& value, const Style& style = Style::compact());
};

}
