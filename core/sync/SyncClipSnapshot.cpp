/*
 * Carries a clip's values between a snapshot and two outer forms: the fields of a sync record, and
 * JSON. all() extends mutableFields(), and fromRecord() reads such fields back, filling in
 * defaults for several that are missing. toJson() and fromJson() are the other pair, where a
 * decoding error is returned as the result. Equality compares texts through SyncText, and
 * SyncApply relies on it to tell whether a clip needs an update.
 */
#include "core/sync/SyncClipSnapshot.h"

#include "core/sync/records/SyncJsonReader.h"
#include "core/sync/sealing/SyncKey.h"
#include "core/sync/records/SyncText.h"

namespace morvel {
namespace {

using JsonValue = nlohmann::json;

// Two absent texts are equal, but an absent one differs from an empty one.
bool sameText(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    return a.has_value() == b.has_value() && (!a || SyncText::equal(*a, *b));
}

// The same pointer, or two nulls, settles it without reading the text; otherwise the contents are
// compared, since equal texts may be held by different objects.
bool sameText(const std::shared_ptr<const HeldText>& a, const std::shared_ptr<const HeldText>& b)
{
    return a == b || (a && b && SyncText::equal(a->view(), b->view()));
}

// An absent text becomes a null pointer, which is how a snapshot says it has none; a present one
// is moved into its holder.
std::shared_ptr<const HeldText> shared(std::optional<std::string> text)
{
    return text ? std::make_shared<const OwnedText>(std::move(*text)) : nullptr;
}

// A missing key and an accessor that returns nothing look the same to the caller, so a value_or()
// after it covers both.
template <class T>
std::optional<T> read(const SyncRecord& record, std::string_view key, std::optional<T> (SyncValue::*accessor)() const)
{
    const SyncValue* value = record.value(key);
    return value ? (value->*accessor)() : std::nullopt;
}

// An absent value is still stored under its key. Such an entry says the field is cleared, while a
// key left out of the map says nothing about it.
void put(SyncFieldMap& map, std::string_view key, std::optional<SyncValue> value)
{
    map.insert_or_assign(std::string(key), std::move(value));
}

}

SyncFieldMap SyncClipSnapshot::mutableFields() const
{
    SyncFieldMap map;
    put(map, SyncKey::lastUsedAt, SyncValue::fromDate(lastUsedAt));
    put(map, SyncKey::pinboardID, pinboardID ? std::optional(SyncValue::fromString(*pinboardID)) : std::nullopt);
    // An empty note is written as cleared, just like a missing one.
    put(map, SyncKey::note, note && !note->empty() ? std::optional(SyncValue::fromString(*note)) : std::nullopt);
    put(map, SyncKey::isSensitive, SyncValue::fromBool(isSensitive));
    return map;
}

SyncFieldMap SyncClipSnapshot::all() const
{
    // These four entries and the six written unconditionally below make the minimum of 10; text,
    // source app, file name, byte count and payload key can bring it to 15.
    SyncFieldMap map = mutableFields();
    put(map, SyncKey::kind, SyncValue::fromString(kind));
    put(map, SyncKey::category, SyncValue::fromString(category));
    // From here on an absent optional value gets no entry at all, unlike the cleared "pinboardID"
    // and "note".
    if (text)
        put(map, SyncKey::text, SyncValue::fromString(std::string(text->view())));
    put(map, SyncKey::capturedAt, SyncValue::fromDate(capturedAt));
    put(map, SyncKey::contentHash, SyncValue::fromString(contentHash));
    put(map, SyncKey::origin, SyncValue::fromString(std::string(SyncOrigins::toString(origin))));
    if (sourceApp)
        put(map, SyncKey::sourceApp, SyncValue::fromString(*sourceApp));
    put(map, SyncKey::schemaVersion, SyncValue::fromInt(SyncSchema::version));
    if (fileName)
        put(map, SyncKey::fileName, SyncValue::fromString(*fileName));
    if (byteCount)
        put(map, SyncKey::byteCount, SyncValue::fromInt(*byteCount));
    if (payloadKey)
        put(map, SyncKey::payloadKey, SyncValue::fromData(*payloadKey));
    return map;
}

std::optional<SyncClipSnapshot> SyncClipSnapshot::fromRecord(const SyncRecord& record)
{
    if (record.type != SyncRecordType::clip || record.isDeleted())
        return std::nullopt;
    const std::string* kind = record.stringValue(SyncKey::kind);
    const std::string* hash = record.stringValue(SyncKey::contentHash);
    const double* captured = record.dateValue(SyncKey::capturedAt);
    // Only absence is refused: an empty "kind" or "contentHash" passes.
    if (!kind || !hash || !captured)
        return std::nullopt;
    SyncClipSnapshot snapshot;
    snapshot.id = record.id;
    snapshot.kind = *kind;
    snapshot.contentHash = *hash;
    snapshot.capturedAt = *captured;
    snapshot.category = read(record, SyncKey::category, &SyncValue::string).value_or("text");
    snapshot.text = shared(read(record, SyncKey::text, &SyncValue::string));
    // Without a date of last use the capture date stands in, so the snapshot does not fall back to
    // the zero that the member starts with.
    snapshot.lastUsedAt = read(record, SyncKey::lastUsedAt, &SyncValue::date).value_or(*captured);
    snapshot.pinboardID = read(record, SyncKey::pinboardID, &SyncValue::string);
    snapshot.note = read(record, SyncKey::note, &SyncValue::string);
    snapshot.isSensitive = read(record, SyncKey::isSensitive, &SyncValue::boolValue).value_or(false);
    const auto origin = read(record, SyncKey::origin, &SyncValue::string);
    // A missing origin, or any name but this one, reads as local rather than making the record
    // fail.
    snapshot.origin = origin == "universalClipboard" ? SyncOrigin::universalClipboard : SyncOrigin::local;
    snapshot.sourceApp = read(record, SyncKey::sourceApp, &SyncValue::string);
    snapshot.fileName = read(record, SyncKey::fileName, &SyncValue::string);
    snapshot.byteCount = read(record, SyncKey::byteCount, &SyncValue::intValue);
    snapshot.payloadKey = read(record, SyncKey::payloadKey, &SyncValue::data);
    return snapshot;
}

JsonValue SyncClipSnapshot::toJson() const
{
    JsonValue json{{"id", id},
                   {"kind", kind},
                   {"category", category},
                   {"capturedAt", capturedAt},
                   {"lastUsedAt", lastUsedAt},
                   {"contentHash", contentHash},
                   {"isSensitive", isSensitive},
                   {"origin", SyncOrigins::toString(origin)}};
    // Keys without a value are left out of the object instead of being written as null.
    const auto putOptional = [&json](const char* key, const auto& value) {
        if (value)
            json[key] = *value;
    };
    // The text sits behind a pointer to its holder, so its characters are copied out here rather
    // than through putOptional. The payload key is handled apart as well, because its raw bytes go
    // into JSON as base64.
    if (text)
        json["text"] = std::string(text->view());
    putOptional("fileName", fileName);
    putOptional("byteCount", byteCount);
    if (payloadKey)
        json["payloadKey"] = SyncJsonText::base64(*payloadKey);
    putOptional("pinboardID", pinboardID);
    putOptional("note", note);
    putOptional("sourceApp", sourceApp);
    return json;
}

SyncResult<SyncClipSnapshot, SyncDecodingError> SyncClipSnapshot::fromJson(const JsonValue& json)
{
    // The reader reports a bad value by throwing, so the first one ends the reading and no
    // half-filled snapshot gets out. Other kinds of exception pass through to the caller.
    try {
        const SyncJsonReader reader(json, "a clip snapshot");
        SyncClipSnapshot snapshot;
        snapshot.id = reader.string("id");
        snapshot.kind = reader.string("kind");
        snapshot.category = reader.string("category");
        snapshot.capturedAt = reader.date("capturedAt");
        snapshot.lastUsedAt = reader.date("lastUsedAt");
        snapshot.contentHash = reader.string("contentHash");
        snapshot.isSensitive = reader.boolean("isSensitive");
        snapshot.origin = reader.named("origin", SyncOrigins::fromString, "origin");
        snapshot.text = shared(reader.optionalString("text"));
        snapshot.fileName = reader.optionalString("fileName");
        snapshot.byteCount = reader.optionalInteger("byteCount");
        snapshot.payloadKey = reader.optionalData("payloadKey");
        snapshot.pinboardID = reader.optionalString("pinboardID");
        snapshot.note = reader.optionalString("note");
        snapshot.sourceApp = reader.optionalString("sourceApp");
        return snapshot;
    } catch (const SyncDecodingError& error) {
        return error;
    }
}

bool operator==(const SyncClipSnapshot& a, const SyncClipSnapshot& b)
{
    // A member added to the snapshot must be added here too, or a change in it alone would look
    // like no change and SyncApply would skip the update. Dates must match exactly, with no
    // tolerance.
    return SyncText::equal(a.id, b.id) && SyncText::equal(a.kind, b.kind) && SyncText::equal(a.category, b.category)
           && sameText(a.text, b.text) && sameText(a.fileName, b.fileName) && a.byteCount == b.byteCount
           && a.payloadKey == b.payloadKey && a.capturedAt == b.capturedAt && a.lastUsedAt == b.lastUsedAt
           && SyncText::equal(a.contentHash, b.contentHash) && sameText(a.pinboardID, b.pinboardID)
           && sameText(a.note, b.note) && a.isSensitive == b.isSensitive && a.origin == b.origin
           && sameText(a.sourceApp, b.sourceApp);
}

}
