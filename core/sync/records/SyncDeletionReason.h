#pragma once
#include <optional>
#include <string_view>

namespace morvel {

enum class SyncDeletionReason { user, trim, merge, leftScope };

struct SyncDeletionReasons {
    static std::string_view toString(SyncDeletionReason reason);
    static std::optional<SyncDeletionReason> fromString(std::string_view raw);
};

}
