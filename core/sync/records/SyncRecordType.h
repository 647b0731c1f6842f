#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace morvel {

enum class SyncRecordType { clip, pinboard, preferences, device };

struct SyncRecordTypes {
    static constexpr std::array<SyncRecordType, 4> allCases{SyncRecordType::clip, SyncRecordType::pinboard,
                                                            SyncRecordType::preferences, SyncRecordType::device};
    static std::string_view toString(SyncRecordType type);
    static std::optional<SyncRecordType> fromString(std::string_view raw);
};

}
