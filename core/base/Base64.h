#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace morvel {

// Standard base64 (RFC 4648 alphabet A-Z a-z 0-9 + /, "=" padding). Bytes are held in std::string.
struct Base64 {
    // Padded, no line breaks.
    static std::string encode(std::string_view bytes);

    // Only alphabet characters, padded to a multiple of four, "=" only as the last one or two
    // characters. Nothing otherwise.
    static std::optional<std::string> decode(std::string_view text);

    // Skips every character outside the alphabet and "=" (line breaks, spaces, punctuation).
    // What is kept must come to a multiple of four with "=" only as one or two final pad
    // characters; nothing otherwise.
    static std::optional<std::string> decodeLenient(std::string_view text);
};

}
