#pragma once
#include "app/store/ClipItem.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace morvel {

// The clips a view shows, in order: given as the clips, as their places in a list, or as every
// clip of a list, read only as they are asked for (a million places are handed over as they are;
// the whole list of clips is made only when asked for). The places point into the list as it was
// when they were given: the owner replaces them whenever the list changes.
class ShownClips {
public:
    ShownClips() = default;
    explicit ShownClips(std::vector<const ClipItem*> clips);
    ShownClips(const ClipList& list, std::vector<std::uint32_t> places);
    // Every clip of the list, in its order.
    static ShownClips every(const ClipList& list);

    std::size_t size() const { return list_ ? (every_ ? every_ : places_.size()) : clips_.size(); }
    bool empty() const { return size() == 0; }
    const ClipItem* operator[](std::size_t i) const { return list_ ? &(*list_)[every_ ? i : places_[i]] : clips_[i]; }
    // Every clip, in order.
    const std::vector<const ClipItem*>& all() const;

private:
    const ClipList* list_ = nullptr;  // null: given as clips
    std::vector<std::uint32_t> places_;
    std::size_t every_ = 0;  // the list's length, when every clip of it is shown
    mutable std::vector<const ClipItem*> clips_;
    mutable bool made_ = false;
};

}
