/*
 * Maps record types to their text names and back. fromString tries toString on each case, so the
 * two agree; the match is exact, and "Clip" finds nothing.
 */
#include "core/sync/records/SyncRecordType.h"

namespace morvel {

std::string_view SyncRecordTypes::toString(SyncRecordType type)
{
    switch (type) {
    case SyncRecordType::clip:
        return "clip";
    case SyncRecordType::pinboard:
        return "pinboard";
    case SyncRecordType::preferences:
        return "preferences";
    case SyncRecordType::device:
        return "device";
    }
    return "clip";
}

std::optional<SyncRecordType> SyncRecordTypes::fromString(std::string_view raw)
{
    for (auto type : allCases)
        if (toString(type) == raw)
            return type;
    return std::nullopt;
}

}
