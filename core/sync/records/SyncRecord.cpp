/*
 * Looks up, replaces and compares the stamped fields of a record. The getters return pointers into
 * the map, which hold until that field is set again or removed.
 */
#include "core/sync/records/SyncRecord.h"

#include "core/sync/records/SyncText.h"

namespace morvel {

const SyncValue* SyncRecord::value(std::string_view key) const
{
    const auto it = fields.find(key);
    if (it == fields.end() || !it->second.value)
        return nullptr;
    return &*it->second.value;
}

const std::string* SyncRecord::stringValue(std::string_view key) const
{
    const auto* v = value(key);
    return v ? v->stringIf() : nullptr;
}

const double* SyncRecord::dateValue(std::string_view key) const
{
    const auto* v = value(key);
    return v ? v->dateIf() : nullptr;
}

void SyncRecord::set(std::string_view key, std::optional<SyncValue> newValue, double at, std::string_view by)
{
    SyncField field{std::move(newValue), at, std::string(by)};
    // The map's transparent comparison finds the field by string_view; a key string is built just
    // for a new field.
    if (const auto it = fields.find(key); it != fields.end())
        it->second = std::move(field);
    else
        fields.emplace(std::string(key), std::move(field));
}

bool operator==(const SyncRecord& a, const SyncRecord& b)
{
    // Ids match under canonical equivalence, field names byte for byte.
    return a.type == b.type && SyncText::equal(a.id, b.id) && a.deletion == b.deletion && a.fields == b.fields;
}

}
