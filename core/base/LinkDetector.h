#pragma once
#include "core/base/UnicodeText.h"

#include <optional>
#include <string>
#include <string_view>

namespace morvel {

// A link found in text: its UTF-16 range and the URL it stands for.
struct DetectedLink {
    Utf16Range range;
    std::string url;
    // An e-mail address ("mailto:…"), not a web link.
    bool isMail() const;
    bool operator==(const DetectedLink&) const = default;
};

// Finds links in plain text: addresses with a scheme ("https://…", "mailto:…"), bare domains
// ("example.com/path", read as http), and bare e-mail addresses (read as mailto:). Trailing
// sentence punctuation and unbalanced closing brackets are not part of a link.
struct LinkDetector {
    static std::optional<DetectedLink> firstMatch(std::string_view text);
    // Whether the whole text is one link that is no e-mail address. A text with a space or another
    // ASCII character no link holds is told at once, however long.
    static bool isWholeLink(std::string_view text);
};

}
