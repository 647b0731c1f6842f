#include "core/store/ClipContent.h"

#include "core/store/CanonicalEquality.h"
#include "core/base/NamedEnum.h"

#include <nlohmann/json.hpp>

namespace morvel {

namespace {

using Kind = ClipContent::Kind;

// The member that names a content's case in its JSON form.
constexpr EnumNames<Kind, 5> kindNames{{
    {Kind::text, "text"},
    {Kind::image, "image"},
    {Kind::svg, "svg"},
    {Kind::video, "video"},
    {Kind::file, "file"},
}};

// Moves the text out of the parsed document, which is not used again.
std::optional<std::string> takeString(nlohmann::json& object, const char* name)
{
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return std::move(it->get_ref<std::string&>());
}

}

std::optional<std::string> ClipContent::payloadName() const
{
    if (kind == Kind::text)
        return std::nullopt;
    return filename;
}

std::string ClipContent::encode() const
{
    nlohmann::json payload = nlohmann::json::object();
    if (kind == Kind::text) {
        payload["_0"] = text;
    } else {
        payload["filename"] = filename;
        if (kind == Kind::file)
            payload["originalName"] = originalName;
    }
    nlohmann::json top = nlohmann::json::object();
    top[std::string(nameOf(kindNames, kind))] = std::move(payload);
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
    for (const auto& [k, name] : kindNames) {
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
    ClipContent content;
    content.kind = kind;
    if (kind == Kind::text) {
        auto text = takeString(*payload, "_0");
        if (!text)
            return std::nullopt;
        content.text = std::move(*text);
        return content;
    }
    auto filename = takeString(*payload, "filename");
    if (!filename)
        return std::nullopt;
    content.filename = std::move(*filename);
    if (kind == Kind::file) {
        auto original = takeString(*payload, "originalName");
        if (!original)
            return std::nullopt;
        content.originalName = std::move(*original);
    }
    return content;
}

bool operator==(const ClipContent& a, const ClipContent& b)
{
    return a.kind == b.kind && canonicallyEqual(a.text, b.text) && canonicallyEqual(a.filename, b.filename)
           && canonicallyEqual(a.originalName, b.originalName);
}

}
