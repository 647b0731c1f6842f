#pragma once
#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace morvel {

// A constant table of an enumeration's cases and their stored names, in declaration order.
template <typename E, std::size_t N>
using EnumNames = std::array<std::pair<E, std::string_view>, N>;

template <typename E, std::size_t N>
constexpr std::string_view nameOf(const EnumNames<E, N>& names, E value)
{
    for (const auto& [e, name] : names) {
        if (e == value)
            return name;
    }
    return {};
}

// Exact, case-sensitive match; any other text is no case.
template <typename E, std::size_t N>
constexpr std::optional<E> caseNamed(const EnumNames<E, N>& names, std::string_view text)
{
    for (const auto& [e, name] : names) {
        if (name == text)
            return e;
    }
    return std::nullopt;
}

template <typename E, std::size_t N>
constexpr std::array<E, N> casesOf(const EnumNames<E, N>& names)
{
    std::array<E, N> cases{};
    for (std::size_t i = 0; i < N; ++i)
        cases[i] = names[i].first;
    return cases;
}

}
