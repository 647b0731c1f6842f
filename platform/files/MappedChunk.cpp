/*
 * Hands out places in a mapped, nameless file: append() writes through the descriptor, and the
 * caller reads the same bytes through the shared mapping. The mapping outlives the descriptor, so
 * sealing ends appends while places already given stay readable until the chunk is destroyed.
 */
#include "platform/files/MappedChunk.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace morvel {

std::shared_ptr<MappedChunk> MappedChunk::make(const QString& folder, std::size_t capacity)
{
    if (capacity == 0 || folder.isEmpty())
        return nullptr;
    const int file = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (file < 0)
        return nullptr;
    // Sized but not written: the pages are set aside as bytes come.
    void* data = MAP_FAILED;
    if (::ftruncate(file, static_cast<off_t>(capacity)) == 0)
        data = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    if (data == MAP_FAILED) {
        ::close(file);
        return nullptr;
    }
    return std::shared_ptr<MappedChunk>(new MappedChunk(file, static_cast<char*>(data), capacity));
}

MappedChunk::~MappedChunk()
{
    closeFile();
    ::munmap(data_, capacity_);
}

std::optional<std::string_view> MappedChunk::append(std::string_view bytes)
{
    const std::lock_guard lock(mutex_);
    const std::size_t at = used_.load(std::memory_order_relaxed);
    // Subtracting avoids an overflow in at + size, and used_ never exceeds capacity_. With 100
    // bytes of capacity and 90 used, 10 fit and 11 do not.
    if (file_ < 0 || bytes.size() > capacity_ - at)
        return std::nullopt;
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t written =
            ::pwrite(file_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(at + done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // What was written of it stays unused; nothing more goes in.
            closeFile();
            return std::nullopt;
        }
        done += static_cast<std::size_t>(written);
    }
    // Moved on only after the last byte is written, so used() never counts a partial append.
    used_.store(at + bytes.size(), std::memory_order_relaxed);
    if (at + bytes.size() == capacity_)
        closeFile();
    return std::string_view(data_ + at, bytes.size());
}

void MappedChunk::seal()
{
    const std::lock_guard lock(mutex_);
    closeFile();
}

void MappedChunk::closeFile()
{
    if (file_ >= 0)
        ::close(file_);
    file_ = -1;
}

void MappedChunk::wipe(std::string_view place)
{
    // A place outside the used part is ignored. The view is read-only, so the writable address is
    // worked out from data_.
    if (place.data() >= data_ && place.data() + place.size() <= data_ + used())
        std::memset(data_ + (place.data() - data_), 0, place.size());
}

}
