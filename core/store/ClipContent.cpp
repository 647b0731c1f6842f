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

// {"text":{"_0":"<text>"}} written straight into one string of its final size, as the JSON writer
// writes it: '"', '\\' and the control characters escaped, all else as it is. A long text is
// neither copied into a document first nor grown piece by piece. Valid UTF-8 only.
std::string encodedText(std::string_view text)
{
    static constexpr std::string_view head = R"({"text":{"_0":")", tail = R"("}})";
    // The escape of a byte; empty for one written as it is.
    const auto escape = [](unsigned char c) -> std::string_view {
        static constexpr std::string_view shortForms[] = {"\\b", "\\t", "\\n", "", "\\f", "\\r"};
        if (c == '"')
            return "\\\"";
        if (c == '\\')
            return "\\\\";
        if (c >= '\b' && c <= '\r' && !shortForms[c - '\b'].empty())
            return shortForms[c - '\b'];
        return c < 0x20 ? "\\u00" : "";
    };
    std::size_t size = head.size() + tail.size() + text.size();
    for (const unsigned char c : text)
        if (const std::string_view escaped = escape(c); !escaped.empty())
            size += escaped == "\\u00" ? 5 : escaped.size() - 1;
    std::string json;
    json.reserve(size);
    json += head;
    static constexpr char hex[] = "0123456789abcdef";
    std::size_t plain = 0;  // where the run of bytes written as they are starts
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::string_view escaped = escape(c);
        if (escaped.empty())
            continue;
        json.append(text, plain, i - plain);
        json += escaped;
        if (escaped == "\\u00") {
            json += hex[c >> 4];
            json += hex[c & 0xF];
        }
        plain = i + 1;
    }
    json.append(text, plain);
    json += tail;
    return json;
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
        return encodedText(value());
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
