#pragma once
#include "app/store/ClipItem.h"
#include "core/base/Calendar.h"
#include "core/search/TextClipSearch.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

// The ranked search of ClipSearch, with each clip's search fields folded once and kept between
// keystrokes. The owner calls itemsChanged() whenever the list or a clip changes; the entries are
// then checked against the clips at the next search. Age texts are those of the search's moment:
// a clip whose age text has stepped on since is folded again.
//
// A search comes in two halves: `snapshot` folds what changed, on the thread that owns the list,
// and gives the folded fields as they stand; `rank` grades a snapshot on any thread, so a caller
// can keep the grading of a large history off its own thread.
//
// The matches of the last few queries are kept too: a query that only some kept query's matches
// can answer (TextClipSearch::narrows, as when a keystroke extends the query or takes back what
// was typed) grades only those; any other query grades every clip. The answers, set and order,
// are those of grading every clip in list order.
class ClipSearchIndex {
public:
    // Where a clip's folded fields (PreparedFields::folded) lie in the snapshot's text, and its
    // spread bucket.
    struct Span {
        std::size_t start = 0;
        std::size_t length = 0;
        int bucket = 0;
    };
    // The folded fields of all clips in list order, in one block read front to back, each list
    // position's span in it and its clip's id. Never changed once made.
    struct Snapshot {
        std::uint64_t version = 0;
        std::string folded;
        std::vector<Span> order;
        std::vector<Uuid> ids;
    };

    void itemsChanged() { stale_ = true; }
    // The thread that owns `items`: the folded fields of `items` as of `now`.
    std::shared_ptr<const Snapshot> snapshot(const ClipList& items, Instant now, const Calendar& calendar);
    // Any thread: the list positions of the clips that match, ranked; nothing when `stop` said
    // so on the way (it is asked now and then). An empty query matches every clip in list order.
    std::optional<std::vector<std::uint32_t>> rank(const Snapshot& snapshot, std::string_view query,
                                                   const std::function<bool()>& stop = {});
    // Both halves on the calling thread; the result points into `items` and holds while the
    // list is unchanged.
    std::vector<const ClipItem*> matchingSearch(const ClipList& items, std::string_view query, Instant now,
                                                const Calendar& calendar);
    // With false, every query grades every clip (the plain reading the fast path is checked
    // against).
    void setShortcuts(bool enabled) { shortcuts_ = enabled; }

private:
    // What is kept of a clip between refreshes: a 64-bit hash of its search fields, to tell whether
    // they changed (the fields themselves, a copy of every text, doubled the history's memory),
    // and where their folded form lies. Sorted by id.
    struct Entry {
        Uuid id;
        std::uint64_t fieldsHash = 0;
        Span span;
    };
    // A match: its place in the list, and whether it holds the phrase.
    struct Match {
        std::uint32_t index;
        bool phrase;
    };
    struct Remembered {
        std::uint64_t version;
        SearchQuery query;
        std::shared_ptr<const std::vector<Match>> matches;  // in list order
    };
    // Every clip's fields looked at again, or (agesOnly, the list unchanged) only those whose age
    // text has stepped on since the last refresh.
    void refresh(const ClipList& items, Instant now, const Calendar& calendar, bool agesOnly);
    static std::optional<std::vector<Match>> grade(const Snapshot& snapshot, const SearchQuery& query,
                                                   const std::vector<Match>* candidates,
                                                   const std::function<bool()>& stop);
    static std::vector<std::uint32_t> ranked(const Snapshot& snapshot, const std::vector<Match>& matches);

    static std::uint64_t hashOf(const std::vector<std::optional<std::string>>& fields);

    std::vector<Entry> entries_;
    std::shared_ptr<const Snapshot> current_;
    std::atomic<std::uint64_t> versions_ = 0;  // the newest snapshot's
    bool stale_ = true;
    bool shortcuts_ = true;
    std::optional<Instant> refreshedAt_;
    std::optional<Instant> nextAgeChange_;  // the first moment an age text folded here steps on
    // The kept matches, of the snapshot of their version; shared with the threads that rank.
    std::mutex recentLock_;
    std::deque<Remembered> recent_;  // newest last
};

}
