#pragma once
#include "core/sync/SyncClipSnapshot.h"
#include "core/sync/sealing/SyncKey.h"
#include "core/sync/SyncOperation.h"
#include "core/sync/records/SyncRecord.h"
#include "core/sync/records/SyncRecordJson.h"

#include <initializer_list>
#include <ostream>
#include <optional>
#include <string>
#include <utility>

namespace morvel::test {

// One field of a test record: name, value (nullopt = cleared), stamp.
struct F {
    std::string name;
    std::optional<SyncValue> value;
    double at = 1;
    std::string by = "A";
};

inline SyncRecord record(std::string id, SyncRecordType type, std::initializer_list<F> fields,
                         std::optional<SyncDeletion> deletion = std::nullopt)
{
    SyncRecord r{std::move(id), type, {}, std::move(deletion)};
    for (const auto& f : fields)
        r.set(f.name, f.value, f.at, f.by);
    return r;
}

inline SyncValue str(std::string s) { return SyncValue::fromString(std::move(s)); }
inline SyncValue date(double d) { return SyncValue::fromDate(d); }
inline SyncValue flag(bool b) { return SyncValue::fromBool(b); }

inline SyncDeletion tomb(double at, std::string by, SyncDeletionReason reason = SyncDeletionReason::user)
{
    return SyncDeletion{at, std::move(by), reason};
}

// A live clip with a fingerprint, origin and capture date.
inline SyncRecord clip(std::string id, std::string hash, double capturedAt, std::string origin = "local")
{
    return record(std::move(id), SyncRecordType::clip,
                  {{"contentHash", str(std::move(hash))},
                   {"capturedAt", date(capturedAt)},
                   {"origin", str(std::move(origin))},
                   {"kind", str("text")}});
}

// A record holding a snapshot's field map, every field stamped (1, "A").
inline SyncRecord recordFrom(std::string id, SyncRecordType type, const SyncFieldMap& fields,
                             std::optional<SyncDeletion> deletion = std::nullopt)
{
    SyncRecord r{std::move(id), type, {}, std::move(deletion)};
    for (const auto& [key, value] : fields)
        r.set(key, value, 1, "A");
    return r;
}

// A text clip snapshot with only the required values.
inline SyncClipSnapshot clipSnapshot(std::string id, double lastUsedAt = 10)
{
    SyncClipSnapshot s;
    s.id = std::move(id);
    s.kind = "text";
    s.category = "text";
    s.capturedAt = 10;
    s.lastUsedAt = lastUsedAt;
    s.contentHash = "t:1";
    return s;
}

// Sets the given fields of a clip record.
inline SyncOperation setClip(std::string id, SyncFieldMap fields)
{
    return SyncOperation::set(std::move(id), SyncRecordType::clip, std::move(fields));
}

inline SyncRecord pinboard(std::string id, std::string name, std::optional<double> createdAt)
{
    SyncRecord r = record(std::move(id), SyncRecordType::pinboard, {{"name", str(std::move(name))}});
    if (createdAt)
        r.set("createdAt", date(*createdAt), 1, "A");
    return r;
}

}

namespace morvel {

// Readable failures: records print as their JSON.
inline void PrintTo(const SyncRecord& r, std::ostream* out) { *out << SyncRecordJson::toText(r); }

}
