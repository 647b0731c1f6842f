#include "app/store/TextDuplicateIndex.h"

#include "core/base/Ascii.h"
#include "core/base/UnicodeText.h"

#include <functional>
#include <string>

namespace morvel {

namespace {

std::uint64_t hashOf(std::string_view form) { return std::hash<std::string_view>{}(form); }

}

// ASCII text is its own NFC form, which spares the normaliser for most clips.
std::vector<std::uint64_t> TextDuplicateIndex::keys(std::string_view text)
{
    const std::string_view trimmed = UnicodeText::trimmed(text);
    std::vector<std::uint64_t> result;
    if (Ascii::isAscii(text)) {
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
