#include "app/store/ClipSearchIndex.h"

#include "app/store/ClipSearch.h"
#include "core/base/UnicodeText.h"

#include <algorithm>

namespace morvel {

void ClipSearchIndex::refresh(const ClipList& items, Instant now, const Calendar& calendar)
{
    std::map<Uuid, Entry> kept;
    order_.clear();
    order_.reserve(items.size());
    for (const auto& item : items) {
        auto fields = ClipSearch::searchFields(item, now, calendar);
        auto found = entries_.find(item.id);
        Entry entry;
        if (found != entries_.end() && found->second.fields == fields) {
            entry = std::move(found->second);
        } else {
            entry.prepared = TextClipSearch::prepare(fields);
            entry.fields = std::move(fields);
        }
        auto [it, inserted] = kept.emplace(item.id, std::move(entry));
        order_.push_back(&it->second);
    }
    entries_ = std::move(kept);
    listSize_ = items.size();
    stale_ = false;
    refreshedAt_ = now;
}

std::vector<const ClipItem*> ClipSearchIndex::matchingSearch(const ClipList& items, std::string_view query, Instant now,
                                                      const Calendar& calendar)
{
    if (UnicodeText::trimmed(query).empty()) {
        std::vector<const ClipItem*> all;
        all.reserve(items.size());
        for (const auto& item : items)
            all.push_back(&item);
        return all;
    }
    if (stale_ || listSize_ != items.size() || !refreshedAt_ || now - *refreshedAt_ >= 60 || now < *refreshedAt_)
        refresh(items, now, calendar);
    const SearchQuery prepared(query);
    std::vector<const ClipItem*> phrases;
    std::vector<std::pair<int, std::size_t>> words;
    for (std::size_t i = 0; i < order_.size(); ++i) {
        switch (TextClipSearch::quality(prepared, order_[i]->prepared)) {
        case TextClipSearch::MatchQuality::none:
            break;
        case TextClipSearch::MatchQuality::exactPhrase:
            phrases.push_back(&items[i]);
            break;
        case TextClipSearch::MatchQuality::allWords:
            words.emplace_back(TextClipSearch::spreadBucket(order_[i]->prepared.totalFieldLength), i);
            break;
        }
    }
    std::stable_sort(words.begin(), words.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [bucket, index] : words)
        phrases.push_back(&items[index]);
    return phrases;
}

}
