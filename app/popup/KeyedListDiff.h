#pragma once
#include <algorithm>
#include <cstddef>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace morvel {

// The steps that turn one list of unique keys into another by removing, inserting and moving
// rows, so that a view keeps the rows (and their delegates) that stay. Applied in order, each step
// works on the list as the steps before left it. When the change takes more steps than a view
// gains from keeping its rows, the plan is a reset instead.
struct KeyedListDiff {
    struct Step {
        enum class Kind { remove, insert, move };
        Kind kind;
        std::size_t first;  // remove and insert: the first row; move: the row that moves
        std::size_t count;  // remove and insert: how many rows; move: 1
        std::size_t to;     // move only: its row once moved
    };

    // Steps beyond this many make the plan a reset: each costs the model a pass over its rows,
    // and a search that thins out a long list would take thousands.
    static constexpr std::size_t maxSteps = 32;
    // Rows planned one by one at the head of the part that changed; beyond them the old rows go
    // and the new ones come in one step each. A view shows a few dozen rows, and planning a long
    // list row by row cost more than keeping the rows beyond them gained.
    static constexpr std::size_t plannedRows = 64;

    // Nothing when the lists are best swapped whole. Hash must hash a Key.
    template <class Key, class Hash = std::hash<Key>>
    static std::optional<std::vector<Step>> plan(const std::vector<Key>& from, const std::vector<Key>& to)
    {
        return plan<Key, Hash>(from, to, [](const Key& key) -> const Key& { return key; });
    }

    // The same for lists of rows, `keyOf` giving a row's key: only the rows planned one by one
    // have their keys copied out, so a list of a million rows costs no copy of its keys.
    template <class Key, class Hash = std::hash<Key>, class Row, class KeyOf>
    static std::optional<std::vector<Step>> plan(const std::vector<Row>& from, const std::vector<Row>& to, KeyOf keyOf)
    {
        return plan<Key, Hash>(from, keyOf, to, keyOf);
    }

