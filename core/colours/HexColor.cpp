#include "core/colours/HexColor.h"

#include "core/base/CNumber.h"

namespace morvel {

std::optional<HexColor> HexColor::parse(std::string_view text)
{
    while (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == '#')
        text.remove_suffix(1);
    // Any character outside ASCII hex fails below, so counting bytes counts characters here.
    if (text.size() != 3 && text.size() != 6)
        return std::nullopt;
    int digits[6];
    for (std::size_t i = 0; i < 6; ++i) {
        const char c = text.size() == 3 ? text[i / 2] : text[i];
        digits[i] = CNumber::hexDigit(c);
        if (digits[i] < 0)
            return std::nullopt;
    }
    auto channel = [&](int i) { return static_cast<std::uint8_t>(digits[i] * 16 + digits[i + 1]); };
    return HexColor{channel(0), channel(2), channel(4)};
}

}
