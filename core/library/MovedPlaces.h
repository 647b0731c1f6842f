#pragma once
#include "core/store/ListJournal.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

namespace morvel {

// Rows that are places in a list of unique ids, carried over to the list after a change: the same
// rows in the same order, each at its id's new place; a row whose id left is dropped. The ids that
// lead or trail both lists alike keep their place (or shift by the change in length); between
// them both lists are walked side by side, a few ids that came or went stepped over, and only the
// ids stepped over (or all the rest, where the lists part for longer) are looked up. `dropped`,
// when given, gets the rows dropped, in order.
struct MovedPlaces {
    // How far ahead the walk looks for where the lists meet again.
    static constexpr std::size_t lookAhead = 8;

    template <class ID, class Hash>
    static std::vector<std::uint32_t> after(const std::vector<ID>& before, const std::vector<ID>& now,
                                            const std::vector<std::uint32_t>& places,
                                            std::vector<std::uint32_t>* dropped = nullptr)
    {
        std::size_t lead = 0;
        while (lead < before.size() && lead < now.size() && before[lead] == now[lead])
            ++lead;
        std::size_t trail = 0;
        while (trail < before.size() - lead && trail < now.size() - lead
               && before[before.size() - 1 - trail] == now[now.size() - 1 - trail])
            ++trail;
        const std::size_t beforeEnd = before.size() - trail;
        const std::size_t nowEnd = now.size() - trail;
        constexpr std::uint32_t gone = std::numeric_limits<std::uint32_t>::max();
        // The new place of each id between, by its old place.
        std::vector<std::uint32_t> between(beforeEnd - lead, gone);
        std::vector<std::size_t> leftBehind;  // old places stepped over
        std::vector<std::size_t> cameIn;      // new places stepped over
        std::size_t i = lead;
        std::size_t j = lead;
        while (i < beforeEnd && j < nowEnd) {
            if (before[i] == now[j]) {
                between[i++ - lead] = static_cast<std::uint32_t>(j++);
                continue;
            }
            std::size_t step = 1;
            for (; step <= lookAhead; ++step) {
                if (j + step < nowEnd && before[i] == now[j + step]) {
                    for (; step > 0; --step)
                        cameIn.push_back(j++);
                    break;
                }
                if (i + step < beforeEnd && before[i + step] == now[j]) {
                    for (; step > 0; --step)
                        leftBehind.push_back(i++);
                    break;
                }
            }
            if (step > lookAhead)
                break;
        }
        for (; i < beforeEnd; ++i)
            leftBehind.push_back(i);
        for (; j < nowEnd; ++j)
            cameIn.push_back(j);
        if (!leftBehind.empty() && !cameIn.empty()) {
            std::unordered_map<ID, std::uint32_t, Hash> newPlaces;
            newPlaces.reserve(cameIn.size());
            for (const std::size_t place : cameIn)
                newPlaces.emplace(now[place], static_cast<std::uint32_t>(place));
            for (const std::size_t place : leftBehind)
                if (const auto found = newPlaces.find(before[place]); found != newPlaces.end())
                    between[place - lead] = found->second;
        }
        std::vector<std::uint32_t> moved;
        moved.reserve(places.size());
        for (std::size_t row = 0; row < places.size(); ++row) {
            const std::uint32_t place = places[row];
            if (place < lead)
                moved.push_back(place);
            else if (place >= beforeEnd)
                moved.push_back(static_cast<std::uint32_t>(place - beforeEnd + nowEnd));
            else if (between[place - lead] != gone)
                moved.push_back(between[place - lead]);
            else if (dropped)
                dropped->push_back(static_cast<std::uint32_t>(row));
        }
        return moved;
    }

