#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

// Splits a byte stream into bridge frames: a 4-byte little-endian length, then that many payload
// bytes. One reader per stream direction, used by one thread at a time.
class BridgeFrameReader {
public:
    struct Failure {
        enum class Kind { tooLarge };
        Kind kind = Kind::tooLarge;
        // The decoded length prefix.
        std::int64_t length = 0;

        static Failure tooLarge(std::int64_t length) { return {Kind::tooLarge, length}; }
        bool operator==(const Failure&) const = default;
    };

    // Either every payload completed by one append, in arrival order, or a failure (and then no
    // payloads at all, not even those completed earlier in the same call).
    struct Result {
        std::vector<std::string> payloads;
        std::optional<Failure> failure;
    };

    // A length equal to the limit is accepted.
    explicit BridgeFrameReader(std::int64_t limit) : limit_(limit) {}

    Result append(std::string_view bytes);

    std::int64_t limit() const { return limit_; }
    // Bytes held back: the start of an incomplete frame, or a rejected prefix and what followed it.
    std::string_view buffered() const { return std::string_view(buffer_).substr(start_); }

private:
    std::string buffer_;
    // Bytes before this offset were returned already; compacted once per append.
    std::size_t start_ = 0;
    std::int64_t limit_;
};

}
