#include "app/store/TextDuplicateIndex.h"

#include "core/base/Ascii.h"
#include "core/base/UnicodeText.h"

#include <algorithm>
#include <functional>
#include <string>

namespace morvel {

namespace {

std::uint64_t hashOf(std::string_view form) { return std::hash<std::string_view>{}(form); }

// Lookups go through every array; a million clips come in about 40 batches.
constexpr std::size_t kMostRuns = 64;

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
    if (runs_.empty())
        runs_.emplace_back();
    for (const auto key : textKeys) {
        const Entry entry{key, id};
        const auto at = std::lower_bound(runs_.back().begin(), runs_.back().end(), entry);
        if (at == runs_.back().end() || *at != entry)
            runs_.back().insert(at, entry);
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
    entries.shrink_to_fit();  // kept as it is by the index
}

void TextDuplicateIndex::merge(Entries sorted)
{
    if (sorted.empty())
        return;
    runs_.push_back(std::move(sorted));
    // A history of many millions only: the two neighbours smallest together become one.
    while (runs_.size() > kMostRuns) {
        std::size_t pair = 0;
        for (std::size_t i = 1; i + 1 < runs_.size(); ++i)
            if (runs_[i].size() + runs_[i + 1].size() < runs_[pair].size() + runs_[pair + 1].size())
                pair = i;
        mergeInto(runs_[pair], runs_[pair + 1]);
        runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(pair) + 1);
    }
}

// From the back, into room the array grows by: each entry moves once and nothing else is allocated
// (a merge in place would take a buffer of half the array each time).
void TextDuplicateIndex::mergeInto(Entries& into, const Entries& sorted)
{
    const auto kept = static_cast<std::ptrdiff_t>(into.size());
    into.resize(into.size() + sorted.size());
    auto out = into.end();
    auto from = into.begin() + kept;
    for (auto next = sorted.end(); next != sorted.begin();) {
        if (from != into.begin() && *(from - 1) > *(next - 1))
            *--out = *--from;
        else
            *--out = *--next;
    }
}

void TextDuplicateIndex::remove(const Uuid& id, std::string_view text)
{
    for (const auto key : keys(text)) {
        const Entry entry{key, id};
        for (Entries& run : runs_) {
            const auto [first, last] = std::equal_range(run.begin(), run.end(), entry);
            run.erase(first, last);
        }
    }
}

std::set<Uuid> TextDuplicateIndex::candidates(const Keys& textKeys) const
{
    std::set<Uuid> result;
    for (const auto key : textKeys) {
        for (const Entries& run : runs_) {
            const auto first = std::lower_bound(run.begin(), run.end(), Entry{key, Uuid{}});
            for (auto it = first; it != run.end() && it->key == key; ++it)
                result.insert(it->id);
        }
    }
    return result;
}

std::size_t TextDuplicateIndex::size() const
{
    std::size_t total = 0;
    for (const Entries& run : runs_)
        total += run.size();
    return total;
}

}
