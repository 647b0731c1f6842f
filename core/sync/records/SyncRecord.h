#pragma once
#include "core/sync/records/SyncDeletion.h"
#include "core/sync/records/SyncField.h"
#include "core/sync/records/SyncRecordType.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace morvel {

using SyncFields = std::map<std::string, SyncField, std::less<>>;

// The unit that replicas exchange: stamped fields and an optional tombstone.
struct SyncRecord {
    std::string id;
    SyncRecordType type = SyncRecordType::clip;
    SyncFields fields;
    std::optional<SyncDeletion> deletion;

    bool isDeleted() const { return deletion.has_value(); }
    // The value of a field; null when the field is missing or cleared.
    const SyncValue* value(std::string_view key) const;
    const std::string* stringValue(std::string_view key) const;
    const double* dateValue(std::string_view key) const;
    // Replaces the field whatever its stamp; no value records a clear.
    void set(std::string_view key, std::optional<SyncValue> newValue, double at, std::string_view by);

    friend bool operator==(const SyncRecord& a, const SyncRecord& b);
};

}
