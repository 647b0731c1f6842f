#pragma once
#include <string>
#include <string_view>

namespace morvel {

// Strings of the clip model compare by Unicode canonical equivalence; equal bytes short-cut.
bool canonicallyEqual(std::string_view a, std::string_view b);

}
