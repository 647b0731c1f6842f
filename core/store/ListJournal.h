#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace morvel {

// What a list went through, change by change, as the places each change inserted, removed or
// changed, so that one who last looked at the list at some change learns which places to look at
// again. Only the last few changes are kept; a change told without its places is known to be one,
// nothing more.
class ListJournal {
public:
    static constexpr std::size_t keptChanges = 32;
    // A change of more edits than this is kept as one without its places.
    static constexpr std::size_t keptEdits = 16;

    struct Edit {
        enum class Kind : std::uint8_t { insert, remove, change };
        Kind kind = Kind::change;
        std::uint32_t place = 0;  // in the list as the edits before it left it
        bool operator==(const Edit&) const = default;
    };
    static Edit inserted(std::size_t place) { return {Edit::Kind::insert, static_cast<std::uint32_t>(place)}; }
    static Edit removed(std::size_t place) { return {Edit::Kind::remove, static_cast<std::uint32_t>(place)}; }
    static Edit changed(std::size_t place) { return {Edit::Kind::change, static_cast<std::uint32_t>(place)}; }
    // A stretch of the list after some edits: `count` places from `start`, which were the places
    // from `from` before them, unchanged; or, without `from`, new or changed ones.
    struct Run {
        std::uint32_t start = 0;
        std::uint32_t count = 0;
        std::optional<std::uint32_t> from;
        bool operator==(const Run&) const = default;
    };

    // The number of the last change (0: none yet).
    std::uint64_t serial() const { return serial_; }
    // One change, made of these edits in order, that left the list `size` long. Without edits, or
    // with edits that do not account for its length, it is kept without its places.
    void record(const std::vector<Edit>& edits, std::size_t size);
    // The edits of the changes after change `serial`, in order; nothing when one of them is
    // forgotten or was kept without its places.
    std::optional<std::vector<Edit>> since(std::uint64_t serial) const;

    // A list of `before` places after these edits, as its runs in order; nothing when an edit's
    // place is not in the list as it was then.
    static std::optional<std::vector<Run>> runs(std::size_t before, const std::vector<Edit>& edits);

private:
    struct Change {
        std::uint64_t serial = 0;
        std::optional<std::vector<Edit>> edits;
    };
    std::deque<Change> changes_;  // oldest first
    std::uint64_t serial_ = 0;
    std::optional<std::size_t> size_;  // after the last change, when known
};

}
