#pragma once
#include "app/store/ClipItem.h"
#include "core/store/ListJournal.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace morvel {

// The sidebar's counts of a list of clips by category, pinboard and source, with the program of
// each source's newest clip. Each clip's part is kept by its place, so a change that the list's
// journal tells by its places is counted by the clips it inserted, removed or changed; any other
// counts every clip again.
class LibrarySidebarCounts {
public:
    struct Source {
        int count = 0;
        std::optional<std::string> appID;
        bool operator==(const Source&) const = default;
    };

    // Counts the list as of the journal's last change.
    void follow(const ClipList& items, const ListJournal& journal);
    // Nothing counted, the memory given back.
    void clear();

    int total() const { return static_cast<int>(facts_.size()); }
    int category(ClipCategory category) const { return byCategory_[static_cast<std::size_t>(category)]; }
    int pinboard(const std::string& name) const;
    // The sources that hold clips, ordered by the bytes of their names' UTF-8 (code point order).
    std::map<std::string, Source> sources() const;

private:
    static constexpr std::int32_t none = -1;
    // What a clip adds to the counts; names by their index in `names_`.
    struct Facts {
        std::int32_t pinboard = none;
        std::int32_t source = none;
        std::int32_t appID = none;
        ClipCategory category = ClipCategory::text;
    };
    Facts factsOf(const ClipItem& item);
    std::int32_t named(const std::optional<std::string>& name);
    void count(const Facts& facts, int by);
    void recount(const ClipList& items);
    // False when the edits do not fit the list.
    bool apply(const ClipList& items, const std::vector<ListJournal::Edit>& edits);

    std::deque<Facts> facts_;  // by place in the list
    std::optional<std::uint64_t> serial_;
    std::vector<std::string> names_;
    std::unordered_map<std::string, std::int32_t> nameIndex_;
    std::array<int, 9> byCategory_{};
    std::vector<int> byPinboard_;          // by name
    std::vector<int> bySource_;            // by name
    std::vector<std::int32_t> newestApp_;  // by source name: the app of its newest clip
};

}
