#pragma once
#include "core/base/Uuid.h"

#include <map>
#include <string_view>

namespace morvel {

// Whether a text clip's opening overflows a card: more than the given lines at the given width in
// the card's text font, or cut short of the whole text by more than 40 characters. The first
// answer for a clip stands for the life of the process. Main thread only.
class TextOverflow {
public:
    static bool exceedsCard(const Uuid& id, std::string_view text, double width, int lines);
    // The measurement itself, without the cache.
    static bool measure(std::string_view text, double width, int lines);

private:
    static std::map<Uuid, bool>& cache();
};

}
