#include "app/store/TextDuplicateIndex.h"

#include "core/base/UnicodeText.h"

#include <cstring>
#include <functional>
#include <string>

namespace morvel {

namespace {

bool isAscii(std::string_view text)
{
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if (word & 0x8080808080808080ULL)
            return false;
    }
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    return true;
}

std::uint64_t hashOf(std::string_view form) { return std::hash<std::string_view>{}(form); }

}

// ASCII text is its own NFC form, which spares the normaliser for most clips.
std::vector<std::uint64_t> TextDuplicateIndex::keys(std::string_view text)
{
    const std::string_view trimmed = UnicodeText::trimmed(text);
    std::vector<std::uint64_t> result;
    if (isAscii(text)) {
        result.push_back(hashOf(text));
        if (trimmed.size() != text.size())
            result.push_back(hashOf(trimmed));
        return result;
    }
    const std::string whole = UnicodeText::nfc(text);
    result.push_back(hashOf(whole));
    if (trimmed.size() != text.size()) {
        const std::string inner = UnicodeText::nfc(trimmed);
        if (inner != whole)
            result.push_back(hashOf(inner));
    }
    return result;
}

void TextDuplicateIndex::add(const Uuid& id, std::string_view text)
{
    for (const auto key : keys(text))
        ids_.emplace(key, id);
}

void TextDuplicateIndex::remove(const Uuid& id, std::string_view text)
{
    for (const auto key : keys(text)) {
        auto [first, last] = ids_.equal_range(key);
        for (auto it = first; it != last; ++it)
            if (it->second == id) {
                ids_.erase(it);
                break;
            }
    }
}

std::set<Uuid> TextDuplicateIndex::candidates(std::string_view text) const
{
    std::set<Uuid> result;
    for (const auto key : keys(text)) {
        auto [first, last] = ids_.equal_range(key);
        for (auto it = first; it != last; ++it)
            result.insert(it->second);
    }
    return result;
}

}
