#pragma once
#include "app/store/ClipDatabase.h"
#include "app/store/ClipDetailsPool.h"
#include "app/store/ClipItem.h"
#include "app/store/TextDuplicateIndex.h"
#include "app/store/TextPages.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace morvel {

// The history past its first page, read on another thread a batch at a time through a read-only
// connection of its own: the records are turned into clips there, their details pooled and the
// duplicate keys of their texts worked out and sorted, so the main thread only puts them in place.
class ClipHistoryLoader {
public:
    // Tuning: records read per batch: the first few small, so the newest come in soon, then an
    // eighth of those read so far (each batch merges into the store's indexes), up to the most.
    static constexpr std::size_t batchRecords = 4096;
    static constexpr std::size_t mostBatchRecords = 65536;

    struct Batch {
        std::vector<ClipItem> items;
        TextDuplicateIndex::Entries texts;  // the keys of the items' texts, sorted
        ClipDetailsPool details;            // the items' details, shared within the batch
        // Records whose long texts are in files of their own, read once the rest is in.
        std::vector<ClipRecord> textsApart;
        // The items whose texts finish() puts back, held in the pages.
        std::vector<std::size_t> textItems;
        int undecodable = 0;
        bool finished = false;
        // The read failed part way: the records after the batch are not read.
        std::optional<std::string> failure;
    };

    // The records of the store at `path` that come after `after`, newest first; their texts held
    // in `pages`.
    ClipHistoryLoader(std::string path, ClipDatabase::Place after, std::shared_ptr<TextPages> pages);
    ~ClipHistoryLoader();

    // The next batch; any thread, one call at a time.
    Batch next();

    // The clip of a record, as read at start: nothing for a record that does not decode, and a
    // record whose text is kept apart to `textsApart`.
    static void take(ClipRecord&& record, Batch& batch, TextGathering& texts);
    // Once the batch's records are all taken: their texts, gathered, put back.
    static void finish(Batch& batch, TextGathering& texts);

private:
    const std::string path_;
    const std::shared_ptr<TextPages> pages_;
    TextGathering texts_;
    std::unique_ptr<ClipDatabase> database_;
    std::optional<ClipDatabase::Place> after_;
    std::size_t read_ = 0;
};

}
