/*
 * Counts the clips per category, pinboard and source, so that the sidebar needn't count the whole
 * list again after a small change. follow() brings the counts up to a list by replaying the
 * journal's edits since the last serial, and counts afresh when that isn't possible. Names are
 * stored once and referred to by index. `facts_` holds what each clip was counted as, in list
 * order, so that a clip that is gone or changed can be taken off again.
 */
#include "app/library/LibrarySidebarCounts.h"

#include <algorithm>

namespace morvel {

void LibrarySidebarCounts::follow(const ClipList& items, const ListJournal& journal)
{
    const auto edits = serial_ ? journal.since(*serial_) : std::nullopt;
    // apply() may give up with the counts half changed, which recount() makes good by clearing
    // everything first.
    if (!edits || !apply(items, *edits))
        recount(items);
    serial_ = journal.serial();
}

void LibrarySidebarCounts::clear() { *this = LibrarySidebarCounts(); }

int LibrarySidebarCounts::pinboard(const std::string& name) const
{
    const auto found = nameIndex_.find(name);
    return found == nameIndex_.end() ? 0 : byPinboard_[static_cast<std::size_t>(found->second)];
}

std::map<std::string, LibrarySidebarCounts::Source> LibrarySidebarCounts::sources() const
{
    std::map<std::string, Source> sources;
    // A name used just for a pinboard or an app id, or whose clips are gone, has a count of 0 here
    // and is left out.
    for (std::size_t name = 0; name < bySource_.size(); ++name)
        if (bySource_[name] > 0) {
            const std::int32_t app = newestApp_[name];
            sources[names_[name]] = {bySource_[name],
                                     app == none ? std::nullopt : std::optional(names_[static_cast<std::size_t>(app)])};
        }
    return sources;
}

std::int32_t LibrarySidebarCounts::named(const std::optional<std::string>& name)
{
    if (!name)
        return none;
    const auto [found, added] = nameIndex_.try_emplace(*name, static_cast<std::int32_t>(names_.size()));
    // Pinboards, sources and app ids share these indices, so the three vectors must grow together
    // with `names_`.
    if (added) {
        names_.push_back(*name);
        byPinboard_.push_back(0);
        bySource_.push_back(0);
        newestApp_.push_back(none);
    }
    return found->second;
}

LibrarySidebarCounts::Facts LibrarySidebarCounts::factsOf(const ClipItem& item)
{
    const ClipDetails& details = item.details();
    return {named(details.pinboardName), named(details.sourceApp), named(details.sourceAppID), item.category};
}

void LibrarySidebarCounts::count(const Facts& facts, int by)
{
    byCategory_[static_cast<std::size_t>(facts.category)] += by;
    if (facts.pinboard != none)
        byPinboard_[static_cast<std::size_t>(facts.pinboard)] += by;
    if (facts.source != none)
        bySource_[static_cast<std::size_t>(facts.source)] += by;
}

void LibrarySidebarCounts::recount(const ClipList& items)
{
    clear();
    for (const ClipItem& item : items) {
        const Facts facts = factsOf(item);
        // Clips come newest first.
        if (facts.source != none && bySource_[static_cast<std::size_t>(facts.source)] == 0)
            newestApp_[static_cast<std::size_t>(facts.source)] = facts.appID;
        count(facts, 1);
        facts_.push_back(facts);
    }
}

bool LibrarySidebarCounts::apply(const ClipList& items, const std::vector<ListJournal::Edit>& edits)
{
    // The places whose clips are new or changed, counted once every edit is applied.
    std::vector<std::size_t> fresh;
    std::vector<std::int32_t> sources;  // whose newest clip may have changed
    // A place in `fresh` hasn't been counted yet, so there is nothing to take off: a clip inserted
    // and then removed in the same batch leaves the counts alone.
    const auto uncount = [&](std::size_t place) {
        const auto found = std::find(fresh.begin(), fresh.end(), place);
        if (found != fresh.end()) {
            fresh.erase(found);
            return;
        }
        count(facts_[place], -1);
        sources.push_back(facts_[place].source);
    };
    for (const ListJournal::Edit& edit : edits) {
        const std::size_t place = edit.place;
        // An insert may name the place just past the end; a change or a removal needs a clip
        // there.
        if (place > facts_.size() || (edit.kind != ListJournal::Edit::Kind::insert && place == facts_.size()))
            return false;
        const auto at = facts_.begin() + static_cast<std::ptrdiff_t>(place);
        switch (edit.kind) {
        case ListJournal::Edit::Kind::insert:
            // `fresh` must follow its clips: with 3 waiting, an insert at 1 moves it to 4, while a
            // removal at 1 would move it to 2.
            for (std::size_t& later : fresh)
                later += later >= place ? 1 : 0;
            facts_.insert(at, Facts());
            break;
        case ListJournal::Edit::Kind::remove:
            uncount(place);
            for (std::size_t& later : fresh)
                later -= later > place ? 1 : 0;
            facts_.erase(at);
            continue;
        case ListJournal::Edit::Kind::change:
            uncount(place);
            break;
        }
        fresh.push_back(place);
    }
    // `items` is the list after the last edit, so places can be looked up in it from here on,
    // provided the sizes agree.
    if (facts_.size() != items.size())
        return false;
    for (const std::size_t place : fresh) {
        facts_[place] = factsOf(items[place]);
        count(facts_[place], 1);
        sources.push_back(facts_[place].source);
    }
    // A source's newest clip is its first in the list.
    std::erase(sources, none);
    std::sort(sources.begin(), sources.end());
    sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
    for (const std::int32_t source : sources) {
        std::int32_t& app = newestApp_[static_cast<std::size_t>(source)];
        app = none;
        if (bySource_[static_cast<std::size_t>(source)] == 0)
            continue;
        // The count above 0 means that some clip has this source, so the search finds one.
        const auto first =
            std::find_if(facts_.begin(), facts_.end(), [source](const Facts& f) { return f.source == source; });
        app = first->appID;
    }
    return true;
}

}
