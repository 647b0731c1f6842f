#pragma once
#include <QString>

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace morvel {

// Bytes kept in the mapped pages of a file that has no name (it goes with the last mapping), not
// in the heap: the kernel writes such pages back and drops them under memory pressure, and reads
// them again when they are looked at. Bytes are appended with write(2), so a full disk is an
// error there, never a fault later; what was appended is never moved. Any thread.
class MappedChunk {
public:
    // A chunk of `capacity` bytes in `folder`; null when it cannot be made there (no such folder,
    // a file system that cannot hold a file without a name, too many files open).
    static std::shared_ptr<MappedChunk> make(const QString& folder, std::size_t capacity);
    ~MappedChunk();
    MappedChunk(const MappedChunk&) = delete;
    MappedChunk& operator=(const MappedChunk&) = delete;

    // Copies `bytes` after what was appended: where they are now, or nothing when they do not fit
    // or could not be written.
    std::optional<std::string_view> append(std::string_view bytes);
    // No more appends: lets the file go (its pages stay mapped). A full chunk is sealed at once.
    void seal();
    // Writes zeros over a place append() gave, for bytes that must not outlive their use.
    void wipe(std::string_view place);

    std::size_t capacity() const { return capacity_; }
    std::size_t used() const { return used_.load(std::memory_order_relaxed); }

private:
    MappedChunk(int file, char* data, std::size_t capacity) : data_(data), capacity_(capacity), file_(file) {}
    void closeFile();

    char* const data_;
    const std::size_t capacity_;
    std::mutex mutex_;  // over appends and the file
    int file_;          // -1 once sealed
    std::atomic<std::size_t> used_{0};
};

}
