#pragma once
#include "core/sync/records/SyncValue.h"

#include <optional>
#include <string>

namespace morvel {

// One field of a record: its value (absent when cleared) and the stamp of its last write.
struct SyncField {
    std::optional<SyncValue> value;
    double modifiedAt = 0;
    std::string device;

    friend bool operator==(const SyncField& a, const SyncField& b);
};

}
