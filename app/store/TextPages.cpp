#include "app/store/TextPages.h"

#include "platform/files/MappedChunk.h"

namespace morvel {

namespace {

class PagedText final : public HeldText {
public:
    PagedText(std::shared_ptr<MappedChunk> chunk, std::string_view place) : HeldText(place), chunk_(std::move(chunk)) {}
    ~PagedText() override { chunk_->wipe(view_); }

private:
    std::shared_ptr<MappedChunk> chunk_;
};

}

std::shared_ptr<const HeldText> TextPages::hold(std::string_view text)
{
    if (text.empty())
        return nullptr;
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto chunk = chunkFor(text.size());
        if (!chunk)
            break;
        if (const auto place = chunk->append(text))
            return std::make_shared<const PagedText>(std::move(chunk), *place);
        // Filled meanwhile by another thread: the next chunk.
        const std::lock_guard lock(mutex_);
        if (filling_ == chunk)
            filling_.reset();
    }
    return std::make_shared<const OwnedText>(std::string(text));
}

ClipContent TextPages::placed(const ClipContent& content)
{
    const auto text = content.sharedText();
    if (!text || dynamic_cast<const PagedText*>(text.get()))
        return content;
    return ClipContent::makeText(hold(text->view()));
}

std::shared_ptr<MappedChunk> TextPages::chunkFor(std::size_t bytes)
{
    const std::lock_guard lock(mutex_);
    if (failed_) {
        // Tried again once a chunk's worth has gone to the heap (the disk may have room again).
        heapSinceFailure_ += bytes;
        if (heapSinceFailure_ < chunkBytes)
            return nullptr;
        failed_ = false;
        heapSinceFailure_ = 0;
    }
    std::shared_ptr<MappedChunk> chunk;
    if (bytes > chunkBytes / 4) {
        chunk = MappedChunk::make(folder_, bytes);
    } else {
        if (!filling_ || filling_->capacity() - filling_->used() < bytes)
            filling_ = MappedChunk::make(folder_, chunkBytes);
        chunk = filling_;
    }
    failed_ = !chunk;
    return chunk;
}

}
