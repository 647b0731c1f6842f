/*
 * Keeps running totals by category, pinboard and reminder by remembering one mark for each clip in
 * list order. follow() brings marks and totals up to the list: it tries to replay the journal's
 * edits through followed(), and recounts from scratch when that cannot be done. The other queries
 * read the totals alone, while anyOverdue() uses the marks to pick the places it looks up, so
 * follow() must have run on the same list first.
 */
#include "app/popup/HistoryCounts.h"

#include "core/reminders/ReminderRules.h"

#include <algorithm>
#include <limits>

namespace morvel {

void HistoryCounts::follow(const ClipList& items, const ListJournal& journal)
{
    if (serial_ == journal.serial() && marks_.size() == items.size())
        return;
    const auto edits = serial_ ? journal.since(*serial_) : std::nullopt;
    if (!edits || !followed(items, *edits))
        recount(items);
    serial_ = journal.serial();
}

int HistoryCounts::pinboard(const std::string& name) const
{
    const auto found = std::find(pinboards_.begin(), pinboards_.end(), name);
    return found == pinboards_.end() ? 0 : byPinboard_[static_cast<std::size_t>(found - pinboards_.begin())];
}

bool HistoryCounts::anyOverdue(const ClipList& items, Instant at, const Calendar& calendar) const
{
    // With differing sizes the marks no longer line up with the places of `items`, so nothing is
    // answered from them.
    if (reminders_ == 0 || marks_.size() != items.size())
        return false;
    for (std::size_t place = 0; place < marks_.size(); ++place)
        if (marks_[place].reminder && items[place].details().reminder
            && ReminderRules::isOverdue(*items[place].details().reminder, at, calendar))
            return true;
    return false;
}

HistoryCounts::Mark HistoryCounts::markOf(const ClipItem& item)
{
    Mark mark{item.category, item.details().reminder.has_value(), 0};
    if (const auto& name = item.details().pinboardName) {
        auto found = std::find(pinboards_.begin(), pinboards_.end(), *name);
        // The mark holds 1 + the index in 16 bits, so at most 65,535 names get a number; a clip on
        // a further one is marked 0 and left out of the pinboard counts.
        if (found == pinboards_.end() && pinboards_.size() < std::numeric_limits<std::uint16_t>::max()) {
            pinboards_.push_back(*name);
            byPinboard_.push_back(0);
            found = pinboards_.end() - 1;
        }
        if (found != pinboards_.end())
            mark.pinboard = static_cast<std::uint16_t>(found - pinboards_.begin() + 1);
    }
    return mark;
}

void HistoryCounts::count(const Mark& mark, int by)
{
    byCategory_[static_cast<std::size_t>(mark.category)] += by;
    reminders_ += mark.reminder ? by : 0;
    if (mark.pinboard > 0)
        byPinboard_[mark.pinboard - 1u] += by;
}

void HistoryCounts::recount(const ClipList& items)
{
    marks_.clear();
    marks_.reserve(items.size());
    byCategory_ = {};
    pinboards_.clear();
    byPinboard_.clear();
    reminders_ = 0;
    for (const ClipItem& item : items) {
        // markOf() comes first: it may add the pinboard slot that count() then writes to.
        marks_.push_back(markOf(item));
        count(marks_.back(), 1);
    }
}

// The clips of the runs the journal keeps count as they did; those left out of them went or
// changed, and the new or changed places are read.
bool HistoryCounts::followed(const ClipList& items, const std::vector<ListJournal::Edit>& edits)
{
    const auto runs = ListJournal::runs(marks_.size(), edits);
    if (!runs || (runs->empty() ? 0 : runs->back().start + runs->back().count) != items.size())
        return false;
    std::vector<Mark> next;
    next.reserve(items.size());
    std::size_t passed = 0;  // the places before that are counted for, kept or gone
    const auto left = [&](std::size_t upTo) {
        for (; passed < upTo; ++passed)
            count(marks_[passed], -1);
    };
    for (const ListJournal::Run& run : *runs) {
        if (!run.from) {
            for (std::size_t place = run.start; place < run.start + run.count; ++place) {
                next.push_back(markOf(items[place]));
                count(next.back(), 1);
            }
            continue;
        }
        // Places the runs skip are uncounted here: with 5 marks and runs kept from 0 (2 rows) and
        // 3 (2 rows), left(3) takes off place 2 and the last left(5) nothing.
        left(*run.from);
        const auto from = marks_.begin() + static_cast<std::ptrdiff_t>(*run.from);
        next.insert(next.end(), from, from + run.count);
        passed = *run.from + run.count;
    }
    left(marks_.size());
    marks_ = std::move(next);
    return true;
}

}
