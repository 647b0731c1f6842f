#pragma once
#include "core/base/Uuid.h"

#include <cstdint>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace morvel {

// The stored texts by the forms the duplicate rule compares: the NFC form as given and the NFC
// form with white space trimmed from both ends. A lookup names every clip that may be the same
// text (hashes can collide, so the caller still compares); a clip that is the same text is
// always named.
class TextDuplicateIndex {
public:
    void add(const Uuid& id, std::string_view text);
    void remove(const Uuid& id, std::string_view text);
    void clear() { ids_.clear(); }
    std::set<Uuid> candidates(std::string_view text) const;
    std::size_t size() const { return ids_.size(); }

private:
    static std::vector<std::uint64_t> keys(std::string_view text);

    std::unordered_multimap<std::uint64_t, Uuid> ids_;
};

}
