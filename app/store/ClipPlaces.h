#pragma once
#include "app/store/ClipItem.h"
#include "core/base/Uuid.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace morvel {

// Where each clip of the history is, by its id, without walking the list. Every clip carries a
// serial that falls from the front of the list to its back (spaced, so that a clip put between two
// rarely needs the others numbered again); a table of 8-byte entries (a tag from the id's hash and
// the serial, open addressing) leads from an id to its serial, and a binary search of the list from
// the serial to the place. A tag shared by two ids is told apart by the clip the search finds.
// The list's owner tells every change: a clip put in (or moved), clips appended, a clip about to
// leave, the whole list reordered or emptied.
class ClipPlaces {
public:
    std::optional<std::size_t> find(const ClipList& items, const Uuid& id) const;

    // The clip at `place` was just put there, new or moved from elsewhere in the list.
    void inserted(ClipList& items, std::size_t place);
    // The clips from `from` to the end were just appended.
    void appended(ClipList& items, std::size_t from);
    // The clip is leaving the list (its serial is still its own).
    void removing(const ClipItem& item);
    // The list was reordered or replaced: every clip is numbered afresh.
    void renumber(ClipList& items);
    void clear();

    // The table's memory.
    std::size_t bytes() const { return table_.capacity() * sizeof(std::uint64_t); }

private:
    static std::uint32_t tagOf(const Uuid& id);
    std::size_t home(std::uint32_t tag) const;
    void add(std::uint32_t tag, std::uint32_t serial);
    void drop(std::uint32_t tag, std::uint32_t serial);
    // Room for this many entries.
    void reserve(std::size_t entries);
    void rehash(std::size_t length);
    std::optional<std::size_t> placeOf(const ClipList& items, std::uint32_t serial) const;

    std::vector<std::uint64_t> table_;  // tag << 32 | serial; 0 is an empty slot
    std::size_t count_ = 0;
    // The space between neighbours as last numbered.
    std::uint32_t step_ = maxStep;
    static constexpr std::uint32_t maxStep = 1024;
};

}
