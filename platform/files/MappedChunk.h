#pragma once
#include <QString>

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

namespace morvel {

// Bytes kept in the mapped pages of a file that has no name (it goes with the last mapping), not
// in the heap: the kernel writes such pages back and drops them under memory pressure, and reads
// them again when they are looked at. Its room is set aside on disk when it is made, so writing
// into it never fails later. Appending and reading are safe from any thread; what was appended is
// never moved.
class MappedChunk {
public:
    // A chunk of `capacity` bytes in `folder`; null when it cannot be made there (no such folder,
    // a file system that cannot hold a file without a name, no room on the disk, too many files).
    static std::shared_ptr<MappedChunk> make(const QString& folder, std::size_t capacity);
    ~MappedChunk();
    MappedChunk(const MappedChunk&) = delete;
    MappedChunk& operator=(const MappedChunk&) = delete;

    // Copies `bytes` after what was appended: where they are now, or nothing when they do not fit.
    std::optional<std::string_view> append(std::string_view bytes);
    // Writes zeros over a place append() gave, for bytes that must not outlive their use.
    void wipe(std::string_view place);

    std::size_t capacity() const { return capacity_; }
    std::size_t used() const { return std::min(used_.load(std::memory_order_relaxed), capacity_); }

private:
    MappedChunk(char* data, std::size_t capacity) : data_(data), capacity_(capacity) {}

    char* const data_;
    const std::size_t capacity_;
    std::atomic<std::size_t> used_{0};
};

}
