#pragma once
#include "core/sync/records/SyncDecodingError.h"
#include "core/sync/records/SyncRecord.h"
#include "core/sync/records/SyncResult.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace morvel {

// The one JSON form of a sync record, also nested inside the replica's state.
struct SyncRecordJson {
    static nlohmann::json encode(const SyncRecord& record);
    static SyncResult<SyncRecord, SyncDecodingError> decode(const nlohmann::json& json);

    static std::string toText(const SyncRecord& record);
    static SyncResult<SyncRecord, SyncDecodingError> fromText(std::string_view text);

    // For decoders of larger documents: throws SyncDecodingError.
    static SyncRecord decodeOrThrow(const nlohmann::json& json);
};

}
