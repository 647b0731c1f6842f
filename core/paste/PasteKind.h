#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace morvel {

// Pacing class of a clip in a sequential paste.
enum class PasteKind { text, visual, media };

inline constexpr std::array<PasteKind, 3> allPasteKinds = {PasteKind::text, PasteKind::visual, PasteKind::media};

std::string_view toString(PasteKind kind);
std::optional<PasteKind> pasteKindFromString(std::string_view text);

}
