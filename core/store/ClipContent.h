#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace morvel {

// What a clip holds. A payload file name is a bare name in the payload folder of its kind.
struct ClipContent {
    enum class Kind { text, image, svg, video, file };

    Kind kind = Kind::text;
    std::string text;          // text only
    std::string filename;      // image, svg, video, file
    std::string originalName;  // file only

    static ClipContent makeText(std::string text) { return {Kind::text, std::move(text), {}, {}}; }
    static ClipContent makeImage(std::string filename) { return {Kind::image, {}, std::move(filename), {}}; }
    static ClipContent makeSvg(std::string filename) { return {Kind::svg, {}, std::move(filename), {}}; }
    static ClipContent makeVideo(std::string filename) { return {Kind::video, {}, std::move(filename), {}}; }
    static ClipContent makeFile(std::string filename, std::string originalName)
    {
        return {Kind::file, {}, std::move(filename), std::move(originalName)};
    }

    bool isText() const { return kind == Kind::text; }
    // The payload file name, or nothing for text.
    std::optional<std::string> payloadName() const;

    // {"text":{"_0":...}}, {"image":{"filename":...}}, {"file":{"filename":...,"originalName":...}}.
    std::string encode() const;
    // Exactly one of the five case members must be present; other members are ignored.
    static std::optional<ClipContent> decode(std::string_view json);

    // Same case and canonically equal payloads.
    friend bool operator==(const ClipContent& a, const ClipContent& b);
};

}
