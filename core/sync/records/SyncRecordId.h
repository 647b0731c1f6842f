#pragma once
#include <string_view>

namespace morvel {

// Clip and pinboard ids name files, so only the canonical upper-case UUID form is accepted from outside.
struct SyncRecordId {
    static bool isCanonical(std::string_view id);
};

}
