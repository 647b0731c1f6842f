#include "app/store/TextDuplicateIndex.h"

#include "core/base/Ascii.h"
#include "core/base/UnicodeText.h"

#include <algorithm>
#include <functional>
#include <string>

namespace morvel {

namespace {

std::uint64_t hashOf(std::string_view form) { return std::hash<std::string_view>{}(form); }

}

// ASCII text is its own NFC form, which spares the normaliser for most clips.
TextDuplicateIndex::Keys TextDuplicateIndex::keys(std::string_view text)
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

void TextDuplicateIndex::add(const Uuid& id, const Keys& textKeys)
{
    for (const auto key : textKeys) {
        const Entry entry{key, id};
        const auto at = std::lower_bound(entries_.begin(), entries_.end(), entry);
        if (at == entries_.end() || *at != entry)
            entries_.insert(at, entry);
    }
}

void TextDuplicateIndex::append(Entries& entries, const Uuid& id, const Keys& textKeys)
{
    for (const auto key : textKeys)
        entries.push_back({key, id});
}

void TextDuplicateIndex::sort(Entries& entries)
{
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
}

// From the back, into room the index grows by: each entry moves once and nothing else is allocated
// (a merge in place would take a buffer of half the index each time).
void TextDuplicateIndex::merge(const Entries& sorted)
{
    const auto kept = static_cast<std::ptrdiff_t>(entries_.size());
    entries_.resize(entries_.size() + sorted.size());
    auto out = entries_.end();
    auto from = entries_.begin() + kept;
    for (auto next = sorted.end(); next != sorted.begin();) {
        if (from != entries_.begin() && *(from - 1) > *(next - 1))
            *--out = *--from;
        else
            *--out = *--next;
    }
}

void TextDuplicateIndex::remove(const Uuid& id, std::string_view text)
{
    for (const auto key : keys(text)) {
        const Entry entry{key, id};
        const auto at = std::lower_bound(entries_.begin(), entries_.end(), entry);
        if (at != entries_.end() && *at == entry)
            entries_.erase(at);
    }
}

std::set<Uuid> TextDuplicateIndex::candidates(const Keys& textKeys) const
{
    std::set<Uuid> result;
    for (const auto key : textKeys) {
        const auto first = std::lower_bound(entries_.begin(), entries_.end(), Entry{key, Uuid{}});
        for (auto it = first; it != entries_.end() && it->key == key; ++it)
            result.insert(it->id);
    }
    return result;
}

}
