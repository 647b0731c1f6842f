// Long texts kept in files of their own beside the store: read after it opens, off the main thread.
#include "app/store/ClipboardStore.h"
#include "app/store/TextPages.h"

#include "app/store/LongTextFile.h"

#include <QPointer>
#include <algorithm>

namespace morvel {

// Paths are looked up here, before the reading job starts. They follow the order of unreadTexts_,
// so texts[i], paths[i] and records[i] belong to one clip; a missing path gives an empty text
// entry to keep the places aligned.
void ClipboardStore::readTextsApart()
{
    std::vector<std::optional<std::string>> paths;
    for (const ClipRecord& record : unreadTexts_)
        paths.push_back(database_->textApartPath(record.id));
    // From here until takeTextsApart() ends, clear() notes its wish for the clips not yet in the
    // list.
    readingTexts_ = true;
    auto records = std::make_shared<std::vector<ClipRecord>>(std::exchange(unreadTexts_, {}));
    auto texts = std::make_shared<std::vector<std::optional<std::string>>>();
    auto read = [texts, paths = std::move(paths)] {
        for (const auto& path : paths)
            texts->push_back(path ? LongTextFile::read(*path) : std::nullopt);
    };
    auto take = [store = QPointer<ClipboardStore>(this), records, texts] {
        if (store)
            store->takeTextsApart(std::move(*records), std::move(*texts));
    };
    // Without a way off the main thread, both steps run here, one after the other.
    if (!services_.offMainThread) {
        read();
        take();
        return;
    }
    services_.offMainThread(std::move(read), std::move(take));
}

void ClipboardStore::takeTextsApart(std::vector<ClipRecord> records, std::vector<std::optional<std::string>> texts)
{
    int unreadable = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string id = records[i].id;
        // The clip was removed while its text was read; it is not counted as unreadable.
        if (!database_->contains(id))
            continue;
        auto item = texts[i] ? std::move(records[i]).toItem() : std::nullopt;
        if (!item) {
            ++unreadable;
            continue;
        }
        // The clip was cleared before it was ever shown, so only its record is deleted.
        if (clearedMeanwhile(*item)) {
            database_->remove(id);
            continue;
        }
        item->content = ClipContent::makeText(textPages_->hold(*texts[i]));
        detailsPool_.share(*item);
        indexText(*item);
        const auto later = std::find_if(items_.begin(), items_.end(),
                                        [&item](const ClipItem& shown) { return shown.timestamp < item->timestamp; });
        insertItem(later, std::move(*item));
    }
    // Both are reset only after the loop, which still needs the noted clear. The limit comes
    // later, when the list has all its clips.
    readingTexts_ = false;
    clearedWhileReading_.reset();
    noteUndecodable(unreadable);
    save();
    publishItems();
    enforceLimit();
    removeLeftoverPayloads();
}

}
