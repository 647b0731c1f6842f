#pragma once
#include "core/base/HeldText.h"
#include "core/store/ClipContent.h"

#include <QString>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace morvel {

class MappedChunk;

// Where a store keeps its clips' texts: in the mapped pages of files without a name in its folder
// (MappedChunk), a few megabytes each, not in the heap; the kernel writes them back and drops them
// when memory runs short, and they go when the program does. A text whose clip is gone is wiped;
// a chunk goes with its last text. Texts that cannot be placed (no folder, a full disk) stay in
// the heap. Any thread.
class TextPages {
public:
    // Tuning: the size of a chunk; a text of more than a quarter of it has a chunk of its own.
    static constexpr std::size_t chunkBytes = 4 * 1024 * 1024;

    explicit TextPages(QString folder) : folder_(std::move(folder)) {}

    // The text held here, or in the heap where it cannot be.
    std::shared_ptr<const HeldText> hold(std::string_view text);
    // The same content with its text held here (a content that is no text, or whose text is held
    // here already, as it is).
    ClipContent placed(const ClipContent& content);

private:
    friend class TextGathering;
    // hold() for many texts at once, given one after another in `joined` (`lengths` bytes each),
    // written together.
    std::vector<std::shared_ptr<const HeldText>> holdAll(std::string_view joined,
                                                         const std::vector<std::size_t>& lengths);
    std::shared_ptr<MappedChunk> chunkFor(std::size_t bytes);

    const QString folder_;
    std::mutex mutex_;
    std::shared_ptr<MappedChunk> filling_;
    std::size_t heapSinceFailure_ = 0;  // bytes put in the heap since a chunk could not be made
    bool failed_ = false;
};

// Many texts held in a store's pages, a buffer's worth written at a time: one by one, each would
// be a write of its own; gathered whole, a history's texts would leave the heap fragmented.
class TextGathering {
public:
    static constexpr std::size_t bufferBytes = 1024 * 1024;

    explicit TextGathering(TextPages& pages) : pages_(pages) { joined_.reserve(bufferBytes); }

    void add(std::string_view text);
    // The holders of the texts added since the last take, in order (null for an empty text).
    std::vector<std::shared_ptr<const HeldText>> take();

private:
    void write();

    TextPages& pages_;
    std::string joined_;
    std::vector<std::size_t> lengths_;
    std::vector<std::shared_ptr<const HeldText>> held_;
};

}
