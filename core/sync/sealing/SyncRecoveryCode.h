#pragma once
#include "core/sync/records/SyncValue.h"

#include <optional>
#include <string>
#include <string_view>

namespace morvel {

// The sync key written for people: the 32 key bytes and a 2-byte check, in Crockford's Base32
// (no I, L, O or U), 55 characters in groups of five joined by hyphens. Reading ignores case, spaces
// and hyphens and takes O for 0 and I or L for 1; a typo fails the check instead of giving a wrong key.
struct SyncRecoveryCode {
    static std::string format(const SyncBytes& key);
    static std::optional<SyncBytes> parse(std::string_view code);
};

}
