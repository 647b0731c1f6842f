#pragma once
#include <string_view>

namespace morvel {

// How sync compares strings: equal under canonical equivalence, ordered by the scalar values of the
// NFC form. ASCII (ids, devices, field names) takes a fast path.
struct SyncText {
    static bool equal(std::string_view a, std::string_view b);
    // <0, 0, >0 like strcmp.
    static int compare(std::string_view a, std::string_view b);
    static bool less(std::string_view a, std::string_view b) { return compare(a, b) < 0; }
};

}
