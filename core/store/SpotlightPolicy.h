#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

// What a clip's entry in the desktop search index says, or nothing for a sensitive clip or one
// with nothing to say. Lengths are in characters (grapheme clusters).
struct SpotlightPolicy {
    struct Source {
        std::optional<std::string> text = std::nullopt;
        std::optional<std::string> note = std::nullopt;
        std::optional<std::string> tag = std::nullopt;
        std::optional<std::string> ocrText = std::nullopt;
        std::optional<std::string> imageTags = std::nullopt;
        std::optional<std::string> linkTitle = std::nullopt;
        std::optional<std::string> linkDescription = std::nullopt;
        std::optional<std::string> siteName = std::nullopt;
        std::optional<std::string> fileName = std::nullopt;
        std::optional<std::string> colorName = std::nullopt;
        std::optional<std::string> sourceApp = std::nullopt;
        bool isSensitive = false;
        bool operator==(const Source&) const = default;
    };

    struct Payload {
        std::string title;
        std::string body;
        std::vector<std::string> keywords;
        bool operator==(const Payload&) const = default;
    };

    static constexpr int maxBodyLength = 4000;
    static constexpr int maxTitleLength = 80;

    static std::optional<Payload> payload(const Source& source);
    // The first non-empty line, trimmed, cut to 79 characters and "…" when longer than 80.
    static std::string firstLine(std::string_view text);
};

}
