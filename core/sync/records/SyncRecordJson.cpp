/*
 * Converts sync records to JSON and back, as a tree or as text. Encoding leaves out what is
 * absent; decoding walks the same shape with SyncJsonReader and throws at the first mismatch.
 * decodeOrThrow lets that error escape to an enclosing decoder, while decode and fromText return
 * it as a SyncResult. What is left out has meaning: a field without a value is a cleared one, and
 * a record without a deletion is live.
 */
#include "core/sync/records/SyncRecordJson.h"

#include "core/base/Json.h"
#include "core/base/NamedEnum.h"
#include "core/sync/records/SyncJsonReader.h"
#include "core/sync/records/SyncRecordId.h"

#include <array>

namespace morvel {
namespace {

using JsonValue = nlohmann::json;
using Kind = SyncDecodingError::Kind;

using Case = SyncValue::Case;

// The key that names a value's case in its JSON form.
constexpr EnumNames<Case, 5> caseKeys{{
    {Case::string, "string"},
    {Case::integer, "int"},
    {Case::boolean, "bool"},
    {Case::date, "date"},
    {Case::data, "data"},
}};

// Wraps the payload in the key of its case, so fromInt(5) becomes {"int":{"_0":5}} and a date
// stays distinct from an integer. The dereferences rely on the switch having picked the accessor
// of the stored case.
JsonValue encodeValue(const SyncValue& value)
{
    JsonValue payload;
    switch (value.valueCase()) {
    case SyncValue::Case::string:
        payload = *value.stringIf();
        break;
    case SyncValue::Case::integer:
        payload = *value.intValue();
        break;
    case SyncValue::Case::boolean:
        payload = *value.boolValue();
        break;
    case SyncValue::Case::date:
        payload = *value.dateIf();
        break;
    case SyncValue::Case::data:
        payload = SyncJsonText::base64(*value.dataIf());
        break;
    }
    const auto key = nameOf(caseKeys, value.valueCase());
    return JsonValue{{std::string(key), JsonValue{{"_0", std::move(payload)}}}};
}

SyncValue decodeValue(const JsonValue& json)
{
    SyncJsonReader reader(json, "a value");
    std::string_view found;
    Case valueCase = Case::data;
    int count = 0;
    // Counts all case keys instead of stopping at the first, so {} with a count of 0 and an object
    // holding both "int" and "bool" with a count of 2 are refused alike. Keys outside the table
    // are not counted.
    for (const auto& [c, key] : caseKeys) {
        if (json.contains(key)) {
            found = key;
            valueCase = c;
            ++count;
        }
    }
    if (count != 1)
        SyncJsonReader::fail(Kind::typeMismatch, "Invalid number of keys found, expected one.");
    // A null under the case key was counted above and fails here as a typeMismatch.
    const SyncJsonReader payload(reader.object(found), found);
    const JsonValue& raw = payload.required("_0");
    switch (valueCase) {
    case Case::string:
        return SyncValue::fromString(SyncJsonReader::stringOf(raw, "_0"));
    case Case::integer:
        return SyncValue::fromInt(SyncJsonReader::integerOf(raw, "_0"));
    case Case::boolean:
        return SyncValue::fromBool(SyncJsonReader::booleanOf(raw, "_0"));
    case Case::date:
        return SyncValue::fromDate(SyncJsonReader::dateOf(raw, "_0"));
    case Case::data:
        break;
    }
    return SyncValue::fromData(SyncJsonReader::dataOf(raw, "_0"));
}

SyncField decodeField(const JsonValue& json)
{
    const SyncJsonReader reader(json, "a field");
    SyncField field;
    field.modifiedAt = reader.date("modifiedAt");
    field.device = reader.string("device");
    // Without a value the field is still returned with its stamp, which is how a clear survives
    // the round trip.
    if (const JsonValue* value = reader.optional("value"))
        field.value = decodeValue(*value);
    return field;
}

SyncDeletion decodeDeletion(const JsonValue& json)
{
    const SyncJsonReader reader(json, "a deletion");
    SyncDeletion deletion;
    deletion.at = reader.date("at");
    deletion.device = reader.string("device");
    deletion.reason = reader.named("reason", SyncDeletionReasons::fromString, "deletion reason");
    return deletion;
}

}

JsonValue SyncRecordJson::encode(const SyncRecord& record)
{
    // An explicit object, since a default JSON value is null and the decoder would reject null
    // "fields" for a record that has none.
    JsonValue fields = JsonValue::object();
    for (const auto& [name, field] : record.fields) {
        JsonValue encoded{{"modifiedAt", field.modifiedAt}, {"device", field.device}};
        if (field.value)
            encoded["value"] = encodeValue(*field.value);
        fields[name] = std::move(encoded);
    }
    JsonValue json{{"id", record.id}, {"type", SyncRecordTypes::toString(record.type)}, {"fields", std::move(fields)}};
    if (record.deletion) {
        json["deletion"] = JsonValue{{"at", record.deletion->at},
                                     {"device", record.deletion->device},
                                     {"reason", SyncDeletionReasons::toString(record.deletion->reason)}};
    }
    return json;
}

SyncRecord SyncRecordJson::decodeOrThrow(const JsonValue& json)
{
    const SyncJsonReader reader(json, "a record");
    SyncRecord record;
    record.id = reader.string("id");
    // The type is read before the id is checked because the rule depends on it: preferences and
    // device records may have any string as id.
    record.type = reader.named("type", SyncRecordTypes::fromString, "record type");
    // Clip and pinboard ids later name files.
    if ((record.type == SyncRecordType::clip || record.type == SyncRecordType::pinboard)
        && !SyncRecordId::isCanonical(record.id))
        SyncJsonReader::fail(Kind::dataCorrupted, "The record id \"" + record.id + "\" is not a canonical UUID.");
    for (const auto& [name, field] : reader.object("fields").items())
        record.fields.emplace(name, decodeField(field));
    if (const JsonValue* deletion = reader.optional("deletion"))
        record.deletion = decodeDeletion(*deletion);
    return record;
}

SyncResult<SyncRecord, SyncDecodingError> SyncRecordJson::decode(const JsonValue& json)
{
    // Catches SyncDecodingError alone; other exceptions, such as a failed allocation, pass to the
    // caller.
    try {
        return decodeOrThrow(json);
    } catch (const SyncDecodingError& error) {
        return error;
    }
}

std::string SyncRecordJson::toText(const SyncRecord& record) { return SyncJsonText::dump(encode(record)); }

SyncResult<SyncRecord, SyncDecodingError> SyncRecordJson::fromText(std::string_view text)
{
    const auto json = Json::parse(text);
    if (!json)
        return SyncDecodingError{Kind::dataCorrupted, "The given data was not valid JSON."};
    return decode(*json);
}

}
