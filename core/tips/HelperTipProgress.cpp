/*
 * Keeps the history that HelperTipPolicy judges by, and moves it to and from JSON. The record
 * methods update counters, sets and times as things happen, trimming what would otherwise grow
 * without limit. Writing leaves out the two optional times when they are unset; reading accepts
 * either a complete record or nothing, so a half-read history never reaches the caller.
 */
#include "core/tips/HelperTipProgress.h"

#include <algorithm>

#include "core/base/Json.h"
#include "core/tips/HelperTipPolicy.h"

namespace morvel {

void HelperTipProgress::recordOpen(Instant now)
{
    if (!firstSeen)
        firstSeen = now;
    // Old opens go before the new one is added, so the list's size is the number of opens in the
    // window. An open exactly 120 seconds old still stays.
    std::erase_if(opens, [now](Instant open) { return now - open > HelperTipPolicy::busyWindow; });
    opens.push_back(now);
}

void HelperTipProgress::recordPick(const std::string& clipID, std::optional<std::int64_t> position)
{
    // Tested before counting, even for a clip already in the map, so the map never passes 500
    // entries. With 500 held, the next pick clears them and leaves that clip alone with a count of
    // 1.
    if (pasteCounts.size() >= static_cast<std::size_t>(HelperTipPolicy::rememberedClips))
        pasteCounts.clear();
    ++pasteCounts[clipID];
    // Without a position the paste still counts for the clip, but not as an early pick.
    if (position && *position < HelperTipPolicy::earlyCards)
        ++earlyPicks;
}

void HelperTipProgress::recordShown(std::optional<HelperTip> tip, Instant now)
{
    if (tip)
        shown.insert(*tip);
    // Set even when no tip is given, so such a call also starts the wait before the next tip.
    lastShownAt = now;
}

void HelperTipProgress::recordClosed() { ++closedInARow; }

void HelperTipProgress::recordUsed(HelperTip tip)
{
    used.insert(tip);
    // Using a feature ends the run of closes, which lifts the longer wait they caused.
    closedInARow = 0;
}

namespace {

Json::Value tipArray(const std::set<HelperTip>& tips)
{
    Json::Value array = Json::Value::array();
    for (HelperTip tip : tips)
        array.push_back(std::string(toString(tip)));
    return array;
}

// Nothing when the member is not an array of tip names.
std::optional<std::set<HelperTip>> readTips(const Json::Value* array)
{
    if (!array)
        return std::nullopt;
    std::set<HelperTip> tips;
    for (const auto& element : *array) {
        const auto name = Json::asString(element);
        const auto tip = name ? helperTipFromString(*name) : std::nullopt;
        // One unknown name refuses the whole set, and with it the record. A repeated name does no
        // harm, since the set keeps one.
        if (!tip)
            return std::nullopt;
        tips.insert(*tip);
    }
    return tips;
}

}

std::optional<std::string> HelperTipProgress::toJson() const
{
    Json::Value object = Json::Value::object();
    if (firstSeen)
        object["firstSeen"] = *firstSeen;
    object["shown"] = tipArray(shown);
    object["used"] = tipArray(used);
    if (lastShownAt)
        object["lastShownAt"] = *lastShownAt;
    object["closedInARow"] = closedInARow;
    object["earlyPicks"] = earlyPicks;
    object["opens"] = opens;
    object["pasteCounts"] = Json::Value(pasteCounts);
    return Json::write(object);
}

std::optional<HelperTipProgress> HelperTipProgress::fromJson(std::string_view text)
{
    const auto value = Json::parse(text);
    if (!value)
        return std::nullopt;
    JsonFields f(*value);
    HelperTipProgress progress;
    progress.firstSeen = f.optionalDouble("firstSeen");
    const auto shown = readTips(f.requiredArray("shown"));
    const auto used = readTips(f.requiredArray("used"));
    progress.lastShownAt = f.optionalDouble("lastShownAt");
    progress.closedInARow = f.requiredInt("closedInARow");
    progress.earlyPicks = f.requiredInt("earlyPicks");
    const auto* opens = f.requiredArray("opens");
    const auto* counts = f.requiredObject("pasteCounts");
    // Has to come before the loops below, which dereference opens and counts without a test of
    // their own.
    if (!f.ok() || !shown || !used)
        return std::nullopt;
    progress.shown = *shown;
    progress.used = *used;
    for (const auto& element : *opens) {
        const auto open = Json::asDouble(element);
        if (!open)
            return std::nullopt;
        progress.opens.push_back(*open);
    }
    for (const auto& [clip, count] : counts->items()) {
        const auto n = Json::asInt(count);
        if (!n)
            return std::nullopt;
        // Keys are clip ids in the same text form that dueOnCard looks up.
        progress.pasteCounts[clip] = *n;
    }
    return progress;
}

}
