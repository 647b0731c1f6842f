/*
 * Works out which connected screens may open the popup, when that leaves none, and how to label
 * screens with equal names. The functions are pure and take the display list anew on each call;
 * Notice alone keeps state. isStranded and startingChoice both build on allowed, so they follow
 * its reading of a choice. The result of isStranded is what Notice::shouldAsk expects as its first
 * argument.
 */
#include "core/hover/HoverScreens.h"

#include <algorithm>

namespace morvel {

namespace {

HoverScreens::IDs idsOf(const std::vector<HoverScreens::Display>& displays)
{
    HoverScreens::IDs ids;
    for (const auto& d : displays)
        ids.insert(d.id);
    return ids;
}

bool anyNotch(const std::vector<HoverScreens::Display>& displays)
{
    return std::any_of(displays.begin(), displays.end(), [](const auto& d) { return d.hasNotch; });
}

// The position word of place i among n same-named screens laid out in a row or a column.
std::string positionWord(std::size_t i, std::size_t n, bool horizontal)
{
    // Two stacked screens are "above" and "below"; three or more run from "top" to "bottom".
    const char* first = horizontal ? "left" : (n == 2 ? "above" : "top");
    const char* last = horizontal ? "right" : (n == 2 ? "below" : "bottom");
    if (i == 0)
        return first;
    if (i == n - 1)
        return last;
    // With four or more the inner ones are numbered from 1, so n = 4 gives left, middle 1, middle
    // 2, right.
    return n >= 4 ? "middle " + std::to_string(i) : "middle";
}

}

// The result holds connected screens only; a chosen id that is unplugged is left out here but
// stays in the caller's set.
HoverScreens::IDs HoverScreens::allowed(HoverScreenChoice choice, const IDs& chosen,
                                        const std::vector<Display>& connected)
{
    IDs result;
    switch (choice) {
    case HoverScreenChoice::every:
        return idsOf(connected);
    case HoverScreenChoice::notchOnly:
        for (const auto& d : connected) {
            if (d.hasNotch)
                result.insert(d.id);
        }
        return result;
    case HoverScreenChoice::chosen:
        for (const auto& d : connected) {
            if (chosen.contains(d.id))
                result.insert(d.id);
        }
        return result;
    }
    return result;
}

bool HoverScreens::isStranded(HoverScreenChoice choice, const IDs& chosen, const std::vector<Display>& connected)
{
    // With no display at all there is no screen to offer instead, so this doesn't count as
    // stranded.
    if (connected.empty())
        return false;
    switch (choice) {
    case HoverScreenChoice::every:
        return false;
    case HoverScreenChoice::notchOnly:
        return !anyNotch(connected);
    case HoverScreenChoice::chosen:
        // An empty pick isn't stranded, although allowed returns nothing for it; picks that are
        // all unplugged are.
        return !chosen.empty() && allowed(choice, chosen, connected).empty();
    }
    return false;
}

// The current choice counts by itself, so an option already selected stays on offer even when no
// notch is known or connected.
bool HoverScreens::offersNotchOnly(const std::vector<Display>& connected, const IDs& knownNotchIDs,
                                   HoverScreenChoice current)
{
    return current == HoverScreenChoice::notchOnly || !knownNotchIDs.empty() || anyNotch(connected);
}

std::pair<HoverScreenChoice, HoverScreens::IDs>
HoverScreens::usingScreen(const std::string& id, HoverScreenChoice choice, const IDs& chosen, const IDs& knownNotchIDs)
{
    IDs picked;
    switch (choice) {
    case HoverScreenChoice::every:
        // Under every, the screen is allowed already, so nothing changes.
        return {choice, chosen};
    case HoverScreenChoice::notchOnly:
        // Moving from notchOnly to chosen carries the known notch screens over, so they are still
        // allowed once they reconnect.
        picked = knownNotchIDs;
        break;
    case HoverScreenChoice::chosen:
        picked = chosen;
        break;
    }
    picked.insert(id);
    return {HoverScreenChoice::chosen, picked};
}

// A union: earlier picks survive even when unplugged, and the screens allowed under the old choice
// are added.
HoverScreens::IDs HoverScreens::startingChoice(HoverScreenChoice from, const IDs& chosen,
                                               const std::vector<Display>& connected)
{
    IDs result = chosen;
    const IDs a = allowed(from, chosen, connected);
    result.insert(a.begin(), a.end());
    return result;
}

std::map<std::string, std::string> HoverScreens::labels(const std::vector<Display>& displays)
{
    // Groups by name, each in input order, the groups in order of first appearance.
    std::vector<std::vector<const Display*>> groups;
    // The groups hold pointers into displays, which stay valid because the vector isn't changed
    // during the call.
    for (const auto& d : displays) {
        auto group =
            std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.front()->name == d.name; });
        if (group == groups.end())
            groups.push_back({&d});
        else
            group->push_back(&d);
    }

    std::map<std::string, std::string> result;
    for (auto& group : groups) {
        const std::size_t n = group.size();
        if (n == 1) {
            result[group.front()->id] = group.front()->name;
            continue;
        }
        // These are iterators into the group, so they have to be read before the sorts below move
        // its elements.
        const auto [minX, maxX] = std::minmax_element(
            group.begin(), group.end(), [](auto* a, auto* b) { return a->frame.midX() < b->frame.midX(); });
        const auto [minY, maxY] = std::minmax_element(
            group.begin(), group.end(), [](auto* a, auto* b) { return a->frame.midY() < b->frame.midY(); });
        // The wider spread of centres decides: centres at (0, 0) and (1920, 200) make a row. A tie
        // also counts as a row.
        const bool horizontal =
            (*maxY)->frame.midY() - (*minY)->frame.midY() <= (*maxX)->frame.midX() - (*minX)->frame.midX();
        if (horizontal) {
            std::stable_sort(group.begin(), group.end(),
                             [](auto* a, auto* b) { return a->frame.midX() < b->frame.midX(); });
        } else {
            // Descending, because y grows upward and the topmost screen must come first.
            std::stable_sort(group.begin(), group.end(),
                             [](auto* a, auto* b) { return a->frame.midY() > b->frame.midY(); });
        }
        for (std::size_t i = 0; i < n; ++i) {
            result[group[i]->id] = group[i]->name + " (" + positionWord(i, n, horizontal) + ")";
        }
    }
    return result;
}

bool HoverScreens::Notice::shouldAsk(bool stranded, bool hoverOn, const IDs& connectedIDs)
{
    if (!stranded) {
        // Forgetting the set here means that being stranded again with the same screens asks
        // again.
        askedFor_.reset();
        return false;
    }
    // While hover is off nothing is recorded, so the question still comes once it is turned on. An
    // empty optional never equals a set, so the first time always passes the second test.
    if (!hoverOn || askedFor_ == connectedIDs)
        return false;
    askedFor_ = connectedIDs;
    return true;
}

}
