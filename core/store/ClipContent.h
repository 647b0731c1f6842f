#pragma once
#include "core/base/HeapOptional.h"
#include "core/base/HeldText.h"
#include "core/base/NamedEnum.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace morvel {

// What a clip holds: a text, or the name of its payload file (a bare name in the payload folder
// of its kind) and, for a copied file, the name the file had. Small, since a history holds many.
// The text is never changed once made and is shared by copies, so a copy is cheap and can be read
// on another thread while the clip changes; it is in the heap, or wherever its holder keeps it.
class ClipContent {
public:
    enum class Kind : std::uint8_t { text, image, svg, video, file };

    ClipContent() = default;
    static ClipContent makeText(std::string text) { return {Kind::text, std::move(text), {}}; }
    // A text its holder keeps (null or empty: the empty text).
    static ClipContent makeText(std::shared_ptr<const HeldText> text);
    static ClipContent makeImage(std::string filename) { return {Kind::image, std::move(filename), {}}; }
    static ClipContent makeSvg(std::string filename) { return {Kind::svg, std::move(filename), {}}; }
    static ClipContent makeVideo(std::string filename) { return {Kind::video, std::move(filename), {}}; }
    static ClipContent makeFile(std::string filename, std::string originalName)
    {
        return {Kind::file, std::move(filename), std::move(originalName)};
    }

    // The case names of the stored form, which sync records use too.
    static constexpr EnumNames<Kind, 5> kindNames{{
        {Kind::text, "text"},
        {Kind::image, "image"},
        {Kind::svg, "svg"},
        {Kind::video, "video"},
        {Kind::file, "file"},
    }};

    Kind kind() const { return kind_; }
    bool isText() const { return kind_ == Kind::text; }
    // The text of a text clip; empty for the others. Valid while this content or a copy lives.
    std::string_view text() const { return isText() && value_ ? value_->view() : std::string_view(); }
    // The same text, shared rather than copied; null for an empty text and for the other kinds.
    std::shared_ptr<const HeldText> sharedText() const { return isText() ? value_ : nullptr; }
    // The payload file name; empty for text.
    const std::string& filename() const
    {
        return isText() || !value_ ? empty() : static_cast<const OwnedText&>(*value_).string();
    }
    // Whether both are the same content object (copies of one another): then they are equal.
    bool shares(const ClipContent& other) const
    {
        return value_ == other.value_ && kind_ == other.kind_ && originalName() == other.originalName();
    }
    // The name a copied file had; empty for the other kinds.
    const std::string& originalName() const { return originalName_ ? *originalName_ : empty(); }
    // The payload file name, or nothing for text.
    std::optional<std::string> payloadName() const;

    // The stored form. A text: byte 1 and the text as it is, or (from 256 bytes) byte 2, the text's
    // length (LEB128) and the text deflated, whichever is shorter. The other kinds, and a text that is not valid
    // UTF-8 (its faults replaced), as JSON: {"image":{"filename":...}},
    // {"file":{"filename":...,"originalName":...}}, {"text":{"_0":...}}.
    std::string encode() const;
    // Reads encode()'s forms and a text's JSON form, which older stores hold. Of a JSON form,
    // exactly one of the five case members must be present; other members are ignored.
    static std::optional<ClipContent> decode(std::string_view stored);

    // Same case and canonically equal payloads.
    friend bool operator==(const ClipContent& a, const ClipContent& b);

private:
    ClipContent(Kind kind, std::string value, HeapOptional<std::string> originalName)
        : value_(value.empty() ? nullptr : std::make_shared<const OwnedText>(std::move(value)))
        , originalName_(std::move(originalName))
        , kind_(kind)
    {
    }
    static const std::string& empty();
    std::string_view value() const { return value_ ? value_->view() : std::string_view(); }

    // The text, or the payload file name (then always an OwnedText); none when empty.
    std::shared_ptr<const HeldText> value_;
    HeapOptional<std::string> originalName_;
    Kind kind_ = Kind::text;
};

}
