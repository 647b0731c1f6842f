#pragma once
#include "app/store/ClipItem.h"
#include "core/base/Calendar.h"
#include "core/content/TextClipSearch.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

// The ranked search of ClipSearch, with each clip's search fields folded once and kept between
// keystrokes. The result points into `items` and holds while the list is unchanged. The owner calls itemsChanged() whenever the list or a clip changes; the entries are
// then checked against the clips at the next search (and at least once a minute, for age texts).
class ClipSearchIndex {
public:
    void itemsChanged() { stale_ = true; }
    std::vector<const ClipItem*> matchingSearch(const ClipList& items, std::string_view query, Instant now,
                                         const Calendar& calendar);

private:
    struct Entry {
        std::vector<std::optional<std::string>> fields;
        TextClipSearch::PreparedFields prepared;
    };
    void refresh(const ClipList& items, Instant now, const Calendar& calendar);

    std::map<Uuid, Entry> entries_;
    std::vector<const Entry*> order_; // entries in list order
    std::size_t listSize_ = 0;
    bool stale_ = true;
    std::optional<Instant> refreshedAt_;
};

}
