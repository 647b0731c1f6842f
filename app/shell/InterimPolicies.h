#pragma once
// Small copies of types the settings need before their owners provide them (the skin belongs to
// the cards). Each goes once its counterpart lands; the raw strings are the stored ones.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace morvel::interim {

// Raw-value table of an enumeration whose raw values are its case names, in declaration order.
template <class E, std::size_t N>
struct RawNames {
    std::array<std::string_view, N> names;
    std::string_view toString(E e) const { return names.at(static_cast<std::size_t>(e)); }
    std::optional<E> fromString(std::string_view raw) const
    {
        for (std::size_t i = 0; i < N; ++i)
            if (names[i] == raw)
                return static_cast<E>(i);
        return std::nullopt;
    }
};

enum class Skin { glass, dark, light, cuttingBoard, corkBoard, picnic, blueprint };
inline constexpr RawNames<Skin, 7> kSkin{{"glass", "dark", "light", "cuttingBoard", "corkBoard", "picnic", "blueprint"}};

}
