/*
 * Lists the kinds of record with their text names in one table, from which the case list and both
 * conversions are drawn. SyncRecordJson writes these names, so changing one makes records encoded
 * with the old name undecodable.
 */
#pragma once
#include "core/base/NamedEnum.h"

namespace morvel {

enum class SyncRecordType { clip, pinboard, preferences, device };

inline constexpr EnumNames<SyncRecordType, 4> syncRecordTypeNames{{
    {SyncRecordType::clip, "clip"},
    {SyncRecordType::pinboard, "pinboard"},
    {SyncRecordType::preferences, "preferences"},
    {SyncRecordType::device, "device"},
}};

struct SyncRecordTypes {
    static constexpr std::array<SyncRecordType, 4> allCases = casesOf(syncRecordTypeNames);
    static constexpr std::string_view toString(SyncRecordType type) { return nameOf(syncRecordTypeNames, type); }
    static constexpr std::optional<SyncRecordType> fromString(std::string_view raw)
    {
        return caseNamed(syncRecordTypeNames, raw);
    }
};

}
