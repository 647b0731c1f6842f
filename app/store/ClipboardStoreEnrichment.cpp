/*
 * Fills in what can be learned from a picture clip: its recognised text and its tags. Requests for
 * text go through one lookup that tries the in-memory cache, then the text stored with a clip,
 * then a recognition already under way, and starts a new one last. Tagging uses the same lookup,
 * so both share its cache and waiting list. Results are written back by clip id, because the clip
 * may have gone by the time an answer arrives.
 */
#include "app/store/ClipboardStore.h"

#include "app/store/enrichment/TextRecognizer.h"
#include "app/store/enrichment/ImageTagger.h"

#include <QFileInfo>

namespace morvel {

TextRecognizer& ClipboardStore::textRecognizer()
{
    if (!recognizer_)
        recognizer_ = std::make_unique<TextRecognizer>();
    return *recognizer_;
}

void ClipboardStore::recognizedText(const std::string& filename,
                                    std::function<void(std::optional<std::string>)> completion)
{
    recognize(filename,
              [completion = std::move(completion)](const TextRecognizer::Result& result) { completion(result.text); });
}

// The answer for a picture file: remembered, stored with its clip, or recognised once however many ask.
void ClipboardStore::recognize(const std::string& filename,
                               std::function<void(const TextRecognizer::Result&)> completion)
{
    if (const auto cached = ocrCache_.find(filename); cached != ocrCache_.end()) {
        completion({true, cached->second});
        return;
    }
    for (const auto& item : items_) {
        if (item.content.kind() != ClipContent::Kind::image || item.content.filename() != filename)
            continue;
        // Stored text that is empty does not count as an answer, so such a picture goes on to the
        // recogniser. A stored answer is copied into the cache, which spares the next request this
        // walk through the clips.
        if (const auto& stored = item.details().imageOCRText; stored && !stored->empty()) {
            ocrCache_[filename] = std::string(*stored);
            completion({true, std::string(*stored)});
            return;
        }
        break;
    }
    if (const auto waiting = ocrWaiters_.find(filename); waiting != ocrWaiters_.end()) {
        waiting->second.push_back(std::move(completion));
        return;
    }
    const QString path = payloadPath(ClipContent::Kind::image, filename);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        completion({});
        return;
    }
    // The request is queued before the recogniser starts, so the callback finds it even if the
    // answer comes at once.
    ocrWaiters_[filename].push_back(std::move(completion));
    textRecognizer().recognize(path, [this, filename](const TextRecognizer::Result& result) {
        // An unreadable picture is not remembered: a later request tries again.
        if (result.readable)
            ocrCache_[filename] = result.text;
        // The list is taken out of the map before the waiters run. A waiter that asks for the same
        // file again then starts a new list instead of growing the one being looped over.
        auto node = ocrWaiters_.extract(filename);
        if (node.empty())
            return;
        for (const auto& waiter : node.mapped())
            waiter(result);
    });
}

void ClipboardStore::generateImageMetadataIfNeeded(const Uuid& id, const std::string& filename)
{
    const ClipItem* item = find(id);
    // The mere presence of tags marks a clip as done. A picture without labels gets an empty
    // string from applyImageMetadata, and that still stops a second run.
    if (!item || item->content.kind() != ClipContent::Kind::image || item->details().imageTags
        || imageMetaInFlight_.count(id))
        return;
    const QString path = payloadPath(ClipContent::Kind::image, filename);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    // Marked before recognize is called, since a cached answer runs the callback at once and its
    // erase must come after this insert.
    imageMetaInFlight_.insert(id);
    // The tagger answers at once (none ship here); the text follows from the recogniser.
    auto tags = std::make_shared<std::vector<std::string>>();
    ImageTagger::classify(QImage(), [tags](std::vector<std::string> labels) { *tags = std::move(labels); });
    recognize(filename, [this, id, tags](const TextRecognizer::Result& result) {
        imageMetaInFlight_.erase(id);
        // A picture that could not be read is left as it was, so that a later call tries again.
        if (!result.readable)
            return;
        std::string joined;
        // The separator goes in front of a tag once something is joined: "cat" and "sofa" become
        // "cat, sofa".
        for (const auto& tag : *tags)
            joined += (joined.empty() ? "" : ", ") + tag;
        applyImageMetadata(id, joined, result.text);
    });
}

void ClipboardStore::applyImageMetadata(const Uuid& id, const std::string& tags, const std::optional<std::string>& ocr)
{
    ClipItem* item = find(id);
    if (!item)
        return;
    ClipDetails& details = item->editDetails();
    details.imageTags = tags;
    details.imageOCRText = ocr;
    indexForDesktopSearch(*item);
    publishItems();
    using Column = ClipDatabase::Column;
    if (updateRecord(id, {{Column::imageTags, tags}, {Column::imageOCRText, ClipDatabase::optional(ocr)}}))
        save();
}

}
