/*
 * Keeps the order of the strip's pills as a list of string keys, whose prefix tells pinboards from
 * categories. A saved order is merged with the keys that exist now, then changed by dragging or
 * renaming. These functions hold no state: each returns a new list and leaves its input alone.
 */
#include "core/popup/StripOrder.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace morvel {

namespace {

constexpr std::string_view categoryPrefix = "category:";
constexpr std::string_view pinboardPrefix = "pinboard:";

}

std::string StripOrder::categoryKey(const std::string& rawValue) { return std::string(categoryPrefix) + rawValue; }

std::string StripOrder::pinboardKey(const std::string& name) { return std::string(pinboardPrefix) + name; }

bool StripOrder::isPinboard(const std::string& key) { return key.starts_with(pinboardPrefix); }

std::optional<std::string> StripOrder::pinboardName(const std::string& key)
{
    if (!isPinboard(key))
        return std::nullopt;
    return key.substr(pinboardPrefix.size());
}

std::vector<std::string> StripOrder::arranged(const std::vector<std::string>& saved,
                                              const std::vector<std::string>& categories,
                                              const std::vector<std::string>& pinboards, bool reminders)
{
    std::set<std::string> valid(categories.begin(), categories.end());
    valid.insert(pinboards.begin(), pinboards.end());
    if (reminders)
        valid.insert(remindersKey);

    std::vector<std::string> row;
    std::set<std::string> placed;
    for (const std::string& key : saved) {
        // Drops saved keys that no longer exist and repeats of a key, keeping the first.
        if (valid.contains(key) && placed.insert(key).second)
            row.push_back(key);
    }
    // Reminders keep their saved place; only when the saved order lacks them do they go to the
    // front.
    if (reminders && placed.insert(remindersKey).second)
        row.insert(row.begin(), remindersKey);

    for (const std::string& key : categories) {
        if (!placed.insert(key).second)
            continue;
        // After the last pill that is neither a pinboard nor reminders; else after the last
        // reminders; else at the front.
        auto isCategoryLike = [](const std::string& k) { return !isPinboard(k) && k != remindersKey; };
        // Searching from the back puts a new category behind the existing ones and ahead of the
        // pinboards after them. Reminders, pinboard A plus a new category gives reminders,
        // category, pinboard A; the next new category then lands behind that one.
        auto last = std::find_if(row.rbegin(), row.rend(), isCategoryLike);
        if (last == row.rend())
            last = std::find(row.rbegin(), row.rend(), std::string(remindersKey));
        // The base of a reverse iterator points just past the element found, and at the front when
        // nothing was found, so one insert serves all three cases.
        row.insert(last.base(), key);
    }
    for (const std::string& key : pinboards) {
        if (placed.insert(key).second)
            row.push_back(key);
    }
    return row;
}

std::vector<std::string> StripOrder::reordered(const std::vector<std::string>& order, const std::string& dragging,
                                               double pointerX, const std::map<std::string, double>& centres)
{
    if (std::find(order.begin(), order.end(), dragging) == order.end())
        return order;
    std::vector<std::string> others;
    std::size_t leftOfPointer = 0;
    for (const std::string& key : order) {
        if (key == dragging)
            continue;
        others.push_back(key);
        const auto centre = centres.find(key);
        // The count of centres left of the pointer becomes the new index. With A, B, C at 50, 150,
        // 250 and A dragged to 200, only B counts, giving B, A, C. A key without a centre is not
        // counted.
        if (centre != centres.end() && centre->second < pointerX)
            ++leftOfPointer;
    }
    others.insert(others.begin() + std::ptrdiff_t(std::min(leftOfPointer, others.size())), dragging);
    return others;
}

std::vector<std::string> StripOrder::renamingPinboard(const std::vector<std::string>& order, const std::string& from,
                                                      const std::string& to)
{
    // Compares whole prefixed keys, so a category with the same name is untouched and the pinboard
    // keeps its place.
    const std::string oldKey = pinboardKey(from);
    std::vector<std::string> result = order;
    for (std::string& key : result) {
        if (key == oldKey)
            key = pinboardKey(to);
    }
    return result;
}

}
