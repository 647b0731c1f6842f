#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace morvel {

using SyncBytes = std::vector<std::uint8_t>;

// One tagged value of a sync field. Built only through the named factories, so a date never becomes
// a number; the accessors never convert between cases.
class SyncValue {
public:
    enum class Case { string, integer, boolean, date, data };

    static SyncValue fromString(std::string value);
    static SyncValue fromInt(std::int64_t value);
    static SyncValue fromBool(bool value);
    static SyncValue fromDate(double secondsSince2001);
    static SyncValue fromData(SyncBytes value);

    Case valueCase() const { return static_cast<Case>(payload_.index()); }

    std::optional<std::string> string() const;
    std::optional<std::int64_t> intValue() const;
    std::optional<bool> boolValue() const;
    std::optional<double> date() const;
    std::optional<SyncBytes> data() const;

    // Borrowing accessors for hot paths: null when the value is of another case.
    const std::string* stringIf() const { return std::get_if<std::string>(&payload_); }
    const double* dateIf() const;
    const SyncBytes* dataIf() const { return std::get_if<SyncBytes>(&payload_); }

    // Same case and equal payload: dates exactly, bytes by content, strings by canonical equivalence.
    friend bool operator==(const SyncValue& a, const SyncValue& b);

private:
    struct Date {
        double seconds;
    };
    using Payload = std::variant<std::string, std::int64_t, bool, Date, SyncBytes>;
    explicit SyncValue(Payload payload) : payload_(std::move(payload)) {}
    Payload payload_;
};

}
