#pragma once
#include "core/sync/records/SyncValue.h"

#include <map>
#include <optional>
#include <string>

namespace morvel {

// Field name to value; an entry without a value stands for a cleared field.
using SyncFieldMap = std::map<std::string, std::optional<SyncValue>, std::less<>>;

}
