/*
 * Writes pinboard metadata as a JSON object keyed by pinboard name, and reads it back.
 */
#include "app/store/PinboardMeta.h"

#include <nlohmann/json.hpp>

namespace morvel {

std::string PinboardMeta::encode(const Map& meta)
{
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [name, value] : meta)
        object[name] = {{"id", value.id}, {"createdAt", value.createdAt}};
    // Bytes that are not UTF-8 become the replacement character; the default handler would throw.
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<PinboardMeta::Map> PinboardMeta::decode(std::string_view json)
{
    // With exceptions off, malformed text gives a discarded value, tested next.
    const nlohmann::json object = nlohmann::json::parse(json, nullptr, false);
    if (object.is_discarded() || !object.is_object())
        return std::nullopt;
    Map meta;
    for (const auto& [name, value] : object.items()) {
        if (!value.is_object())
            return std::nullopt;
        const auto id = value.find("id");
        const auto createdAt = value.find("createdAt");
        // Whole numbers pass too, and are read as double.
        if (id == value.end() || !id->is_string() || createdAt == value.end() || !createdAt->is_number())
            return std::nullopt;
        meta[name] = PinboardMeta{id->get<std::string>(), createdAt->get<double>()};
    }
    return meta;
}

}
