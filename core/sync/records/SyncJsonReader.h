#pragma once
#include "core/base/Json.h"
#include "core/sync/records/SyncDecodingError.h"
#include "core/sync/records/SyncValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvel {

// Typed reads of one JSON object for the sync decoders, by base's Json rules. A failed read throws
// SyncDecodingError; the public decoders catch it and hand it back as a result. Null counts as a
// missing member.
class SyncJsonReader {
public:
    SyncJsonReader(const Json::Value& object, std::string_view what);

    const Json::Value& required(std::string_view key) const;
    const Json::Value* optional(std::string_view key) const;

    std::string string(std::string_view key) const { return stringOf(required(key), key); }
    double date(std::string_view key) const { return dateOf(required(key), key); }
    std::int64_t integer(std::string_view key) const { return integerOf(required(key), key); }
    bool boolean(std::string_view key) const { return booleanOf(required(key), key); }
    const Json::Value& object(std::string_view key) const;
    // A string naming a case of an enumeration, read by its fromString; a string that names none
    // is dataCorrupted: "\"<text>\" is not a valid <what>."
    template <class E>
    E named(std::string_view key, std::optional<E> (*fromString)(std::string_view), std::string_view what) const
    {
        const std::string raw = string(key);
        const std::optional<E> value = fromString(raw);
        if (!value)
            unnamed(raw, what);
        return *value;
    }

    std::optional<std::string> optionalString(std::string_view key) const;
    std::optional<std::int64_t> optionalInteger(std::string_view key) const;
    std::optional<SyncBytes> optionalData(std::string_view key) const;

    static std::string stringOf(const Json::Value& value, std::string_view key);
    static double dateOf(const Json::Value& value, std::string_view key);
    static std::int64_t integerOf(const Json::Value& value, std::string_view key);
    static bool booleanOf(const Json::Value& value, std::string_view key);
    static SyncBytes dataOf(const Json::Value& value, std::string_view key);

    [[noreturn]] static void fail(SyncDecodingError::Kind kind, std::string description);
    [[noreturn]] static void mismatch(std::string_view expected, std::string_view key);
    [[noreturn]] static void unnamed(std::string_view raw, std::string_view what);

private:
    const Json::Value& object_;
};

// Writing sync documents: never fails (invalid UTF-8 is replaced); bytes as standard Base64.
struct SyncJsonText {
    static std::string dump(const Json::Value& json);
    static std::string base64(const SyncBytes& bytes);
};

}
