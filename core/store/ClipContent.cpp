#include "core/store/ClipContent.h"

#include "core/store/CanonicalEquality.h"
#include "core/base/NamedEnum.h"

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
