// What sync reads from the cloud and from its saved state: a record, the clip and pinboard
// snapshots and the replica's state. What decodes must survive its JSON form unchanged.
#include "core/sync/SyncClipSnapshot.h"
#include "core/sync/SyncPinboardSnapshot.h"
#include "core/sync/SyncReplica.h"
#include "core/sync/records/SyncRecordJson.h"
#include "fuzz/FuzzInput.h"

using namespace morvel;

namespace {

template <class T>
void roundTrips(const nlohmann::json& json, const char* what)
{
    const auto decoded = T::fromJson(json);
    if (!decoded)
        return;
    const auto again = T::fromJson(decoded.value().toJson());
    fuzzCheck(again.ok() && again.value() == decoded.value(), what);
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto record = SyncRecordJson::fromText(text);
    if (record) {
        const auto again = SyncRecordJson::fromText(SyncRecordJson::toText(record.value()));
        fuzzCheck(again.ok() && again.value() == record.value(), "a sync record changes through its JSON form");
        SyncClipSnapshot::fromRecord(record.value());
    }

    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded())
        return 0;
    roundTrips<SyncClipSnapshot>(json, "a clip snapshot changes through its JSON form");
    roundTrips<SyncPinboardSnapshot>(json, "a pinboard snapshot changes through its JSON form");
    roundTrips<SyncReplica>(json, "a replica state changes through its JSON form");
    return 0;
}
