#pragma once
#include "app/store/ClipItem.h"
#include "core/base/Uuid.h"

#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

namespace morvel {

// The stored texts by the forms the duplicate rule compares: the NFC form as given and the NFC
// form with white space trimmed from both ends. A lookup names every clip that may be the same
// text (hashes can collide, so the caller still compares); a clip that is the same text is
// always named. Kept as sorted arrays (24 bytes a form) rather than a hash map of nodes: one for
// each batch of the history as it was read, taken as it is (copies go into the last). Merging each
// batch into one array moved all of it (the keys are hashes) on the main thread, batch after
// batch; a lookup in a few dozen arrays costs a copy nothing it notices.
class TextDuplicateIndex {
public:
    using Keys = std::vector<std::uint64_t>;
    struct Entry {
        std::uint64_t key;
        Uuid id;
        auto operator<=>(const Entry&) const = default;
    };
    // The keys of many texts, sorted (any thread), to be merged in one pass.
    using Entries = std::vector<Entry>;

    // The keys of a text: what add() and candidates() work out from it (any thread).
    static Keys keys(std::string_view text);

    void add(const Uuid& id, std::string_view text) { add(id, keys(text)); }
    void add(const Uuid& id, const Keys& textKeys);
    // Many at once (a batch of the history as it is read): the entries are sorted where they were
    // made, so the index only takes them. Their clips are not in the index yet.
    static void append(Entries& entries, const Uuid& id, const Keys& textKeys);
    static void sort(Entries& entries);
    void merge(Entries sorted);
    void remove(const Uuid& id, std::string_view text);
    void clear() { runs_.clear(); }
    std::set<Uuid> candidates(std::string_view text) const { return candidates(keys(text)); }
    std::set<Uuid> candidates(const Keys& textKeys) const;
    std::size_t size() const;

private:
    static void mergeInto(Entries& into, const Entries& sorted);

    // Each sorted; single adds go into the last.
    std::vector<Entries> runs_;
};

}
