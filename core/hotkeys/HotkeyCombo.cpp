#include "core/hotkeys/HotkeyCombo.h"

#include <nlohmann/json.hpp>

#include "core/base/Json.h"

namespace morvel {

nlohmann::json HotkeyCombo::toJson() const { return {{"keyCode", keyCode}, {"modifiers", modifiers}}; }

std::optional<HotkeyCombo> HotkeyCombo::fromJson(const nlohmann::json& value)
{
    JsonFields fields(value);
    const auto key = fields.requiredInt("keyCode", 0, 65535);
    const auto flags = fields.requiredUnsigned("modifiers");
    if (!fields.ok())
        return std::nullopt;
    return stored(static_cast<std::uint16_t>(key), flags);
}

std::string HotkeyCombo::encodeMap(const Map& combos)
{
    nlohmann::json flat = nlohmann::json::array();
    for (const auto& [action, combo] : combos) {
        flat.push_back(std::string(toString(action)));
        flat.push_back(combo.toJson());
    }
    return flat.dump();
}

std::optional<HotkeyCombo::Map> HotkeyCombo::decodeMap(std::string_view text)
{
    const auto value = Json::parse(text);
    if (!value)
        return std::nullopt;
    const auto pairs = Json::pairs(*value);
    if (!pairs)
        return std::nullopt;
    Map combos;
    for (const auto& [key, comboValue] : *pairs) {
        if (!key.is_string())
            return std::nullopt;
        const auto action = hotkeyActionFromString(key.get_ref<const std::string&>());
        const auto combo = fromJson(comboValue);
        if (!action.has_value() || !combo.has_value())
            return std::nullopt;
        combos.insert_or_assign(action.value(), combo.value());
    }
    return combos;
}

}