    // The same, told by the runs that make `now` of `before` (ListJournal::runs of its length): a
    // row in a run kept as it was moves with the run, any other is looked for among the places new
    // or changed; only the rows are visited. Runs that do not fit the lists are compared as above.
    template <class ID, class Hash>
    static std::vector<std::uint32_t>
    after(const std::vector<ID>& before, const std::vector<ID>& now, const std::vector<std::uint32_t>& places,
          const std::vector<ListJournal::Run>& runs, std::vector<std::uint32_t>* dropped = nullptr)
    {
        const auto kept = keptRuns(before, now, runs);
        if (!kept)
            return after<ID, Hash>(before, now, places, dropped);
        std::unordered_map<ID, std::uint32_t, Hash> fresh;
        for (const ListJournal::Run& run : runs)
            if (!run.from)
                for (std::uint32_t k = run.start; k < run.start + run.count; ++k)
                    fresh.emplace(now[k], k);
        std::vector<std::uint32_t> moved;
        moved.reserve(places.size());
        for (std::size_t row = 0; row < places.size(); ++row) {
            const std::uint32_t place = places[row];
            if (const auto carried = carriedBy(*kept, place)) {
                moved.push_back(*carried);
                continue;
            }
            const auto found = place < before.size() ? fresh.find(before[place]) : fresh.end();
            if (found != fresh.end())
                moved.push_back(found->second);
            else if (dropped)
                dropped->push_back(static_cast<std::uint32_t>(row));
        }
        return moved;
    }

    // Rows that are the places of a list a filter shows (`shows`, a place of `now`), in order,
    // carried over a change told by its runs: a row in a kept run moves with it, one whose clip
    // left or changed is dropped, and each new or changed place the filter shows is added where
    // it goes. Nothing when the runs do not fit the lists.
    struct Carried {
        std::vector<std::uint32_t> places;
        std::vector<std::uint32_t> dropped;  // rows before, in order
        std::vector<std::uint32_t> added;    // rows after, in order
    };
    template <class ID, class Shows>
    static std::optional<Carried> filtered(const std::vector<ID>& before, const std::vector<ID>& now,
                                           const std::vector<std::uint32_t>& places,
                                           const std::vector<ListJournal::Run>& runs, Shows shows)
    {
        const auto kept = keptRuns(before, now, runs);
        if (!kept)
            return std::nullopt;
        std::vector<std::uint32_t> fresh;
        for (const ListJournal::Run& run : runs)
            if (!run.from)
                for (std::uint32_t k = run.start; k < run.start + run.count; ++k)
                    fresh.push_back(k);
        Carried carried;
        std::size_t f = 0;
        const auto addFreshBefore = [&](std::size_t place) {
            for (; f < fresh.size() && fresh[f] < place; ++f)
                if (shows(fresh[f])) {
                    carried.added.push_back(static_cast<std::uint32_t>(carried.places.size()));
                    carried.places.push_back(fresh[f]);
                }
        };
        for (std::size_t row = 0; row < places.size(); ++row) {
            const std::uint32_t place = places[row];
            const auto moved = carriedBy(*kept, place);
            if (!moved) {
                carried.dropped.push_back(static_cast<std::uint32_t>(row));
                continue;
            }
            addFreshBefore(*moved);
            carried.places.push_back(*moved);
        }
        addFreshBefore(now.size());
        return carried;
    }

private:
    // The runs kept as they were, in the order of their places before, when the runs make a list
    // of `now`'s length, one after another, and each kept one holds the same ids at both ends.
    template <class ID>
    static std::optional<std::vector<const ListJournal::Run*>>
    keptRuns(const std::vector<ID>& before, const std::vector<ID>& now, const std::vector<ListJournal::Run>& runs)
    {
        std::vector<const ListJournal::Run*> kept;
        std::size_t length = 0;
        for (const ListJournal::Run& run : runs) {
            if (run.start != length || run.start + run.count > now.size())
                return std::nullopt;
            length += run.count;
            if (!run.from)
                continue;
            const std::size_t last = *run.from + run.count - 1;
            if (last >= before.size() || before[*run.from] != now[run.start]
                || before[last] != now[run.start + run.count - 1]
                || (!kept.empty() && *kept.back()->from + kept.back()->count > *run.from))
                return std::nullopt;
            kept.push_back(&run);
        }
        if (length != now.size())
            return std::nullopt;
        return kept;
    }

    // Where a place before goes with the kept run that holds it; nothing when none does.
    static std::optional<std::uint32_t> carriedBy(const std::vector<const ListJournal::Run*>& kept, std::uint32_t place)
    {
        const auto next = std::upper_bound(kept.begin(), kept.end(), place,
                                           [](std::uint32_t p, const ListJournal::Run* run) { return p < *run->from; });
        if (next == kept.begin())
            return std::nullopt;
        const ListJournal::Run& run = **(next - 1);
        if (place >= *run.from + run.count)
            return std::nullopt;
        return run.start + (place - *run.from);
    }
};

}
