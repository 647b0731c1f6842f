#pragma once
#include "app/store/ClipItem.h"
#include "core/base/Calendar.h"
#include "core/search/TextClipSearch.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

// The ranked search of ClipSearch, with each clip's search fields folded once and kept between
// keystrokes. The result points into `items` and holds while the list is unchanged. The owner calls itemsChanged()
// whenever the list or a clip changes; the entries are then checked against the clips at the next search. Age texts
// are those of the search's moment: a clip whose age text has stepped on since is folded again.
//
// The matches of the last few queries are kept too: a query that only some kept query's matches
// can answer (TextClipSearch::narrows, as when a keystroke extends the query or takes back what
// was typed) grades only those; any other query grades every clip. The answers, set and order,
// are those of grading every clip in list order.
class ClipSearchIndex {
public:
    void itemsChanged() { stale_ = true; }
    std::vector<const ClipItem*> matchingSearch(const ClipList& items, std::string_view query, Instant now,
                                                const Calendar& calendar);
    // With false, every query grades every clip (the plain reading the fast path is checked
    // against).
    void setShortcuts(bool enabled) { shortcuts_ = enabled; }

private:
    // Where a clip's folded fields (PreparedFields::folded) lie in folded_, and its spread bucket.
    struct Span {
        std::size_t start = 0;
        std::size_t length = 0;
        int bucket = 0;
    };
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
        SearchQuery query;
        std::vector<Match> matches;  // in list order
    };
    // Every clip's fields looked at again, or (agesOnly, the list unchanged) only those whose age
    // text has stepped on since the last refresh.
    void refresh(const ClipList& items, Instant now, const Calendar& calendar, bool agesOnly);
    std::vector<Match> grade(const SearchQuery& query, const std::vector<Match>* candidates) const;
    std::vector<const ClipItem*> ranked(const ClipList& items, const std::vector<Match>& matches) const;

    static std::uint64_t hashOf(const std::vector<std::optional<std::string>>& fields);

    std::vector<Entry> entries_;
    // The folded fields of all clips in list order, in one block read front to back, and each
    // list position's span in it.
    std::string folded_;
    std::vector<Span> order_;
    std::size_t listSize_ = 0;
    bool stale_ = true;
    bool shortcuts_ = true;
    std::optional<Instant> refreshedAt_;
    std::optional<Instant> nextAgeChange_;  // the first moment an age text folded here steps on
    std::deque<Remembered> recent_;         // newest last
};

}
