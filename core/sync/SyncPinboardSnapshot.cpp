/*
 * Converts a pinboard snapshot to and from replica records and JSON, and compares two snapshots.
 * Reading a record tolerates gaps other than a missing name, while reading JSON requires every
 * member.
 */
#include "core/sync/SyncPinboardSnapshot.h"

#include "core/sync/records/SyncJsonReader.h"
#include "core/sync/sealing/SyncKey.h"
#include "core/sync/records/SyncText.h"

namespace morvel {

SyncFieldMap SyncPinboardSnapshot::fields() const
{
    // The id is left out, since operations and records carry it separately.
    SyncFieldMap map;
    map.emplace(std::string(SyncKey::name), SyncValue::fromString(name));
    map.emplace(std::string(SyncKey::order), SyncValue::fromInt(order));
    map.emplace(std::string(SyncKey::createdAt), SyncValue::fromDate(createdAt));
    return map;
}

std::optional<SyncPinboardSnapshot> SyncPinboardSnapshot::fromRecord(const SyncRecord& record)
{
    if (record.type != SyncRecordType::pinboard || record.isDeleted())
        return std::nullopt;
    const std::string* name = record.stringValue(SyncKey::name);
    if (!name)
        return std::nullopt;
    const SyncValue* order = record.value(SyncKey::order);
    const double* created = record.dateValue(SyncKey::createdAt);
    // A missing or non-integer order becomes 0 and a missing creation date the distant past, so an
    // incomplete record still gives a usable pinboard.
    return SyncPinboardSnapshot{record.id, *name, order ? order->intValue().value_or(0) : 0,
                                created ? *created : SyncDates::distantPast};
}

nlohmann::json SyncPinboardSnapshot::toJson() const
{
    return nlohmann::json{{"id", id}, {"name", name}, {"order", order}, {"createdAt", createdAt}};
}

SyncResult<SyncPinboardSnapshot, SyncDecodingError> SyncPinboardSnapshot::fromJson(const nlohmann::json& json)
{
    try {
        const SyncJsonReader reader(json, "a pinboard snapshot");
        // Braced initialisation runs left to right, so the first bad member in this order is the
        // one reported. The reader's exception ends here and becomes a result.
        return SyncPinboardSnapshot{reader.string("id"), reader.string("name"), reader.integer("order"),
                                    reader.date("createdAt")};
    } catch (const SyncDecodingError& error) {
        return error;
    }
}

bool operator==(const SyncPinboardSnapshot& a, const SyncPinboardSnapshot& b)
{
    // Texts are compared through SyncText, order and date directly.
    return SyncText::equal(a.id, b.id) && SyncText::equal(a.name, b.name) && a.order == b.order
           && a.createdAt == b.createdAt;
}

}
