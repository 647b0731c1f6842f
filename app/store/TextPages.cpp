/*
 * Places texts in mapped chunks and falls back to heap copies where no chunk can take them. Small
 * texts share the chunk in filling_, large ones get their own, and each holder keeps its chunk
 * alive. TextGathering buffers many texts and passes them on in runs, so that one append can serve
 * several holders. The mutex guards the choice of chunk, while appending happens outside it, so an
 * append can fail and needs a fallback.
 */
#include "app/store/TextPages.h"

#include "platform/files/MappedChunk.h"

namespace morvel {

namespace {

// The view points into the chunk's mapping, so the holder shares ownership of the chunk. The
// destructor's body runs before chunk_ is released, so the wipe still finds the bytes mapped.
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
        // Filled meanwhile by another thread, or the disk is full: the next chunk.
        const std::lock_guard lock(mutex_);
        // Another thread may already have put a new chunk in filling_, so it is cleared only if it
        // is still the one that failed.
        chunk->seal();
        if (filling_ == chunk)
            filling_.reset();
    }
    return std::make_shared<const OwnedText>(std::string(text));
}

ClipContent TextPages::placed(const ClipContent& content)
{
    // Any PagedText counts as placed, whichever TextPages made it, which spares a second copy.
    const auto text = content.sharedText();
    if (!text || dynamic_cast<const PagedText*>(text.get()))
        return content;
    return ClipContent::makeText(hold(text->view()));
}

std::vector<std::shared_ptr<const HeldText>> TextPages::holdAll(std::string_view joined,
                                                                const std::vector<std::size_t>& lengths)
{
    std::vector<std::shared_ptr<const HeldText>> held;
    held.reserve(lengths.size());
    // Texts that follow one another in a chunk are written together.
    std::shared_ptr<MappedChunk> chunk;
    std::size_t room = 0;
    std::size_t runFrom = 0;  // in `joined`
    std::size_t runTexts = 0;
    std::size_t at = 0;
    const auto write = [&] {
        const std::string_view run = joined.substr(runFrom, at - runFrom);
        const auto place = run.empty() ? std::nullopt : chunk->append(run);
        std::size_t from = 0;
        // `held` and `lengths` grow in step, so one index serves both. With 5 holders of which 2
        // are in the run, slots 3 and 4 are filled, each with its slice of the run.
        for (std::size_t i = held.size() - runTexts; i < held.size(); ++i) {
            const std::size_t size = lengths[i];
            // Filled meanwhile, or the disk is full: one at a time.
            held[i] = place ? std::make_shared<const PagedText>(chunk, place->substr(from, size))
                            : hold(run.substr(from, size));
            from += size;
        }
        runTexts = 0;
    };
    for (const std::size_t size : lengths) {
        const std::string_view text = joined.substr(at, size);
        // The run is written before this text is held, because write() fills the last runTexts
        // slots of `held`. The next run then starts after this text.
        if (size > chunkBytes / 4 || size == 0) {
            write();
            held.push_back(hold(text));
            at += size;
            runFrom = at;
            continue;
        }
        // The left side is the run's length with this text added. With 300 bytes gathered, 200
        // more and room for 400, the run is written first and this text starts a new one.
        if (!chunk || at + size - runFrom > room) {
            write();
            runFrom = at;
            chunk = chunkFor(size);
            room = chunk ? chunk->capacity() - chunk->used() : 0;
        }
        if (!chunk) {
            // Goes straight to the heap: hold() would call chunkFor() again and count these bytes
            // twice towards the next try.
            held.push_back(std::make_shared<const OwnedText>(std::string(text)));
            at += size;
            runFrom = at;
            continue;
        }
        // An empty slot keeps the order; write() fills it once the run is complete.
        held.emplace_back();
        ++runTexts;
        at += size;
    }
    write();
    return held;
}

std::shared_ptr<MappedChunk> TextPages::chunkFor(std::size_t bytes)
{
    const std::lock_guard lock(mutex_);
    // After a failure, requests of 1 MiB each get null three times; the fourth brings the count to
    // 4 MiB and a chunk is tried again.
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
        if (!filling_ || filling_->capacity() - filling_->used() < bytes) {
            if (filling_)
                filling_->seal();
            filling_ = MappedChunk::make(folder_, chunkBytes);
        }
        chunk = filling_;
    }
    failed_ = !chunk;
    return chunk;
}

void TextGathering::add(std::string_view text)
{
    if (joined_.size() + text.size() > bufferBytes)
        write();
    // The test above has already written what was gathered, so this text's holder lands after
    // those of the earlier texts.
    if (text.size() > bufferBytes) {
        held_.push_back(pages_.hold(text));
        return;
    }
    joined_ += text;
    lengths_.push_back(text.size());
}

std::vector<std::shared_ptr<const HeldText>> TextGathering::take()
{
    write();
    return std::exchange(held_, {});
}

void TextGathering::write()
{
    auto held = pages_.holdAll(joined_, lengths_);
    held_.insert(held_.end(), std::make_move_iterator(held.begin()), std::make_move_iterator(held.end()));
    joined_.clear();
    lengths_.clear();
}

}
