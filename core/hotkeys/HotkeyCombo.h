#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/hotkeys/HotkeyAction.h"

namespace morvel {

// One shortcut: a macOS virtual key code (the stored form; the X layer translates) and the
// stored modifier bits, named for the Linux keys they stand for.
struct HotkeyCombo {
    struct Modifier {
        static constexpr std::uint64_t shift = 0x20000;
        static constexpr std::uint64_t super = 0x40000;
        static constexpr std::uint64_t alt = 0x80000;
        static constexpr std::uint64_t ctrl = 0x100000;
        static constexpr std::uint64_t all = shift | super | alt | ctrl;
    };

    std::uint16_t keyCode = 0;
    std::uint64_t modifiers = 0;

    HotkeyCombo() = default;
    // Keeps only the four modifier bits of a key event's flags.
    HotkeyCombo(std::uint16_t key, std::uint64_t flags) : keyCode(key), modifiers(flags & Modifier::all) {}
    // As stored, without masking.
    static HotkeyCombo stored(std::uint16_t key, std::uint64_t flags)
    {
        HotkeyCombo combo;
        combo.keyCode = key;
        combo.modifiers = flags;
        return combo;
    }

    bool has(std::uint64_t modifier) const { return (modifiers & modifier) != 0; }
    bool hasCtrl() const { return has(Modifier::ctrl); }
    bool hasSuper() const { return has(Modifier::super); }
    bool hasAlt() const { return has(Modifier::alt); }
    bool hasShift() const { return has(Modifier::shift); }

    bool operator==(const HotkeyCombo&) const = default;

    // {"keyCode": n, "modifiers": n}
    nlohmann::json toJson() const;
    static std::optional<HotkeyCombo> fromJson(const nlohmann::json& value);

    // The stored set: one flat array alternating an action's raw value and its combo, compact.
    using Map = std::map<HotkeyAction, HotkeyCombo>;
    static std::string encodeMap(const Map& combos);
    // Nothing when the text is not such an array or any pair is bad; a repeated action takes its
    // later combo.
    static std::optional<Map> decodeMap(std::string_view text);
};

}
