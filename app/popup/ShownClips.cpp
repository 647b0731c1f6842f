/*
 * Serves clips from whichever source it was given, and turns a ClipList into clip pointers once,
 * on the first call of all().
 */
#include "app/popup/ShownClips.h"

#include <utility>

namespace morvel {

ShownClips::ShownClips(std::vector<const ClipItem*> clips) : clips_(std::move(clips)) {}

ShownClips::ShownClips(const ClipList& list, std::vector<std::uint32_t> places)
    : list_(&list)
    , places_(std::move(places))
{
}

ShownClips ShownClips::every(const ClipList& list)
{
    ShownClips shown(list, {});
    // For an empty list every_ stays 0, and size() falls back to the empty places_, also 0.
    shown.every_ = list.size();
    return shown;
}

const std::vector<const ClipItem*>& ShownClips::all() const
{
    if (!list_ || made_)
        return clips_;
    clips_.reserve(size());
    for (std::size_t i = 0; i < size(); ++i)
        clips_.push_back((*this)[i]);
    made_ = true;
    return clips_;
}

}
