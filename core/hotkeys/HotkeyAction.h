#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace morvel {

// The four configurable global shortcuts, in the order the settings list them.
enum class HotkeyAction { openPopup, quickEdit, pasteBoard, library };

inline constexpr std::array<HotkeyAction, 4> allHotkeyActions = {HotkeyAction::openPopup, HotkeyAction::quickEdit,
                                                                 HotkeyAction::pasteBoard, HotkeyAction::library};

std::string_view toString(HotkeyAction action);
std::optional<HotkeyAction> hotkeyActionFromString(std::string_view text);
std::string_view title(HotkeyAction action);
// The registered hotkey's number: position in the list plus 1.
inline std::uint32_t hotkeyId(HotkeyAction action) { return static_cast<std::uint32_t>(action) + 1; }

}
