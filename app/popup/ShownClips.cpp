#include "app/popup/ShownClips.h"

#include <utility>

namespace morvel {

ShownClips::ShownClips(std::vector<const ClipItem*> clips) : clips_(std::move(clips)) {}

ShownClips::ShownClips(const ClipList& list, std::vector<std::uint32_t> places)
    : list_(&list)
    , places_(std::move(places))
{
}

const std::vector<const ClipItem*>& ShownClips::all() const
{
    if (!list_ || made_)
        return clips_;
    clips_.reserve(places_.size());
    for (const std::uint32_t i : places_)
        clips_.push_back(&(*list_)[i]);
    made_ = true;
    return clips_;
}

}
