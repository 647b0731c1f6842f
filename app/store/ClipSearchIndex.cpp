#include "app/store/ClipSearchIndex.h"

#include "app/store/ClipSearch.h"
#include "core/base/UnicodeText.h"

#include <algorithm>
#include <functional>

namespace morvel {

namespace {

// Queries whose matches are kept: enough to take back a word typed letter by letter.
constexpr std::size_t rememberedQueries = 12;

}

std::uint64_t ClipSearchIndex::hashOf(const std::vector<std::optional<std::string>>& fields)
{
    std::uint64_t hash = fields.size();
    for (const auto& field : fields) {
        const std::uint64_t one = field ? std::hash<std::string_view>{}(*field) ^ field->size() : 0x9e3779b97f4a7c15;
        hash = (hash ^ one) * 0x100000001b3 + (hash >> 29);
    }
    return hash;
}

void ClipSearchIndex::refresh(const ClipList& items, Instant now, const Calendar& calendar, bool agesOnly)
{
    // The entries are kept in place when only age texts step on (the same clips, the same ids);
    // otherwise they are gathered anew.
    std::vector<Entry> kept;
    if (!agesOnly)
        kept.reserve(items.size());
    std::string folded;
    folded.reserve(folded_.size());
    std::vector<Span> order;
    order.reserve(items.size());
    recent_.clear();
    std::optional<Instant> nextAgeChange;
    const auto byId = [](const Entry& e, const Uuid& id) { return e.id < id; };
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ClipItem& item = items[i];
        const auto found = std::lower_bound(entries_.begin(), entries_.end(), item.id, byId);
        const bool known = found != entries_.end() && found->id == item.id;
        if (const auto changeAt = ClipSearch::fieldsChangeAt(item, now);
            changeAt && (!nextAgeChange || *changeAt < *nextAgeChange))
            nextAgeChange = changeAt;
        Entry entry{item.id, 0, {}};
        const auto steppedAt = agesOnly ? ClipSearch::fieldsChangeAt(item, *refreshedAt_) : std::nullopt;
        if (agesOnly && known && (!steppedAt || *steppedAt > now)) {
            entry = *found;
            entry.span = order_[i];
            entry.span.start = folded.size();
            folded.append(folded_, order_[i].start, order_[i].length);
        } else {
            const auto fields = ClipSearch::searchFields(item, now, calendar);
            entry.fieldsHash = hashOf(fields);
            if (known && found->fieldsHash == entry.fieldsHash) {
                entry.span = found->span;
                entry.span.start = folded.size();
                folded.append(folded_, found->span.start, found->span.length);
            } else {
                const auto prepared = TextClipSearch::prepare(fields);
                entry.span = {folded.size(), prepared.folded.size(),
                              TextClipSearch::spreadBucket(prepared.totalFieldLength)};
                folded += prepared.folded;
            }
        }
        order.push_back(entry.span);
        if (agesOnly && known)
            *found = entry;
        else
            kept.push_back(entry);
    }
    if (!agesOnly) {
        std::sort(kept.begin(), kept.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
        entries_ = std::move(kept);
    }
    folded_ = std::move(folded);
    order_ = std::move(order);
    listSize_ = items.size();
    stale_ = false;
    refreshedAt_ = now;
    nextAgeChange_ = nextAgeChange;
}

// Grades the candidates (every clip when null) in list order. (Split over threads, the grading
// was no faster at the 95th percentile on a busy machine: starting the threads and waiting for
// the slowest cost what the split saved.)
std::vector<ClipSearchIndex::Match> ClipSearchIndex::grade(const SearchQuery& query,
                                                           const std::vector<Match>* candidates) const
{
    const std::size_t count = candidates ? candidates->size() : order_.size();
    const std::string_view folded = folded_;
    // Room for every candidate up front: growing a list of 100,000 matches step by step cost more
    // than grading them.
    std::vector<Match> matches;
    matches.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t i = candidates ? (*candidates)[k].index : static_cast<std::uint32_t>(k);
        const Span& span = order_[i];
        switch (TextClipSearch::quality(query, folded.substr(span.start, span.length))) {
        case TextClipSearch::MatchQuality::none:
            break;
        case TextClipSearch::MatchQuality::exactPhrase:
            matches.push_back({i, true});
            break;
        case TextClipSearch::MatchQuality::allWords:
            matches.push_back({i, false});
            break;
        }
    }
    if (matches.capacity() > 2 * matches.size())
        matches.shrink_to_fit();  // kept with the query
    return matches;
}

// Phrase matches in list order, then word matches by spread bucket, each bucket in list order.
std::vector<const ClipItem*> ClipSearchIndex::ranked(const ClipList& items, const std::vector<Match>& matches) const
{
    std::vector<const ClipItem*> result;
    result.reserve(matches.size());
    for (const Match& match : matches)
        if (match.phrase)
            result.push_back(&items[match.index]);
    for (int bucket = 0; bucket <= 2; ++bucket)
        for (const Match& match : matches)
            if (!match.phrase && order_[match.index].bucket == bucket)
                result.push_back(&items[match.index]);
    return result;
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
    if (stale_ || listSize_ != items.size() || !refreshedAt_ || now < *refreshedAt_)
        refresh(items, now, calendar, false);
    else if (nextAgeChange_ && now >= *nextAgeChange_)
        refresh(items, now, calendar, true);
    SearchQuery prepared(query);
    if (!shortcuts_)
        return ranked(items, grade(prepared, nullptr));

    // The same folded query answers alike; else the fewest kept matches that hold every answer.
    const Remembered* narrowest = nullptr;
    for (auto it = recent_.begin(); it != recent_.end(); ++it) {
        if (it->query.foldedPhrase == prepared.foldedPhrase && it->query.foldedWords == prepared.foldedWords) {
            Remembered same = std::move(*it);
            recent_.erase(it);
            recent_.push_back(std::move(same));
            return ranked(items, recent_.back().matches);
        }
        if ((!narrowest || it->matches.size() < narrowest->matches.size())
            && TextClipSearch::narrows(it->query, prepared))
            narrowest = &*it;
    }
    auto matches = grade(prepared, narrowest ? &narrowest->matches : nullptr);
    if (recent_.size() >= rememberedQueries)
        recent_.pop_front();
    recent_.push_back({std::move(prepared), std::move(matches)});
    return ranked(items, recent_.back().matches);
}

}
