#pragma once
#include "app/store/ClipItem.h"
#include "core/base/Calendar.h"
#include "core/store/ClipCategory.h"
#include "core/store/ListJournal.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morvel {

// How many clips of the history are of each category, on each pinboard and have a reminder,
// kept in step with the list by its journal: after a change only the clips it tells of are read
// (a pass over a million clips took the main thread milliseconds at every copy).
class HistoryCounts {
public:
    // The counts of `items` as the journal leaves it; from scratch when the journal does not tell
    // every change since the last look.
    void follow(const ClipList& items, const ListJournal& journal);

    int category(ClipCategory category) const { return byCategory_[static_cast<std::size_t>(category)]; }
    int pinboard(const std::string& name) const;
    int reminders() const { return reminders_; }
    // Whether a clip's reminder is overdue at `at` (only the clips with one are read).
    bool anyOverdue(const ClipList& items, Instant at, const Calendar& calendar) const;

private:
    // What a clip adds to the counts.
    struct Mark {
        ClipCategory category = ClipCategory::all;
        bool reminder = false;
        std::uint16_t pinboard = 0;  // 1 + its place in pinboards_; 0: none
    };
    Mark markOf(const ClipItem& item);
    void count(const Mark& mark, int by);
    void recount(const ClipList& items);
    bool followed(const ClipList& items, const std::vector<ListJournal::Edit>& edits);

    std::vector<Mark> marks_;  // each clip's, in list order
    std::array<int, ClipCategories::allCases.size()> byCategory_{};
    std::vector<std::string> pinboards_;  // every name met, in the order met
    std::vector<int> byPinboard_;
    int reminders_ = 0;
    std::optional<std::uint64_t> serial_;
};

}
