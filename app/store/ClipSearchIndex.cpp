#include "app/store/ClipSearchIndex.h"

#include "app/store/ClipSearch.h"
#include "core/base/UnicodeText.h"

#include <algorithm>
#include <functional>
#include <numeric>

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
    static const Snapshot none;
    const Snapshot& before = current_ ? *current_ : none;
    std::vector<Entry> kept;
    if (!agesOnly)
        kept.reserve(items.size());
    auto next = std::make_shared<Snapshot>();
    next->version = ++versions_;
    std::string& folded = next->folded;
    folded.reserve(before.folded.size());
    next->order.reserve(items.size());
    next->ids.reserve(items.size());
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
            entry.span = before.order[i];
            entry.span.start = folded.size();
            folded.append(before.folded, before.order[i].start, before.order[i].length);
        } else {
            const auto fields = ClipSearch::searchFields(item, now, calendar);
            entry.fieldsHash = hashOf(fields);
            if (known && found->fieldsHash == entry.fieldsHash) {
                entry.span = found->span;
                entry.span.start = folded.size();
                folded.append(before.folded, found->span.start, found->span.length);
            } else {
                const auto prepared = TextClipSearch::prepare(fields);
                entry.span = {folded.size(), prepared.folded.size(),
                              TextClipSearch::spreadBucket(prepared.totalFieldLength)};
                folded += prepared.folded;
            }
        }
        next->order.push_back(entry.span);
        next->ids.push_back(item.id);
        if (agesOnly && known)
            *found = entry;
        else
            kept.push_back(entry);
    }
    if (!agesOnly) {
        std::sort(kept.begin(), kept.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
        entries_ = std::move(kept);
    }
    current_ = std::move(next);
    {
        const std::lock_guard lock(recentLock_);
        recent_.clear();
    }
    stale_ = false;
    refreshedAt_ = now;
    nextAgeChange_ = nextAgeChange;
}

std::shared_ptr<const ClipSearchIndex::Snapshot> ClipSearchIndex::snapshot(const ClipList& items, Instant now,
                                                                           const Calendar& calendar)
{
    if (stale_ || !current_ || current_->order.size() != items.size() || !refreshedAt_ || now < *refreshedAt_)
        refresh(items, now, calendar, false);
    else if (nextAgeChange_ && now >= *nextAgeChange_)
        refresh(items, now, calendar, true);
    return current_;
}

// Grades the candidates (every clip when null) in list order. (Split over threads, the grading
// was no faster at the 95th percentile on a busy machine: starting the threads and waiting for
// the slowest cost what the split saved.)
std::optional<std::vector<ClipSearchIndex::Match>> ClipSearchIndex::grade(const Snapshot& snapshot,
                                                                          const SearchQuery& query,
                                                                          const std::vector<Match>* candidates,
                                                                          const std::function<bool()>& stop)
{
    // How many clips are graded between two looks at `stop`.
    constexpr std::size_t kStride = 4096;
    const std::size_t count = candidates ? candidates->size() : snapshot.order.size();
    const std::string_view folded = snapshot.folded;
    // Room for every candidate up front: growing a list of 100,000 matches step by step cost more
    // than grading them.
    std::vector<Match> matches;
    matches.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        if (stop && k % kStride == kStride - 1 && stop())
            return std::nullopt;
        const std::uint32_t i = candidates ? (*candidates)[k].index : static_cast<std::uint32_t>(k);
        const Span& span = snapshot.order[i];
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
std::vector<std::uint32_t> ClipSearchIndex::ranked(const Snapshot& snapshot, const std::vector<Match>& matches)
{
    std::vector<std::uint32_t> result;
    result.reserve(matches.size());
    for (const Match& match : matches)
        if (match.phrase)
            result.push_back(match.index);
    for (int bucket = 0; bucket <= 2; ++bucket)
        for (const Match& match : matches)
            if (!match.phrase && snapshot.order[match.index].bucket == bucket)
                result.push_back(match.index);
    return result;
}

std::optional<std::vector<std::uint32_t>> ClipSearchIndex::rank(const Snapshot& snapshot, std::string_view query,
                                                                const std::function<bool()>& stop)
{
    if (UnicodeText::trimmed(query).empty()) {
        std::vector<std::uint32_t> all(snapshot.order.size());
        std::iota(all.begin(), all.end(), 0U);
        return all;
    }
    SearchQuery prepared(query);
    if (!shortcuts_) {
        const auto matches = grade(snapshot, prepared, nullptr, stop);
        return matches ? std::optional(ranked(snapshot, *matches)) : std::nullopt;
    }

    // The same folded query answers alike; else the fewest kept matches that hold every answer.
    std::shared_ptr<const std::vector<Match>> narrowest;
    {
        const std::lock_guard lock(recentLock_);
        for (auto it = recent_.begin(); it != recent_.end(); ++it) {
            if (it->version != snapshot.version)
                continue;
            if (it->query.foldedPhrase == prepared.foldedPhrase && it->query.foldedWords == prepared.foldedWords) {
                Remembered same = std::move(*it);
                recent_.erase(it);
                recent_.push_back(std::move(same));
                narrowest = recent_.back().matches;
                return ranked(snapshot, *narrowest);
            }
            if ((!narrowest || it->matches->size() < narrowest->size()) && TextClipSearch::narrows(it->query, prepared))
                narrowest = it->matches;
        }
    }
    auto matches = grade(snapshot, prepared, narrowest.get(), stop);
    if (!matches)
        return std::nullopt;
    auto kept = std::make_shared<const std::vector<Match>>(std::move(*matches));
    auto result = ranked(snapshot, *kept);
    const std::lock_guard lock(recentLock_);
    // Matches of an older snapshot answer nothing any more.
    if (snapshot.version != versions_.load())
        return result;
    std::erase_if(recent_, [&](const Remembered& r) { return r.version != snapshot.version; });
    if (recent_.size() >= rememberedQueries)
        recent_.pop_front();
    recent_.push_back({snapshot.version, std::move(prepared), std::move(kept)});
    return result;
}

std::vector<const ClipItem*> ClipSearchIndex::matchingSearch(const ClipList& items, std::string_view query, Instant now,
                                                             const Calendar& calendar)
{
    std::vector<const ClipItem*> result;
    if (UnicodeText::trimmed(query).empty()) {
        result.reserve(items.size());
        for (const auto& item : items)
            result.push_back(&item);
        return result;
    }
    const auto prepared = snapshot(items, now, calendar);
    const auto positions = rank(*prepared, query);
    result.reserve(positions->size());
    for (const std::uint32_t i : *positions)
        result.push_back(&items[i]);
    return result;
}

}
