#include "platform/files/MappedChunk.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace morvel {

namespace {

// A file without a name in `folder`, open for reading and writing; -1 when none can be made.
int unnamedFile(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    return ::open(path.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

}

std::shared_ptr<MappedChunk> MappedChunk::make(const QString& folder, std::size_t capacity)
{
    if (capacity == 0 || folder.isEmpty())
        return nullptr;
    const int file = unnamedFile(folder);
    if (file < 0)
        return nullptr;
    void* data = MAP_FAILED;
    // posix_fallocate sets the room aside, so a write into the mapping cannot find the disk full.
    if (::posix_fallocate(file, 0, static_cast<off_t>(capacity)) == 0)
        data = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    ::close(file);
    if (data == MAP_FAILED)
        return nullptr;
    return std::shared_ptr<MappedChunk>(new MappedChunk(static_cast<char*>(data), capacity));
}

MappedChunk::~MappedChunk() { ::munmap(data_, capacity_); }

std::optional<std::string_view> MappedChunk::append(std::string_view bytes)
{
    if (bytes.size() > capacity_)
        return std::nullopt;
    const std::size_t at = used_.fetch_add(bytes.size(), std::memory_order_relaxed);
    if (at > capacity_ - bytes.size())
        return std::nullopt;
    std::memcpy(data_ + at, bytes.data(), bytes.size());
    return std::string_view(data_ + at, bytes.size());
}

void MappedChunk::wipe(std::string_view place)
{
    if (place.data() >= data_ && place.data() + place.size() <= data_ + capacity_)
        std::memset(data_ + (place.data() - data_), 0, place.size());
}

}
