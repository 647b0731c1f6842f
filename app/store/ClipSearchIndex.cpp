#include "app/store/ClipSearchIndex.h"

#include "app/store/ClipSearch.h"
#include "core/base/UnicodeText.h"

#include <algorithm>
#include <array>
#include <functional>
#include <thread>

namespace morvel {

namespace {

// Queries whose matches are kept: enough to take back a word typed letter by letter.
constexpr std::size_t rememberedQueries = 12;
// Below this many clips to grade, threads cost more than they save.
constexpr std::size_t clipsPerThread = 8192;
constexpr unsigned maxThreads = 8;

}

void ClipSearchIndex::refresh(const ClipList& items, Instant now, const Calendar& calendar)
{
    std::map<Uuid, Entry> kept;
    std::string folded;
    folded.reserve(folded_.size());
    order_.clear();
    order_.reserve(items.size());
    recent_.clear();
    for (const auto& item : items) {
        auto fields = ClipSearch::searchFields(item, now, calendar);
        auto found = entries_.find(item.id);
        Entry entry;
        if (found != entries_.end() && found->second.fields == fields) {
            entry = std::move(found->second);
            const Span old = entry.span;
            entry.span.start = folded.size();
            folded.append(folded_, old.start, old.length);
        } else {
            const auto prepared = TextClipSearch::prepare(fields);
            entry.span = {folded.size(), prepared.folded.size(),
                          TextClipSearch::spreadBucket(prepared.totalFieldLength)};
            folded += prepared.folded;
            entry.fields = std::move(fields);
        }
        auto [it, inserted] = kept.emplace(item.id, std::move(entry));
        order_.push_back(it->second.span);
    }
    entries_ = std::move(kept);
    folded_ = std::move(folded);
    listSize_ = items.size();
    stale_ = false;
    refreshedAt_ = now;
}

// Grades the candidates (every clip when null) in list order. Large runs are split into
// contiguous slices graded on their own threads and joined in slice order, so the answer does not
// depend on the split.
std::vector<ClipSearchIndex::Match> ClipSearchIndex::grade(const SearchQuery& query,
                                                           const std::vector<Match>* candidates) const
{
    const std::size_t count = candidates ? candidates->size() : order_.size();
    // Room for every candidate up front: growing a list of 100,000 matches step by step cost more
    // than grading them.
    const auto gradeSlice = [&](std::size_t begin, std::size_t end, std::vector<Match>& out) {
        out.reserve(end - begin);
        for (std::size_t k = begin; k < end; ++k) {
            const std::uint32_t i = candidates ? (*candidates)[k].index : static_cast<std::uint32_t>(k);
            const Span& span = order_[i];
            switch (TextClipSearch::quality(query, std::string_view(folded_).substr(span.start, span.length))) {
            case TextClipSearch::MatchQuality::none:
                break;
            case TextClipSearch::MatchQuality::exactPhrase:
                out.push_back({i, true});
                break;
            case TextClipSearch::MatchQuality::allWords:
                out.push_back({i, false});
                break;
            }
        }
    };
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    const auto slices = shortcuts_ ? static_cast<unsigned>(std::min<std::size_t>(
                                         {std::size_t{hardware}, std::size_t{maxThreads}, count / clipsPerThread + 1}))
                                   : 1u;
    if (slices <= 1) {
        std::vector<Match> matches;
        gradeSlice(0, count, matches);
        if (matches.capacity() > 2 * matches.size())
            matches.shrink_to_fit(); // kept with the query
        return matches;
    }
    std::array<std::vector<Match>, maxThreads> parts;
    std::array<std::thread, maxThreads> workers;
    const auto bound = [&](unsigned s) { return count * s / slices; };
    for (unsigned s = 1; s < slices; ++s)
        workers[s] = std::thread(gradeSlice, bound(s), bound(s + 1), std::ref(parts[s]));
    gradeSlice(0, bound(1), parts[0]);
    std::size_t total = parts[0].size();
    for (unsigned s = 1; s < slices; ++s) {
        workers[s].join();
        total += parts[s].size();
    }
    std::vector<Match> matches;
    matches.reserve(total);
    for (unsigned s = 0; s < slices; ++s)
        matches.insert(matches.end(), parts[s].begin(), parts[s].end());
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
    if (stale_ || listSize_ != items.size() || !refreshedAt_ || now - *refreshedAt_ >= 60 || now < *refreshedAt_)
        refresh(items, now, calendar);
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