    // The same where the rows of each list give their keys their own way (`fromKey`, `toKey`): rows
    // that are places in a list of clips, each list's in a list of its own.
    template <class Key, class Hash = std::hash<Key>, class Row, class FromKey, class ToKey>
    static std::optional<std::vector<Step>> plan(const std::vector<Row>& from, FromKey fromKey,
                                                 const std::vector<Row>& to, ToKey toKey)
    {
        // Rows that lead or trail both lists alike stay where they are; only the rows between are
        // planned. A capture or a deletion in a history of 100,000 clips then hashes a row or two
        // instead of every row.
        std::size_t lead = 0;
        while (lead < from.size() && lead < to.size() && fromKey(from[lead]) == toKey(to[lead]))
            ++lead;
        std::size_t trail = 0;
        while (trail < from.size() - lead && trail < to.size() - lead
               && fromKey(from[from.size() - 1 - trail]) == toKey(to[to.size() - 1 - trail]))
            ++trail;
        std::vector<Step> steps;
        if (lead + trail == from.size() || lead + trail == to.size()) {
            // Only insertions, or only removals, between them.
            if (to.size() > from.size())
                steps.push_back({Step::Kind::insert, lead, to.size() - from.size(), 0});
            else if (from.size() > to.size())
                steps.push_back({Step::Kind::remove, lead, from.size() - to.size(), 0});
            return steps;
        }
        const std::size_t changedFrom = from.size() - lead - trail;
        const std::size_t changedTo = to.size() - lead - trail;
        const std::size_t headFrom = std::min(changedFrom, plannedRows);
        const std::size_t headTo = std::min(changedTo, plannedRows);
        if (changedFrom > headFrom)
            steps.push_back({Step::Kind::remove, lead + headFrom, changedFrom - headFrom, 0});
        const auto head = [lead](const std::vector<Row>& rows, std::size_t count, const auto& keyOf) {
            std::vector<Key> keys;
            keys.reserve(count);
            for (std::size_t i = lead; i < lead + count; ++i)
                keys.push_back(keyOf(rows[i]));
            return keys;
        };
        const auto headSteps = planRows<Key, Hash>(head(from, headFrom, fromKey), head(to, headTo, toKey));
        if (!headSteps)
            return std::nullopt;
        // Nothing stays: as well swapped whole.
        std::size_t removed = 0;
        for (const Step& step : *headSteps)
            if (step.kind == Step::Kind::remove)
                removed += step.count;
        if (lead == 0 && trail == 0 && removed == headFrom)
            return std::nullopt;
        for (Step step : *headSteps) {
            step.first += lead;
            if (step.kind == Step::Kind::move)
                step.to += lead;
            steps.push_back(step);
        }
        if (changedTo > headTo)
            steps.push_back({Step::Kind::insert, lead + headTo, changedTo - headTo, 0});
        return steps;
    }

private:
    template <class Key, class Hash>
    static std::optional<std::vector<Step>> planRows(const std::vector<Key>& from, const std::vector<Key>& to)
    {
        std::vector<Step> steps;
        std::unordered_map<Key, std::size_t, Hash> target;
        target.reserve(to.size());
        for (std::size_t i = 0; i < to.size(); ++i)
            target.emplace(to[i], i);

        // Rows that go, from the back so that the indices of the rows before stay put.
        std::vector<Key> current;
        current.reserve(from.size());
        std::vector<bool> keeps(from.size());
        for (std::size_t i = 0; i < from.size(); ++i)
            keeps[i] = target.count(from[i]) > 0;
        for (std::size_t end = from.size(); end > 0;) {
            if (keeps[end - 1]) {
                --end;
                continue;
            }
            std::size_t begin = end - 1;
            while (begin > 0 && !keeps[begin - 1])
                --begin;
            steps.push_back({Step::Kind::remove, begin, end - begin, 0});
            if (steps.size() > maxSteps)
                return std::nullopt;
            end = begin;
        }
        for (std::size_t i = 0; i < from.size(); ++i)
            if (keeps[i])
                current.push_back(from[i]);

        std::unordered_set<Key, Hash> present(current.begin(), current.end());
        std::size_t i = 0;
        while (i < to.size()) {
            if (i < current.size() && current[i] == to[i]) {
                ++i;
                continue;
            }
            if (!present.count(to[i])) {
                std::size_t count = 1;
                while (i + count < to.size() && !present.count(to[i + count]))
                    ++count;
                current.insert(current.begin() + static_cast<std::ptrdiff_t>(i),
                               to.begin() + static_cast<std::ptrdiff_t>(i),
                               to.begin() + static_cast<std::ptrdiff_t>(i + count));
                present.insert(to.begin() + static_cast<std::ptrdiff_t>(i),
                               to.begin() + static_cast<std::ptrdiff_t>(i + count));
                steps.push_back({Step::Kind::insert, i, count, 0});
                if (steps.size() > maxSteps)
                    return std::nullopt;
                i += count;
                continue;
            }
            if (steps.size() >= maxSteps)
                return std::nullopt;
            // A row that was overtaken goes to sit after the row it follows in the new order;
            // otherwise the wanted row comes forward to here.
            if (i + 1 < current.size() && current[i + 1] == to[i]) {
                // Its nearest predecessor in the new order that is already a row (to[i] is one).
                std::size_t k = target.at(current[i]);
                while (!present.count(to[k - 1]))
                    --k;
                const auto at = static_cast<std::size_t>(
                    std::find(current.begin() + static_cast<std::ptrdiff_t>(i), current.end(), to[k - 1])
                    - current.begin());
                moveRow(current, steps, i, at);
                continue;
            }
            const auto at = static_cast<std::size_t>(
                std::find(current.begin() + static_cast<std::ptrdiff_t>(i), current.end(), to[i]) - current.begin());
            moveRow(current, steps, at, i);
        }
        return steps;
    }

    template <class Key>
    static void moveRow(std::vector<Key>& rows, std::vector<Step>& steps, std::size_t from, std::size_t to)
    {
        Key key = rows[from];
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(from));
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(to), std::move(key));
        steps.push_back({Step::Kind::move, from, 1, to});
    }
};

}
