#pragma once
#include "core/sync/SyncDecodingError.h"
#include "core/sync/SyncValue.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvel {

// Typed reads of one JSON object for the sync decoders. A failed read throws SyncDecodingError; the
// public decoders catch it and hand it back as a result. Null counts as a missing member.
class SyncJsonReader {
public:
    using Json = nlohmann::json;

    SyncJsonReader(const Json& object, std::string_view what);

    const Json& required(std::string_view key) const;
    const Json* optional(std::string_view key) const;

    std::string string(std::string_view key) const { return stringOf(required(key), key); }
    double date(std::string_view key) const { return dateOf(required(key), key); }
    std::int64_t integer(std::string_view key) const { return integerOf(required(key), key); }
    bool boolean(std::string_view key) const { return booleanOf(required(key), key); }
    const Json& object(std::string_view key) const;

    std::optional<std::string> optionalString(std::string_view key) const;
    std::optional<std::int64_t> optionalInteger(std::string_view key) const;
    std::optional<SyncBytes> optionalData(std::string_view key) const;

    static std::string stringOf(const Json& value, std::string_view key);
    static double dateOf(const Json& value, std::string_view key);
    static std::int64_t integerOf(const Json& value, std::string_view key);
    static bool booleanOf(const Json& value, std::string_view key);
    static SyncBytes dataOf(const Json& value, std::string_view key);

    [[noreturn]] static void fail(SyncDecodingError::Kind kind, std::string description);
    [[noreturn]] static void mismatch(std::string_view expected, std::string_view key);

private:
    const Json& object_;
};

// Writing sync documents: never fails (invalid UTF-8 is replaced); bytes as standard Base64.
struct SyncJsonText {
    static std::string dump(const nlohmann::json& json);
    static std::string base64(const SyncBytes& bytes);
};

}
