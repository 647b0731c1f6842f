#include "core/bridge/BridgeFrameReader.h"

#include <sys/mman.h>

#include <cstdint>
#include <utility>

namespace morvel {

namespace {

std::uint32_t readLength(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

// Large frames fill fresh memory; faulting it in as huge pages is many times faster than 4 KiB
// pages. Advice only: where the kernel declines, nothing changes.
void preferHugePages(std::string& buffer)
{
    constexpr std::uintptr_t hugePage = std::uintptr_t(2) << 20;
    if (buffer.capacity() < 2 * hugePage)
        return;
    const auto begin = reinterpret_cast<std::uintptr_t>(buffer.data());
    const std::uintptr_t first = (begin + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t last = (begin + buffer.capacity()) & ~(hugePage - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}

BridgeFrameReader::Result BridgeFrameReader::append(std::string_view bytes)
{
    buffer_.append(bytes);
    Result result;
    for (;;) {
        const std::size_t available = buffer_.size() - start_;
        if (available < 4)
            break;
        const std::uint32_t length = readLength(buffer_.data() + start_);
        if (std::int64_t(length) > limit_) {
            result.payloads.clear();
            result.failure = Failure::tooLarge(length);
            break;
        }
        if (available - 4 < length) {
            // Make room for the whole frame once, so the reads that complete it never move it.
            buffer_.reserve(start_ + 4 + std::size_t(length));
            preferHugePages(buffer_);
            break;
        }
        const std::size_t end = start_ + 4 + std::size_t(length);
        if (start_ == 0 && end >= buffer_.size() / 2) {
            // A frame that fills most of the buffer takes the buffer itself, so a large payload
            // is never held twice; the few bytes after it start the new buffer.
            std::string payload = std::move(buffer_);
            buffer_.assign(payload, end);
            payload.resize(end);
            payload.erase(0, 4);
            result.payloads.push_back(std::move(payload));
            continue;
        }
        result.payloads.emplace_back(buffer_, start_ + 4, length);
        start_ = end;
    }
    if (start_ > 0) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    return result;
}

}
