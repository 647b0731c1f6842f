#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace morvel {

// Gives a text clip one of nine tags by a fixed sequence of tests; the first that accepts wins.
struct TextTagClassifier {
    enum class Tag { url, email, phone, color, json, address, quote, code, note };

    static constexpr std::array<Tag, 9> allTags = {Tag::url,     Tag::email, Tag::phone, Tag::color, Tag::json,
                                                   Tag::address, Tag::quote, Tag::code,  Tag::note};
    // "URL", "Email", "Phone number", "Color", "JSON", "Address", "Quote", "Code", "Note".
    static std::string_view toString(Tag tag);
    // Exact, case-sensitive; nothing for any other string.
    static std::optional<Tag> fromString(std::string_view text);

    // `phoneRegion` is the user's two-letter country for national phone formats (see
    // PhoneDetector); without one only international numbers count as phone numbers.
    static Tag tag(std::string_view text, std::string_view phoneRegion = {});
    static std::string classify(std::string_view text, std::string_view phoneRegion = {});

    // How many of the six source-code signals a trimmed text shows (2 or more is code). The text is
    // looked at in pieces of about `pieceBytes` that end at line feeds, so a long text is never held
    // whole as UTF-16.
    static constexpr std::size_t codePieceBytes = 1 << 20;
    static int codeScore(std::string_view trimmed, std::size_t pieceBytes = codePieceBytes);
};

}
