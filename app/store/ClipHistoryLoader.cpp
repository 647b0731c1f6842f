/*
 * Reads the history in pages through one connection, each page starting where the last ended. For
 * each record take() makes the clip and sets its text aside, then finish() hands the gathered
 * texts back to their clips. The connection closes with the last batch or a failed one.
 */
#include "app/store/ClipHistoryLoader.h"

#include <algorithm>

namespace morvel {

ClipHistoryLoader::ClipHistoryLoader(std::string path, ClipDatabase::Place after, std::shared_ptr<TextPages> pages)
    : path_(std::move(path))
    , pages_(std::move(pages))
    , texts_(*pages_)
    , after_(after)
{
}

ClipHistoryLoader::~ClipHistoryLoader() = default;

void ClipHistoryLoader::take(ClipRecord&& record, Batch& batch, TextGathering& texts)
{
    if (record.textApart) {
        batch.textsApart.push_back(std::move(record));
        return;
    }
    auto item = std::move(record).toItem();
    if (!item) {
        ++batch.undecodable;
        return;
    }
    if (item->content.isText()) {
        const std::string_view text = item->content.text();
        // The keys come first: `text` views the content that is emptied below.
        TextDuplicateIndex::append(batch.texts, item->id, TextDuplicateIndex::keys(text));
        if (!text.empty()) {
            // Put back in finish().
            texts.add(text);
            batch.textItems.push_back(batch.items.size());
            item->content = ClipContent();
        }
    }
    batch.details.share(*item);
    batch.items.push_back(std::move(*item));
}

void ClipHistoryLoader::finish(Batch& batch, TextGathering& texts)
{
    TextDuplicateIndex::sort(batch.texts);
    const auto held = texts.take();
    // Texts and indexes were added in pairs, so they match by position; empty texts are in
    // neither.
    for (std::size_t i = 0; i < held.size(); ++i)
        batch.items[batch.textItems[i]].content = ClipContent::makeText(held[i]);
    std::vector<std::size_t>().swap(batch.textItems);
}

ClipHistoryLoader::Batch ClipHistoryLoader::next()
{
    Batch batch;
    std::string error;
    if (!database_)
        database_ = ClipDatabase::openReader(path_, &error);
    // 4096 until 32,768 records are read, then for instance 10,000 after 80,000, and 65,536 from
    // 524,288 on.
    const std::size_t count = std::clamp(read_ / 8, batchRecords, mostBatchRecords);
    const auto page =
        database_ ? database_->readPage(
            after_, count, [this, &batch](ClipRecord&& record) { take(std::move(record), batch, texts_); }, &error)
                  : std::nullopt;
    // Also after a failed read, so that clips taken before it get their texts back.
    finish(batch, texts_);
    if (!page) {
        batch.failure = error;
        batch.finished = true;
        database_.reset();
        return batch;
    }
    if (page->last)
        after_ = page->last;
    read_ += page->records;
    // A full page may be the last: the next call then finds no records and finishes with an empty
    // batch.
    batch.finished = page->records < count;
    if (batch.finished)
        database_.reset();  // the connection goes with the last batch
    return batch;
}

}
