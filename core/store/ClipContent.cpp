#include "core/store/ClipContent.h"

#include "core/store/CanonicalEquality.h"
#include "core/base/NamedEnum.h"
#include "core/base/UnicodeText.h"

#include <nlohmann/json.hpp>

namespace morvel {

namespace {

using Kind = ClipContent::Kind;

// Moves the text out of the parsed document, which is not used again.
std::optional<std::string> takeString(nlohmann::json& object, const char* name)
{
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return std::move(it->get_ref<std::string&>());
}

// The bytes a JSON string escapes as the encoder below writes them: quote, backslash and the
// control characters; everything else is copied.
std::size_t escapedLength(unsigned char c)
{
    if (c == '"' || c == '\\' || c == '\b' || c == '\t' || c == '\n' || c == '\f' || c == '\r')
        return 2;
    return c < 0x20 ? 6 : 1;
}

// {"text":{"_0":"…"}} of a valid UTF-8 text, as the JSON library writes it, sized once and written
// once: a text of hundreds of megabytes is not copied into a document first.
std::string encodeText(std::string_view text)
{
    static constexpr std::string_view head = R"({"text":{"_0":")", tail = R"("}})";
    std::size_t size = head.size() + tail.size();
    for (const char c : text)
        size += escapedLength(static_cast<unsigned char>(c));
    std::string out;
    out.reserve(size);
    out += head;
    static constexpr char hex[] = "0123456789abcdef";
    std::size_t run = 0;  // the start of the bytes copied as they are
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = escapedLength(byte);
        if (length == 1)
            continue;
        out.append(text.substr(run, i - run));
        run = i + 1;
        out += '\\';
        if (length == 6) {
            out += "u00";
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
            continue;
        }
        out += byte == '\b'   ? 'b'
               : byte == '\t' ? 't'
               : byte == '\n' ? 'n'
               : byte == '\f' ? 'f'
               : byte == '\r' ? 'r'
                              : text[i];
    }
    out.append(text.substr(run));
    out += tail;
    return out;
}

}

const std::string& ClipContent::empty()
{
    static const std::string none;
    return none;
}

std::optional<std::string> ClipContent::payloadName() const
{
    if (isText())
        return std::nullopt;
    return value();
}

std::string ClipContent::encode() const
{
    if (isText() && UnicodeText::isValidUtf8(value()))
        return encodeText(value());
    nlohmann::json payload = nlohmann::json::object();
    if (isText()) {
        payload["_0"] = value();
    } else {
        payload["filename"] = value();
        if (kind_ == Kind::file)
            payload["originalName"] = originalName();
    }
    nlohmann::json top = nlohmann::json::object();
    top[std::string(nameOf(ClipContent::kindNames, kind_))] = std::move(payload);
    // Invalid UTF-8 is replaced rather than thrown on; stored texts are valid UTF-8.
    return top.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<ClipContent> ClipContent::decode(std::string_view json)
{
    nlohmann::json top = nlohmann::json::parse(json, nullptr, false);
    if (top.is_discarded() || !top.is_object())
        return std::nullopt;
    nlohmann::json* payload = nullptr;
    Kind kind = Kind::text;
    for (const auto& [k, name] : ClipContent::kindNames) {
        const auto it = top.find(name);
        if (it == top.end())
            continue;
        if (payload)
            return std::nullopt;
        payload = &*it;
        kind = k;
    }
    if (!payload || !payload->is_object())
        return std::nullopt;
    auto value = takeString(*payload, kind == Kind::text ? "_0" : "filename");
    if (!value)
        return std::nullopt;
    HeapOptional<std::string> original;
    if (kind == Kind::file) {
        auto name = takeString(*payload, "originalName");
        if (!name)
            return std::nullopt;
        original = std::move(*name);
    }
    return ClipContent(kind, std::move(*value), std::move(original));
}

bool operator==(const ClipContent& a, const ClipContent& b)
{
    return a.kind_ == b.kind_ && (a.value_ == b.value_ || canonicallyEqual(a.value(), b.value()))
           && canonicallyEqual(a.originalName(), b.originalName());
}

}
